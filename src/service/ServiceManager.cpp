/*
 * Holds the process's one backend client and turns its asynchronous completions into callbacks for
 * the screens. Each wrapper goes through Start, which numbers the call, keeps its callback in
 * pendingCalls_ under that number and routes the client's completion event back to it by the
 * caller state. Most completion handlers keep one order: a silent failure ends without a callback,
 * other failures get TranslateError's words, an absent reply gets a fixed text, and only then is
 * the reply read. Sign-in state lives in isSignedIn_, currentUser_ and the client's HeaderValue,
 * set by the sign-in handlers and cleared by Logout; Configure must precede the first Instance
 * call.
 */
#include "service/ServiceManager.h"

#include <QtDebug>
#include <type_traits>

#include "service/RememberedSignIn.h"
#include "platform/device/Application.h"
#include "platform/device/Bundle.h"
#include "platform/device/Device.h"
#include "platform/device/SecureStore.h"
#include "platform/soap/Envelope.h"
#include "service/ServiceTexts.h"

namespace service {

namespace {

// An empty message that is still a message: only a delivered code list has none (a null text).
QString EmptyMessage() { return QStringLiteral(""); }
// A text of the service passed on as a message: one it left out becomes the empty message.
QString MessageText(const QString& text) { return text.isNull() ? EmptyMessage() : text; }

// What the common prelude makes of a completion.
struct Failure {
    // Default-constructed, a Failure means the call succeeded; silent is only ever set together
    // with failed.
    bool failed = false;  // the call failed
    bool silent = false;  // ... and nobody is to hear of it
    QString text;         // ... else the user text
};

// Decides in this order: a cancelled call or the silent error text is a silent failure, a null
// error is success, and any other error, an empty but non-null one too, fails with
// TranslateError's words.
template <typename C>
Failure FailureOf(const C& completion) {
    // Nothing cancels a call; a cancelled one would be as quiet as the cancellation error.
    if (completion.Cancelled || completion.Error == ServiceTexts::SilentError()) return {true, true, {}};
    if (completion.Error.isNull()) return {};
    return {true, false, ServiceManager::TranslateError(completion.Error)};
}

// A part of a version text as a signed 32-bit decimal number, white space around it allowed.
std::optional<int> VersionPart(const QStringList& parts, int index) {
    if (index >= parts.size()) return std::nullopt;
    bool ok = false;
    // toInt gives nothing for an empty part, non-digits or a number beyond int range: ' 12 ' reads
    // as 12, while the empty middle part of '1..2' and '3b' end the comparison.
    const int value = parts[index].trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

// The first call builds the client with whatever endpoint Configure has stored by then.
ServiceManager& ServiceManager::Instance() {
    // Creation is guarded by the language; the holder lives as long as the process.
    static ServiceManager* const instance = new ServiceManager();
    return *instance;
}

namespace {
// A function-local static, so the endpoint is already constructed when Configure or the
// constructor first touches it, whatever the order of static initialization.
QUrl& ConfiguredEndpoint() {
    static QUrl endpoint;
    return endpoint;
}
}  // namespace

// Only stores the endpoint: an existing client keeps the one it was built with.
void ServiceManager::Configure(const QUrl& endpoint) {
    ConfiguredEndpoint() = endpoint;
}

ServiceManager::ServiceManager()
    : client_(new BackendService(ConfiguredEndpoint(), device::Application::ProcessOwner())) {}

// Replaces the client and forgets everything tied to the old one. routedEvents_ must be emptied
// because its entries point at the deleted client's events; a new client allocated at the same
// address would otherwise look routed, and its completions would reach no callback. Pending
// callbacks and the cached code lists go too; nextCall_ keeps counting.
void ServiceManager::ResetForTesting(const QUrl& endpoint) {
    delete client_.data();
    client_ = new BackendService(endpoint, device::Application::ProcessOwner());
    routedEvents_.clear();
    pendingCalls_.clear();
    currentUser_.reset();
    isSignedIn_ = false;
    PickListModel::ClearCachesForTesting();
}

// type_identity_t keeps the callback out of template deduction, so C comes from the event or the
// explicit argument alone and a lambda can be passed as it is.
template <typename C>
void ServiceManager::Start(CompletionEvent<C>& event, std::type_identity_t<std::function<void(const C&)>> complete,
                           const std::function<void(const QVariant&)>& start) {
    // The router is added once per event, whatever the number of calls on it; all calls of that
    // operation share it and are told apart by number.
    if (!routedEvents_.contains(&event)) {
        routedEvents_.insert(&event);
        event.Add([this](BackendService*, const C& completion) {
            // A number not in pendingCalls_, already answered or dropped by ResetForTesting, is
            // ignored.
            const auto it = pendingCalls_.find(completion.CallerState.toULongLong());
            if (it == pendingCalls_.end()) return;
            // The callback is moved out and erased before it runs, so it may start new calls that
            // change pendingCalls_, and a repeated reply for the same number finds nothing.
            const auto handler = std::any_cast<std::function<void(const C&)>>(std::move(it.value()));
            pendingCalls_.erase(it);
            handler(completion);
        });
    }
    // The call's number travels as its caller state, so the reply finds this call's callback.
    const quint64 call = ++nextCall_;
    pendingCalls_.insert(call, std::function<void(const C&)>(std::move(complete)));
    // The callback is stored before the call starts, so even a reply delivered inside start finds
    // it.
    start(QVariant::fromValue(call));
}

// ---------------------------------------------------------------------------------------------------
// Completion rules

namespace {

// A failure reply without its marker; a reply that was only the marker still says that it failed, since
// an alert without a message tells the technician nothing.
QString FailureMessage(const QString& text) {
    // Removes every occurrence of the marker; only the emptiness test trims, so a reply of the
    // marker plus spaces gives the empty-fault text and any other text keeps its own spacing.
    const QString message = QString(text).remove(ServiceTexts::FailureMarker());
    return message.trimmed().isEmpty() ? soap::messages::EmptyFault() : message;
}

}  // namespace

// For plain text operations: the marker anywhere in the reply makes it a failure; otherwise the
// whole reply text, an empty one too, is the success message.
void ServiceManager::CompleteCall(const Completion<QString>& completion, const ResultCallback& callback) {
    const Failure failure = FailureOf(completion);
    if (failure.silent) return;
    if (failure.failed) return callback(false, failure.text);
    // An absent reply, unlike an empty text, is a failure.
    if (!completion.Reply) return callback(false, ServiceTexts::NoAnswerText());
    const QString& text = *completion.Reply;
    if (text.contains(ServiceTexts::FailureMarker())) return callback(false, FailureMessage(text));
    callback(true, text);
}

// Like CompleteCall, but a success carries the reply split at the separator with empty parts kept
// and an empty message: with '@', 'A@@B' gives A, empty, B, and an empty reply gives one empty
// item.
void ServiceManager::CompleteSplitCall(const Completion<QString>& completion, QChar separator,
                                       const TextListCallback& callback) {
    const Failure failure = FailureOf(completion);
    if (failure.silent) return;
    if (failure.failed) return callback(false, failure.text, {});
    if (!completion.Reply) return callback(false, ServiceTexts::NoAnswerText(), {});
    const QString& text = *completion.Reply;
    if (text.contains(ServiceTexts::FailureMarker())) return callback(false, FailureMessage(text), {});
    callback(true, EmptyMessage(), text.split(separator, Qt::KeepEmptyParts));
}

// The list is passed on as it came; no marker test applies to records.
void ServiceManager::CompleteOrderListCall(const Completion<QList<ItemRecord>>& completion,
                                           const OrderListCallback& callback) {
    const Failure failure = FailureOf(completion);
    if (failure.silent) return;
    if (failure.failed) return callback(false, failure.text, std::nullopt);
    // An empty list is a list.
    if (!completion.Reply) return callback(false, ServiceTexts::NoRecordText(), std::nullopt);
    callback(true, EmptyMessage(), completion.Reply);
}

// Shared by both two-step sign-ins. Any failure clears isSignedIn_, a silent one too, and
// otherwise reports a reply holding only the failure text. A successful complete sign-in takes its
// first user as currentUser_ and its header for later calls; a success that is not complete sets
// isSignedIn_ but leaves currentUser_ and the header as they were. The reply goes to the callback
// unchanged.
void ServiceManager::CompleteSignInReply(const Completion<SignInReply>& completion, const SignInReplyCallback& callback) {
    SignInReply prepared;
    const Failure failure = FailureOf(completion);
    if (failure.failed) {
        isSignedIn_ = false;
        prepared.Success = false;
        if (failure.silent) return;
        prepared.Message = failure.text;
        return callback(prepared);
    }
    if (!completion.Reply) {
        isSignedIn_ = false;
        prepared.Message = ServiceTexts::NoSignInReplyText();
        return callback(prepared);
    }
    const SignInReply& reply = *completion.Reply;
    if (reply.Success && reply.Complete) {
        // A complete sign-in names its user; one without would leave the screens without a user.
        if (!reply.Users || reply.Users->isEmpty()) {
            isSignedIn_ = false;
            prepared.Message = ServiceTexts::NoSignInReplyText();
            return callback(prepared);
        }
        currentUser_ = reply.Users->first();
        client_->HeaderValue = reply.Header;
    }
    // True also after a first step that still needs the second.
    isSignedIn_ = reply.Success;
    callback(reply);
}

// ---------------------------------------------------------------------------------------------------
// Wrappers

void ServiceManager::SignIn(const QString& userId, const QString& password, ResultCallback callback) {
    // The one-step sign-in: currentUser_ is replaced before any check, so an absent reply clears
    // it; isSignedIn_ and the header are set only for a record whose Success is true.
    Start<SignInCompletion>(
        client_->SignInCompleted,
        [this, callback](const SignInCompletion& completion) {
            const Failure failure = FailureOf(completion);
            if (failure.failed) {
                isSignedIn_ = false;
                if (!failure.silent) callback(false, failure.text);
                return;
            }
            currentUser_ = completion.Reply;  // whatever it holds, a failed record too
            if (!completion.Reply) {
                isSignedIn_ = false;
                return callback(false, ServiceTexts::NoUserRecordText());
            }
            if (!completion.Reply->Success) {
                isSignedIn_ = false;
                // An absent message becomes the empty message, so the callback gets a non-null
                // text on this failure.
                return callback(false, MessageText(completion.Reply->Message));
            }
            isSignedIn_ = true;
            client_->HeaderValue = completion.Reply->Header;
            callback(true, EmptyMessage());
        },
        [=, this](const QVariant& state) { client_->SignIn(userId, password, state); });
}

// Both two-step sign-in steps end in CompleteSignInReply.
void ServiceManager::DeviceSignIn(const QString& firstValue, const QString& deviceId, const QString& chosenUserId,
                                  const QString& clientVersion, SignInReplyCallback callback) {
    Start<DeviceSignInCompletion>(
        client_->DeviceSignInCompleted, [this, callback](const auto& c) { CompleteSignInReply(c, callback); },
        [=, this](const QVariant& state) {
            client_->DeviceSignIn(firstValue, deviceId, chosenUserId, clientVersion, state);
        });
}

void ServiceManager::PasswordSignIn(const QString& userId, const QString& password, SignInReplyCallback callback) {
    Start<PasswordSignInCompletion>(
        client_->PasswordSignInCompleted, [this, callback](const auto& c) { CompleteSignInReply(c, callback); },
        [=, this](const QVariant& state) { client_->PasswordSignIn(userId, password, state); });
}

void ServiceManager::GetServiceMode(ResultCallback callback) {
    Start<GetServiceModeCompletion>(
        client_->GetServiceModeCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [this](const QVariant& state) { client_->GetServiceMode(state); });
}

void ServiceManager::GetAppVersion(VersionCallback callback) {
    Start<GetAppVersionCompletion>(
        client_->GetAppVersionCompleted,
        [callback](const GetAppVersionCompletion& completion) {
            const Failure failure = FailureOf(completion);
            if (failure.silent) return;
            if (failure.failed) return callback(false, failure.text, false, false, QString());
            if (!completion.Reply) return callback(false, ServiceTexts::NoAnswerText(), false, false, QString());
            const AppVersionInfo& info = *completion.Reply;
            const QString current = device::Bundle::Version();
            // Both flags compare against the installed bundle version: an update exists when
            // LatestVersion is newer and is required when MinimumVersion is newer; latest 2.1.0,
            // minimum 1.0 and installed 2.0.9 give true and false.
            callback(true, MessageText(info.UpdateMessage), IsNewerVersion(info.LatestVersion, current),
                     IsNewerVersion(info.MinimumVersion, current), info.DownloadUrl);
        },
        [this](const QVariant& state) { client_->GetAppVersion(state); });
}

void ServiceManager::ChangePassword(const QString& oldPassword, const QString& newPassword, ResultCallback callback) {
    Start<ChangePasswordCompletion>(
        client_->ChangePasswordCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->ChangePassword(oldPassword, newPassword, state); });
}

void ServiceManager::ValidateIdentity(const QString& userId, const QString& userName, const QString& mobileNo,
                                      const QString& idCardNo, ResultCallback callback) {
    Start<ValidateIdentityCompletion>(
        client_->ValidateIdentityCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->ValidateIdentity(userId, userName, mobileNo, idCardNo, state); });
}

void ServiceManager::ResetPassword(const QString& userId, const QString& newPassword, ResultCallback callback) {
    Start<ResetPasswordCompletion>(
        client_->ResetPasswordCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->ResetPassword(userId, newPassword, state); });
}

