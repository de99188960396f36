#include "platform/device/SecureStore.h"

#include <qt6keychain/keychain.h>

#include "platform/device/Application.h"

namespace device {

namespace {

// Prepares a job that can never fall back to the plain-text store, and delivers its outcome.
void Start(QKeychain::Job* job, const QString& account, QObject* context, SecureStore::Callback callback) {
    job->setKey(account);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    // Shutdown waits for the call; a job still running when the process ends is never deleted, since the
    // store answers into it through a raw pointer.
    Application::BeginBackgroundWork();
    QObject::connect(job, &QKeychain::Job::finished, job, [] { Application::EndBackgroundWork(); });
    // With the context as receiver the connection dies with it, which drops the callback.
    QObject::connect(job, &QKeychain::Job::finished, context ? context : job,
                     [callback = std::move(callback)](QKeychain::Job* done) {
                         SecureStore::Result result;
                         if (done->error() == QKeychain::NoError) {
                             result.ok = true;
                             if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
                                 result.value = read->textData();
                                 // A stored empty secret is still a secret that exists.
                                 if (result.value.isNull()) result.value = QStringLiteral("");
                             }
                         } else if (done->error() == QKeychain::EntryNotFound) {
                             // Nothing stored under that name: a success with no value.
                             result.ok = true;
                         } else {
                             const QString detail = done->errorString().trimmed();
                             result.error = detail.isEmpty()
                                                ? SecureStore::tr("The secure credential store could not be used.")
                                                : SecureStore::tr("The secure credential store could not be used: %1")
                                                      .arg(detail);
                         }
                         if (callback) callback(result);
                     });
    job->start();
}

}  // namespace

void SecureStore::Read(const QString& service, const QString& account, QObject* context, Callback callback) {
    Start(new QKeychain::ReadPasswordJob(service, nullptr), account, context, std::move(callback));
}

void SecureStore::Write(const QString& service, const QString& account, const QString& secret, QObject* context,
                        Callback callback) {
    auto* job = new QKeychain::WritePasswordJob(service, nullptr);
    job->setTextData(secret);
    Start(job, account, context, std::move(callback));
}

void SecureStore::Remove(const QString& service, const QString& account, QObject* context, Callback callback) {
    Start(new QKeychain::DeletePasswordJob(service, nullptr), account, context, std::move(callback));
}

}  // namespace device
