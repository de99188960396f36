#include "platform/ui/Storyboard.h"

namespace ui {

Storyboard& Storyboard::Main() {
    static Storyboard storyboard;
    return storyboard;
}

void Storyboard::Register(const QString& identifier, Factory factory) { factories_.insert(identifier, std::move(factory)); }

void Storyboard::Unregister(const QString& identifier) { factories_.remove(identifier); }

ViewController* Storyboard::Instantiate(const QString& identifier) const {
    const auto it = factories_.constFind(identifier);
    return it == factories_.constEnd() ? nullptr : (*it)();
}

}  // namespace ui