void ServiceManager::CheckIn(const std::optional<LocationInfo>& location, ResultCallback callback) {
    Start<CheckInCompletion>(
        client_->CheckInCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->CheckIn(location, state); });
}

void ServiceManager::CheckOut(const std::optional<LocationInfo>& location, ResultCallback callback) {
    Start<CheckOutCompletion>(
        client_->CheckOutCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->CheckOut(location, state); });
}

void ServiceManager::GetAttendanceEntries(int days, AttendanceCallback callback) {
    Start<GetAttendanceEntriesCompletion>(
        client_->GetAttendanceEntriesCompleted,
        [callback](const GetAttendanceEntriesCompletion& completion) {
            const Failure failure = FailureOf(completion);
            if (failure.silent) return;
            if (failure.failed) return callback(false, failure.text, QList<AttendanceEntry>());
            // No absent-reply check here: the reply goes on as it came, with success.
            callback(true, EmptyMessage(), completion.Reply);
        },
        [=, this](const QVariant& state) { client_->GetAttendanceEntries(days, state); });
}

void ServiceManager::GetWorkSummary(WorkSummaryCallback callback) {
    Start<GetWorkSummaryCompletion>(
        client_->GetWorkSummaryCompleted,
        [callback](const GetWorkSummaryCompletion& completion) {
            const Failure failure = FailureOf(completion);
            if (failure.silent) return;
            // The summary always reaches the callback; on failure or without a reply it is a
            // default summary, Success false and zero counts, carrying only a message.
            if (!failure.failed && completion.Reply) return callback(*completion.Reply);
            WorkSummary summary;
            summary.Message = failure.failed ? failure.text : ServiceTexts::NoSummaryText();
            callback(summary);
        },
        [this](const QVariant& state) { client_->GetWorkSummary(state); });
}

