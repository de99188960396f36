#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>

namespace device {

// The phone's secure credential store, over the desktop's Secret Service (gnome-keyring and the like).
// An item is named by a service and an account and holds one secret text.
//
// Every call is asynchronous: it returns at once, and the callback runs later on the main thread, unless
// `context` is gone by then, in which case it is dropped. A null `context` always delivers; a null
// callback is allowed when the caller does not care. Call from the main thread only.
//
// Where no Secret Service can be reached, each call fails with an error text: the secret is never kept
// in a plain file instead, and never written to the log.
class SecureStore {
    Q_DECLARE_TR_FUNCTIONS(SecureStore)
public:
    struct Result {
        bool ok = false;
        // The secret that was read; null when the item does not exist (which is ok), empty when an
        // empty secret was stored.
        QString value;
        // Why the call failed; empty when ok.
        QString error;
    };
    using Callback = std::function<void(SecureStore::Result)>;

    static void Read(const QString& service, const QString& account, QObject* context, Callback callback);
    static void Write(const QString& service, const QString& account, const QString& secret,
                      QObject* context, Callback callback);
    // Removing an item that does not exist succeeds.
    static void Remove(const QString& service, const QString& account, QObject* context, Callback callback);
};

}  // namespace device
