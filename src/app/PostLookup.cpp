#include "app/PostLookup.h"

#include <QSet>
#include <algorithm>

#include "app/AppTexts.h"
#include "app/Navigation.h"
#include "platform/soap/Envelope.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"

namespace app {

namespace {

QSet<Intention>& Unknown() {
    static QSet<Intention> unknown;
    return unknown;
}

}  // namespace

QString PostLookup::SignedInUser() {
    const auto& user = service::ServiceManager::Instance().CurrentUser();
    return user ? user->UserId : QString();
}

bool PostLookup::LeavesUnknown(const QString& message) {
    using Texts = service::ServiceTexts;
    // A refusal of the service, a fault it sent, or a request that never reached it says plainly that
    // nothing was recorded; these say nothing either way.
    return message == Texts::NoAnswerText() || message == Texts::TimedOutText() ||
           message == Texts::ConnectionLostText() || message == Texts::UnreadableText() ||
           message == soap::messages::TooLarge() || message.startsWith(Texts::HttpErrorPrefix());
}

bool PostLookup::LeavesUnknown(const service::UnitRecord& sent, bool ok, const QString& message) {
    return !ok && sent.ServerKey.trimmed().isEmpty() && LeavesUnknown(message);
}

bool PostLookup::KeyNotTaken(const service::ItemRecord& order, const service::UnitRecord& served) {
    return served.ServerKey.trimmed().isEmpty() ||
           std::none_of(order.Units.cbegin(), order.Units.cend(),
                        [&served](const service::UnitRecord& other) { return other.ServerKey == served.ServerKey; });
}

void PostLookup::TellAnswerLost() {
    ShowMessage(AppTexts::UnitRecords::UnknownTitle(), AppTexts::UnitRecords::AnswerLost());
}

bool PostLookup::IsUnknown(const Intention& post) { return Unknown().contains(post); }

void PostLookup::LookUp(const Intention& post, RequestMark mark, const QString& orderId, Matches matches, Then then) {
    using Texts = AppTexts::UnitRecords;
    Unknown().insert(post);
    const auto notChecked = [unlock = then.unlock] {
        if (unlock) unlock();
        ShowMessage(Texts::UnknownTitle(), Texts::NotChecked());
    };
    // Another screen that took the post's intention since is sending the unit already.
    if (!mark) mark = RunningRequests::Instance().Start(post);
    if (!mark) return notChecked();
    auto answer = [post, matches = std::move(matches), then, notChecked](
                      bool ok, const QString&, const std::optional<service::ItemRecord>& order) {
        if (!ok || !order) return notChecked();
        Unknown().remove(post);
        for (const service::UnitRecord& served : order->Units) {
            if (matches(served)) return then.recorded(served);
        }
        if (then.send) {
            if (RequestMark again = RunningRequests::Instance().StartOrTell(post)) return then.send(std::move(again));
            if (then.unlock) then.unlock();
            return;
        }
        if (then.unlock) then.unlock();
        ShowMessage(then.notRecordedTitle, Texts::FoundNotRecorded());
    };
    // The look-up's own answer may be kept silent too: it then counts as an order that could not be loaded.
    service::ServiceManager::Instance().GetOrder(
        orderId, Ending(std::move(mark), OrWhenDropped(std::move(answer), notChecked)));
}

}  // namespace app