void ServiceManager::ListNewOrders(OrderListCallback callback) {
    Start<ListNewOrdersCompletion>(
        client_->ListNewOrdersCompleted, [this, callback](const auto& c) { CompleteOrderListCall(c, callback); },
        [this](const QVariant& state) { client_->ListNewOrders(state); });
}

void ServiceManager::ListOrdersMode2(OrderListCallback callback) {
    Start<ListOrdersMode2Completion>(
        client_->ListOrdersMode2Completed, [this, callback](const auto& c) { CompleteOrderListCall(c, callback); },
        [this](const QVariant& state) { client_->ListOrdersMode2(state); });
}

void ServiceManager::ListOrdersMode4(OrderListCallback callback) {
    // Both text arguments of the operation are sent as null texts.
    Start<ListOrdersMode4Completion>(
        client_->ListOrdersMode4Completed, [this, callback](const auto& c) { CompleteOrderListCall(c, callback); },
        [this](const QVariant& state) { client_->ListOrdersMode4(QString(), QString(), state); });
}

void ServiceManager::GetOrder(const QString& orderId, OrderCallback callback) {
    Start<GetOrderCompletion>(
        client_->GetOrderCompleted,
        [callback](const GetOrderCompletion& completion) {
            const Failure failure = FailureOf(completion);
            if (failure.silent) return;
            if (failure.failed) return callback(false, failure.text, std::nullopt);
            if (!completion.Reply) return callback(false, ServiceTexts::NoRecordText(), std::nullopt);
            callback(true, EmptyMessage(), completion.Reply);
        },
        [=, this](const QVariant& state) { client_->GetOrder(orderId, state); });
}

