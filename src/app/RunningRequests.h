#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>

namespace app {

// What a request is for: the action, the user who asks for it and what it acts on (an order, a unit, an
// account). Two requests with one intention are one request sent twice.
struct Intention {
    QString action;
    QString user;
    QString subject;

    // `action` on `subject` by the signed-in user (none before sign-in).
    static Intention Of(const QString& action, const QString& subject = QString());

    friend bool operator==(const Intention& a, const Intention& b) {
        return a.action == b.action && a.user == b.user && a.subject == b.subject;
    }
};

inline size_t qHash(const Intention& intention, size_t seed = 0) {
    return qHashMulti(seed, intention.action, intention.user, intention.subject);
}

// The mark of one running request. It ends when the reply calls End, or else when the last copy of it is
// dropped (a reply that never comes, a silent outcome, a step before the request that gave up), so that
// no mark outlives its request and leaves the action dead.
class RunningRequest {
public:
    RunningRequest(Intention intention, quint64 serial) : intention_(std::move(intention)), serial_(serial) {}
    RunningRequest(const RunningRequest&) = delete;
    RunningRequest& operator=(const RunningRequest&) = delete;
    ~RunningRequest() { End(); }

    const Intention& Of() const { return intention_; }
    void End();

private:
    Intention intention_;
    quint64 serial_;
    bool ended_ = false;
};

using RequestMark = std::shared_ptr<RunningRequest>;

// The requests that run, each under its intention, seen by every screen: a control asks here before it
// sends, and a screen reads here when it builds or reloads its controls, so that neither a second tap, a
// reload, a screen opened again nor another way to the same action sends the request again while it
// runs. Main thread only.
class RunningRequests : public QObject {
    Q_OBJECT
public:
    static RunningRequests& Instance();

    bool IsRunning(const Intention& intention) const { return running_.contains(intention); }

    // Marks `intention` as running; null, and the caller sends nothing, while it already runs.
    RequestMark Start(const Intention& intention);

    // As Start; while `intention` already runs, the technician is told so in a notice.
    RequestMark StartOrTell(const Intention& intention);

    // True, and the technician is told so in a notice, while `intention` runs: a control that stays
    // enabled answers a tap with it before asking anything.
    bool TellIfRunning(const Intention& intention) const;

    // Forgets every mark; the marks handed out end without touching a later one. For tests only.
    void ResetForTesting();

Q_SIGNALS:
    // A request started or ended: screens showing its control read its state again.
    void Changed(const app::Intention& intention);

private:
    friend class RunningRequest;
    RunningRequests() = default;
    void Ended(const Intention& intention, quint64 serial);

    QHash<Intention, quint64> running_;  // each running intention, with its mark's serial
    quint64 nextSerial_ = 0;
};

// The reply `reply` of the request marked by `mark`: it first ends the mark, then runs, so what it shows
// or reloads already sees the request finished. Dropped uncalled, it still ends the mark.
template <typename Reply>
auto Ending(RequestMark mark, Reply reply) {
    return [mark = std::move(mark), reply = std::move(reply)](const auto&... arguments) {
        if (mark) mark->End();
        reply(arguments...);
    };
}

}  // namespace app
