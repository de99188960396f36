#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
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
    // True while the user who asked is the signed-in one (always for a request asked before sign-in): an
    // answer that comes later belongs to nobody on this device and touches nothing.
    bool AskerSignedIn() const;
    void End();

private:
    Intention intention_;
    quint64 serial_;
    bool ended_ = false;
};

using RequestMark = std::shared_ptr<RunningRequest>;

// What a request's reply said, as every screen showing its intention takes it.
struct Answer {
    bool ok = false;
    QString message;
    // What else those screens need to finish it (a validation: the user id validated).
    QStringList values;
};

// How long a success keeps its action off: only while the answer is taken, or until a load of its subject
// started after it has answered (an order action, until the order or its list shows it done).
enum class Done { Now, UntilLoaded };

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

    // True after `intention` succeeded (with Done::UntilLoaded) until a later load shows it: its action
    // stays off meanwhile.
    bool IsDone(const Intention& intention) const { return done_.contains(intention); }
    // True when `intention` succeeded after a load that started at `stamp`.
    bool IsDoneSince(const Intention& intention, quint64 stamp) const { return done_.value(intention, 0) > stamp; }
    // Taken when a load starts, handed to Loaded when it answers.
    quint64 Stamp() const { return nextSerial_; }
    // A load of `subject` started at `stamp` answered: what succeeded on it before then is in what it shows.
    void Loaded(const QString& subject, quint64 stamp);

    // A screen that shows intentions takes their answers, while it lives, through `take`: it does what the
    // screen that sent the request would do (leave, refresh, keep an action off) if the intention is one it
    // shows, and returns true when the technician sees that (it is on top, or it went somewhere).
    using Taker = std::function<bool(const Intention& intention, const Answer& answer)>;
    void Follow(QObject* screen, Taker take);

    // The answer to the request of `mark`: a success is kept done as `done` says, the mark ends, and every
    // screen that follows answers takes it. True when one of them showed it.
    bool Finish(RunningRequest& mark, const Answer& answer, Done done);

    // Forgets every mark; the marks handed out end without touching a later one. For tests only.
    void ResetForTesting();

Q_SIGNALS:
    // A request started or ended: screens showing its control read its state again.
    void Changed(const app::Intention& intention);

private:
    friend class RunningRequest;
    RunningRequests() = default;
    void Ended(const Intention& intention, quint64 serial);

    struct Follower {
        QPointer<QObject> screen;
        Taker take;
    };

    QHash<Intention, quint64> running_;  // each running intention, with its mark's serial
    QHash<Intention, quint64> done_;     // each intention done until loaded, with the serial of its success
    QList<Follower> followers_;
    quint64 nextSerial_ = 0;
};

// The reply `reply` of the request marked by `mark`: it first ends the mark, then runs, so what it shows
// or reloads already sees the request finished; once the user who asked is no longer signed in it only
// ends the mark. Dropped uncalled, it still ends the mark.
template <typename Reply>
auto Ending(RequestMark mark, Reply reply) {
    return [mark = std::move(mark), reply = std::move(reply)](const auto&... arguments) {
        const bool asker = !mark || mark->AskerSignedIn();
        if (mark) mark->End();
        if (asker) reply(arguments...);
    };
}

}  // namespace app