void ServiceManager::AcceptOrder(const QString& orderId, ResultCallback callback) {
    Start<AcceptOrderCompletion>(
        client_->AcceptOrderCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->AcceptOrder(orderId, state); });
}

void ServiceManager::RefuseOrder(const QString& orderId, const QString& reason, ResultCallback callback) {
    Start<RefuseOrderCompletion>(
        client_->RefuseOrderCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->RefuseOrder(orderId, reason, state); });
}

void ServiceManager::ChangeOrder(const QString& orderId, const QString& requestText, ResultCallback callback) {
    Start<ChangeOrderCompletion>(
        client_->ChangeOrderCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->ChangeOrder(orderId, requestText, state); });
}

void ServiceManager::ReportArrival(const QString& orderId, const std::optional<LocationInfo>& location,
                                   ResultCallback callback) {
    Start<ReportArrivalCompletion>(
        client_->ReportArrivalCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->ReportArrival(orderId, location, state); });
}

void ServiceManager::SubmitUnitRecord(const QString& orderId, const std::optional<UnitRecord>& unit,
                                      const std::optional<QList<ImageAttachment>>& photos, ResultCallback callback) {
    Start<SubmitUnitRecordCompletion>(
        client_->SubmitUnitRecordCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->SubmitUnitRecord(orderId, unit, photos, state); });
}

