/*
 * Keeps one registry of running and recently succeeded requests, keyed by intention. Start hands
 * out a shared mark carrying a fresh serial. The mark's End, called by its reply or its
 * destructor, reports back through Ended, which removes the entry only while the serial still
 * matches. Finish records a success as done, ends the mark, then lets each living follower screen
 * take the answer. Start and Ended both emit Changed, so screens read their controls again.
 */
#include "app/RunningRequests.h"

#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "service/ServiceManager.h"

namespace app {

Intention Intention::Of(const QString& action, const QString& subject) {
    const auto& user = service::ServiceManager::Instance().CurrentUser();
    return {action, user ? user->UserId : QString(), subject};
}

bool RunningRequest::AskerSignedIn() const {
    // A request asked before sign-in carries an empty user and belongs to whoever is signed in
    // now.
    if (intention_.user.isEmpty()) return true;
    const auto& user = service::ServiceManager::Instance().CurrentUser();
    return user && user->UserId == intention_.user;
}

void RunningRequest::End() {
    // End runs at most once per mark, whether from the reply or from the destructor, so Ended is
    // not told twice.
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
    // One counter serves both mark serials and done stamps, so a Stamp() taken by a load orders it
    // against successes: a load stamped 5 followed by a success given 6 leaves that success done
    // after Loaded(subject, 5).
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
    // A mark from before ResetForTesting, or one whose intention has since started again under a
    // new serial, finds a different entry or none and leaves it alone.
    if (it == running_.cend() || it.value() != serial) return;
    running_.erase(it);
    Q_EMIT Changed(intention);
}

void RunningRequests::Loaded(const QString& subject, quint64 stamp) {
    // Only successes with a serial at or below the load's stamp came before the load started, so
    // only they are cleared.
    done_.removeIf([&](const auto& entry) { return entry.key().subject == subject && entry.value() <= stamp; });
}

void RunningRequests::Follow(QObject* screen, Taker take) {
    // Followers whose screen was destroyed are pruned here, on each new registration.
    followers_.removeIf([](const Follower& follower) { return !follower.screen; });
    followers_.append({screen, std::move(take)});
}

bool RunningRequests::Finish(RunningRequest& mark, const Answer& answer, Done done) {
    const Intention intention = mark.Of();
    // A failed answer, or Done::Now, records nothing, so the action is free again as soon as the
    // mark ends.
    if (answer.ok && done == Done::UntilLoaded) done_.insert(intention, ++nextSerial_);
    // Ended first: what the screens show next already sees the request finished (and done).
    mark.End();
    bool shown = false;
    // A copy: a screen taking the answer may open or close others.
    const QList<Follower> followers = followers_;
    for (const Follower& follower : followers) {
        // Every living follower takes the answer even after one has shown it; the result is true
        // if any did.
        if (follower.screen && follower.take(intention, answer)) shown = true;
    }
    return shown;
}

void RunningRequests::ResetForTesting() {
    running_.clear();
    done_.clear();
}

}  // namespace app
