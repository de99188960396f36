#include "app/RunningRequests.h"

#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "service/ServiceManager.h"

namespace app {

Intention Intention::Of(const QString& action, const QString& subject) {
    const auto& user = service::ServiceManager::Instance().CurrentUser();
    return {action, user ? user->UserId : QString(), subject};
}

void RunningRequest::End() {
    if (ended_) return;
    ended_ = true;
    RunningRequests::Instance().Ended(intention_, serial_);
}

RunningRequests& RunningRequests::Instance() {
    // Never destroyed: marks held by replies still pending at exit end into it.
    static RunningRequests* const instance = new RunningRequests();
    return *instance;
}

RequestMark RunningRequests::Start(const Intention& intention) {
    if (running_.contains(intention)) return nullptr;
    const quint64 serial = ++nextSerial_;
    running_.insert(intention, serial);
    auto mark = std::make_shared<RunningRequest>(intention, serial);
    Q_EMIT Changed(intention);
    return mark;
}

RequestMark RunningRequests::StartOrTell(const Intention& intention) {
    return TellIfRunning(intention) ? nullptr : Start(intention);
}

bool RunningRequests::TellIfRunning(const Intention& intention) const {
    if (!IsRunning(intention)) return false;
    ShowMessage(CommonTexts::NoticeTitle(), CommonTexts::StillSending(), CommonTexts::Dismiss());
    return true;
}

void RunningRequests::Ended(const Intention& intention, quint64 serial) {
    const auto it = running_.constFind(intention);
    if (it == running_.cend() || it.value() != serial) return;
    running_.erase(it);
    Q_EMIT Changed(intention);
}

void RunningRequests::ResetForTesting() { running_.clear(); }

}  // namespace app