void ServiceManager::SubmitUnitRecordWithKey(const QString& orderId, const std::optional<UnitRecord>& unit,
                                             const std::optional<QList<ImageAttachment>>& photos,
                                             TextListCallback callback) {
    // The reply is split at '@': 'a@b' reaches the callback as a and b, with an empty message.
    Start<SubmitUnitRecordWithKeyCompletion>(
        client_->SubmitUnitRecordWithKeyCompleted,
        [this, callback](const auto& c) { CompleteSplitCall(c, QLatin1Char('@'), callback); },
        [=, this](const QVariant& state) { client_->SubmitUnitRecordWithKey(orderId, unit, photos, state); });
}

void ServiceManager::SubmitCompanionValue(const QString& orderId, const QString& serverKey, const QString& value,
                                          ResultCallback callback) {
    Start<SubmitCompanionValueCompletion>(
        client_->SubmitCompanionValueCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->SubmitCompanionValue(orderId, serverKey, value, state); });
}

void ServiceManager::SubmitFeedback(const QString& text, const std::optional<ImageSlots>& images,
                                    ResultCallback callback) {
    // Device and version values are taken now, when the call is made, and captured by value;
    // systemText is the system name, the separator and the system version.
    const device::Device& device = device::Device::Current();
    const QString systemText = device.SystemName() + ServiceTexts::SystemTextSeparator() + device.SystemVersion();
    const QString clientVersion = device::Bundle::Version();
    const QString deviceId = GetDeviceId();
    Start<SubmitFeedbackCompletion>(
        client_->SubmitFeedbackCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) {
            // The last text argument is sent as a null text.
            client_->SubmitFeedback(text, ServiceTexts::ClientKind(), clientVersion, systemText, deviceId, images,
                                    QString(), state);
        });
}

