#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "platform/ui/ViewController.h"

namespace ui {

// The main storyboard: screens registered by identifier and created through it. Callers check the
// class of what they get (qobject_cast), as a screen registered later may be of another kind.
class Storyboard {
public:
    using Factory = std::function<ViewController*()>;

    static Storyboard& Main();

    void Register(const QString& identifier, Factory factory, const QMetaObject* screenClass = nullptr);
    // Registers a screen class under the identifier, made with its default constructor.
    template <typename T>
    void Register(const QString& identifier) {
        Register(identifier, [] { return new T; }, &T::staticMetaObject);
    }
    // True when `controller` is of the class registered under `identifier` (or a subclass).
    bool IsOfClass(const QString& identifier, const QObject* controller) const;
    void Unregister(const QString& identifier);
    // Forgets every screen (reloading the storyboard starts from here).
    void Clear();
    bool Contains(const QString& identifier) const { return factories_.contains(identifier); }
    // A new screen for the identifier, or null when none is registered under it.
    ViewController* Instantiate(const QString& identifier) const;

    template <typename T>
    T* Instantiate(const QString& identifier) const {
        ViewController* controller = Instantiate(identifier);
        if (auto* typed = qobject_cast<T*>(controller)) return typed;
        delete controller;
        return nullptr;
    }

private:
    QHash<QString, Factory> factories_;
    QHash<QString, const QMetaObject*> classes_;
};

}  // namespace ui
