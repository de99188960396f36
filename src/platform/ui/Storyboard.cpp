/*
 * Keeps one process-wide registry that maps identifiers to screen factories and, optionally, to a
 * screen class. Register, Unregister and Clear change both tables together, so a class is only
 * known while its identifier has a factory; Instantiate and IsOfClass only read them.
 */
#include "platform/ui/Storyboard.h"

namespace ui {

Storyboard& Storyboard::Main() {
    static Storyboard storyboard;
    return storyboard;
}

// Registering again replaces the factory. Without a class, any class recorded earlier is dropped,
// so IsOfClass then answers false.
void Storyboard::Register(const QString& identifier, Factory factory, const QMetaObject* screenClass) {
    factories_.insert(identifier, std::move(factory));
    if (screenClass) {
        classes_.insert(identifier, screenClass);
    } else {
        classes_.remove(identifier);
    }
}

void Storyboard::Unregister(const QString& identifier) {
    factories_.remove(identifier);
    classes_.remove(identifier);
}

void Storyboard::Clear() {
    factories_.clear();
    classes_.clear();
}

bool Storyboard::IsOfClass(const QString& identifier, const QObject* controller) const {
    const QMetaObject* screenClass = classes_.value(identifier);
    return controller && screenClass && controller->metaObject()->inherits(screenClass);
}

ViewController* Storyboard::Instantiate(const QString& identifier) const {
    const auto it = factories_.constFind(identifier);
    return it == factories_.constEnd() ? nullptr : (*it)();
}

}  // namespace ui