void ServiceManager::CompleteOrder(const QString& orderId, ResultCallback callback) {
    Start<CompleteOrderCompletion>(
        client_->CompleteOrderCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->CompleteOrder(orderId, state); });
}

void ServiceManager::StartCompletion(const QString& orderId, CompletionPromptCallback callback) {
    Start<StartCompletionCompletion>(
        client_->StartCompletionCompleted,
        [callback](const StartCompletionCompletion& completion) {
            const Failure failure = FailureOf(completion);
            if (failure.silent) return;
            if (failure.failed) return callback(false, failure.text, EmptyMessage(), EmptyMessage());
            if (!completion.Reply) return callback(false, ServiceTexts::NoRecordText(), EmptyMessage(), EmptyMessage());
            const CompletionPrompt& prompt = *completion.Reply;
            // A prompt with Success false fails with its own message; a successful one passes
            // message, hint and extra text in that order, each absent one as the empty message.
            if (!prompt.Success) return callback(false, MessageText(prompt.Message), EmptyMessage(), EmptyMessage());
            callback(true, MessageText(prompt.Message), MessageText(prompt.HintText), MessageText(prompt.ExtraText));
        },
        [=, this](const QVariant& state) { client_->StartCompletion(orderId, state); });
}

void ServiceManager::CompleteOrderWithCode(const QString& orderId, const QString& satisfactionCode,
                                           ResultCallback callback) {
    Start<CompleteOrderWithCodeCompletion>(
        client_->CompleteOrderWithCodeCompleted, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->CompleteOrderWithCode(orderId, satisfactionCode, state); });
}

void ServiceManager::Op40(ResultCallback callback) {
    // Only offered to a signed-in user; without one the id goes absent rather than failing here.
    const QString userId = currentUser_ ? currentUser_->UserId : QString();
    Start<Op40Completion>(
        client_->Op40Completed, [this, callback](const auto& c) { CompleteCall(c, callback); },
        [=, this](const QVariant& state) { client_->Op40(userId, state); });
}

void ServiceManager::GetCodeList(bool flag, std::shared_ptr<const PickListModel>& (*cache)(bool),
                                 CompletionEvent<Completion<soap::DataSet>>& event,
                                 void (BackendService::*start)(bool, const QVariant&), CodeListCallback callback) {
    // cache returns a reference to the slot for this flag, so each flag has its own cached model.
    // A hit answers at once, before GetCodeList returns, with the same null message a fetched list
    // gets.
    if (const std::shared_ptr<const PickListModel> cached = cache(flag)) {
        callback(true, QString(), cached);
        return;
    }
    // Nothing marks a fetch in flight: two misses for one flag both go to the service, and the
    // later reply's model ends in the slot.
    Start<Completion<soap::DataSet>>(
        event,
        [flag, cache, callback](const Completion<soap::DataSet>& completion) {
            const Failure failure = FailureOf(completion);
            if (failure.silent) return;
            if (failure.failed) return callback(false, failure.text, nullptr);  // the slot stays as it was
            // An absent data set still makes a model, built from a null pointer, and is cached as
            // a success.
            auto model = std::make_shared<const PickListModel>(completion.Reply ? &*completion.Reply : nullptr);
            cache(flag) = model;
            callback(true, QString(), model);
        },
        [=, this](const QVariant& state) { (client_.data()->*start)(flag, state); });
}

// Pairs the trouble-code cache slot, completion event and client operation for GetCodeList.
void ServiceManager::GetTroubleCodes(bool flag, CodeListCallback callback) {
    GetCodeList(flag, &PickListModel::TroubleCodeCache, client_->GetTroubleCodesCompleted,
                &BackendService::GetTroubleCodes, std::move(callback));
}

