#include "platform/media/Pause.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include "platform/device/Application.h"

namespace media {

namespace {
// Owned by the process-long helpers, so that it waits for a sleeping worker while the application object
// is still there to take its answer.
QThreadPool* Workers() {
    static QPointer<QThreadPool> pool;
    if (!pool) pool = new QThreadPool(device::Application::ProcessOwner());
    return pool;
}
}  // namespace

void AfterPause(QObject* receiver, std::function<void()> work, int milliseconds) {
    // Made here, on the main thread, and only read there again.
    auto continuation = [guard = QPointer<QObject>(receiver), work = std::move(work)] {
        if (guard) work();
    };
    QObject* application = QCoreApplication::instance();
    Workers()->start([milliseconds, application, continuation = std::move(continuation)]() mutable {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        QMetaObject::invokeMethod(application, std::move(continuation), Qt::QueuedConnection);
    });
}

}  // namespace media