void ServiceManager::GetItemCodes(bool flag, CodeListCallback callback) {
    GetCodeList(flag, &PickListModel::ItemCodeCache, client_->GetItemCodesCompleted, &BackendService::GetItemCodes,
                std::move(callback));
}

// ---------------------------------------------------------------------------------------------------
// Sign-out, device, errors, versions

void ServiceManager::Logout(std::function<void(const QString& error)> forgetFailed) {
    // Sign-out is local and makes no service call; state and header are cleared before the
    // password, so later calls go without the header even if forgetting fails.
    isSignedIn_ = false;
    currentUser_.reset();
    client_->HeaderValue.reset();
    ClearSavedPassword(std::move(forgetFailed));
}

void ServiceManager::ClearSavedPassword(std::function<void(const QString& error)> failed) {
    // Forgetting writes an empty text over the remembered password in the secure store; failed is
    // called only when the write reports an error, after a warning is logged.
    device::SecureStore::Write(service::RememberedSignIn::SecureService(), service::RememberedSignIn::PasswordAccount(),
                               QStringLiteral(""), nullptr,
                               [failed = std::move(failed)](const device::SecureStore::Result& result) {
                                   if (result.ok) return;
                                   qWarning() << "could not forget the remembered password:" << result.error;
                                   if (failed) failed(result.error);
                               });
}

QString ServiceManager::GetDeviceId() {
    // The id is the part of the vendor identifier's description after '>' and one more character,
    // or, without '>', all but the first character: 'x> ABC' gives ABC and 'XABC' gives ABC.
    const QString description = device::Device::Current().IdentifierForVendor().Description();
    const qsizetype marker = description.indexOf(QLatin1Char('>'));
    return marker < 0 ? description.mid(1) : description.mid(marker + 2);
}

// The rules are tried in order and the first that matches wins, so moving one changes which text a
// message gets. Pattern 1 must equal the whole message; pattern 2 must start it and is then
// replaced everywhere by the HTTP prefix; 3, 4, 7 and 8 may appear anywhere; 5, 6, 9 and 10 count
// only when their first occurrence is after the start.
QString ServiceManager::TranslateError(const QString& message) {
    const auto pattern = [](int number) { return ServiceTexts::ErrorPattern(number); };
    const auto occurs = [&](int number) { return message.contains(pattern(number)); };
    // Found, and its first occurrence is not at the very start.
    const auto occursAfterStart = [&](int number) { return message.indexOf(pattern(number)) >= 1; };

    if (message == pattern(1)) return ServiceTexts::TimedOutText();
    if (message.indexOf(pattern(2)) == 0) return QString(message).replace(pattern(2), ServiceTexts::HttpErrorPrefix());
    if (occurs(3) || occurs(4)) return ServiceTexts::NoConnectionText();
    if (occursAfterStart(5) && occursAfterStart(6)) return ServiceTexts::UnreadableText();
    if (occurs(7)) return ServiceTexts::ConnectionLostText();
    if (occurs(8)) return ServiceTexts::NoConnectionText();
    // Pattern 9 alone changes nothing: only with 10 after the start too does the message become
    // the secure-connection text; otherwise it is returned unchanged.
    if (!occursAfterStart(9)) return message;
    if (occursAfterStart(10)) return ServiceTexts::SecureConnectionText();
    return message;
}

bool ServiceManager::IsNewerVersion(const QString& candidate, const QString& current) {
    // Null texts are never newer; an empty text reaches the loop and fails on its first part.
    if (candidate.isNull() || current.isNull()) return false;
    const QStringList candidateParts = candidate.split(QLatin1Char('.'));
    const QStringList currentParts = current.split(QLatin1Char('.'));
    // Parts beyond the third never count; a part that is missing or no number where it is reached ends
    // the comparison with false.
    for (int index = 0; index < 3; ++index) {
        const std::optional<int> a = VersionPart(candidateParts, index);
        if (!a) return false;
        const std::optional<int> b = VersionPart(currentParts, index);
        if (!b) return false;
        if (*a != *b) return *a > *b;
    }
    return false;
}

}  // namespace service
