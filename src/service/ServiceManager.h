#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "service/BackendService.h"
#include "service/PickListModel.h"
#include "service/Records.h"

namespace service {

// The one way from the screens to the work-order service. Each wrapper starts its operation and
// reports through the screen's callback, once, on the main thread, with the common rules applied: a
// failure marker inside a text reply makes it a failure, transport errors become texts a technician
// understands, a missing record gets a fixed text. The sign-ins keep the signed-in user and the SOAP
// header; the two code lists are answered from PickListModel's caches once they are loaded.
//
// Each reply goes to the callback of the call that started it, also when two calls of one operation
// overlap. Main thread only.
class ServiceManager {
public:
    using ResultCallback = std::function<void(bool ok, const QString& message)>;
    using OrderListCallback =
        std::function<void(bool ok, const QString& message, const std::optional<QList<ItemRecord>>& orders)>;
    using OrderCallback =
        std::function<void(bool ok, const QString& message, const std::optional<ItemRecord>& order)>;
    using AttendanceCallback = std::function<void(bool ok, const QString& message,
                                                  const std::optional<QList<AttendanceEntry>>& entries)>;
    using TextListCallback = std::function<void(bool ok, const QString& message, const QStringList& parts)>;
    // The model is the cached one, shared by every screen: copy it before selecting in it.
    using CodeListCallback = std::function<void(bool ok, const QString& message,
                                                const std::shared_ptr<const PickListModel>& codeList)>;
    using CompletionPromptCallback =
        std::function<void(bool ok, const QString& message, const QString& hint, const QString& extra)>;
    using VersionCallback = std::function<void(bool ok, const QString& message, bool newerAvailable,
                                               bool updateRequired, const QString& downloadUrl)>;
    using SignInReplyCallback = std::function<void(const SignInReply& reply)>;
    using WorkSummaryCallback = std::function<void(const WorkSummary& summary)>;

    // The holder of the process, made on first use together with its client; never destroyed.
    static ServiceManager& Instance();
    // The service's address, given by the start-up before the first call; until then calls fail with
    // the transport's error for an empty address.
    static void Configure(const QUrl& endpoint);

    const std::optional<UserRecord>& CurrentUser() const { return currentUser_; }
    void SetCurrentUser(const std::optional<UserRecord>& user) { currentUser_ = user; }
    bool IsSignedIn() const { return isSignedIn_; }
    void SetIsSignedIn(bool signedIn) { isSignedIn_ = signedIn; }

    // Sign-ins: they set or clear the signed-in state and the SOAP header.
    void SignIn(const QString& userId, const QString& password, ResultCallback callback);
    // First step: (user id, device id, absent, version); second step: (step token, device id, chosen
    // user id, version).
    void DeviceSignIn(const QString& firstValue, const QString& deviceId, const QString& chosenUserId,
                      const QString& clientVersion, SignInReplyCallback callback);
    void PasswordSignIn(const QString& userId, const QString& password, SignInReplyCallback callback);

    void GetServiceMode(ResultCallback callback);
    // Compares the service's versions with this application's version.
    void GetAppVersion(VersionCallback callback);
    void ChangePassword(const QString& oldPassword, const QString& newPassword, ResultCallback callback);
    void ValidateIdentity(const QString& userId, const QString& userName, const QString& mobileNo,
                          const QString& idCardNo, ResultCallback callback);
    void ResetPassword(const QString& userId, const QString& newPassword, ResultCallback callback);
    void CheckIn(const std::optional<LocationInfo>& location, ResultCallback callback);
    void CheckOut(const std::optional<LocationInfo>& location, ResultCallback callback);
    void GetAttendanceEntries(int days, AttendanceCallback callback);
    void GetWorkSummary(WorkSummaryCallback callback);
    void ListNewOrders(OrderListCallback callback);
    void ListOrdersMode2(OrderListCallback callback);
    void ListOrdersMode4(OrderListCallback callback);
    void GetOrder(const QString& orderId, OrderCallback callback);
    void AcceptOrder(const QString& orderId, ResultCallback callback);
    void RefuseOrder(const QString& orderId, const QString& reason, ResultCallback callback);
    void ChangeOrder(const QString& orderId, const QString& requestText, ResultCallback callback);
    void ReportArrival(const QString& orderId, const std::optional<LocationInfo>& location, ResultCallback callback);
    void SubmitUnitRecord(const QString& orderId, const std::optional<UnitRecord>& unit,
                          const std::optional<QList<ImageAttachment>>& photos, ResultCallback callback);
    // The reply is the unit's code and key joined by '@', handed over as its parts.
    void SubmitUnitRecordWithKey(const QString& orderId, const std::optional<UnitRecord>& unit,
                                 const std::optional<QList<ImageAttachment>>& photos, TextListCallback callback);
    void SubmitCompanionValue(const QString& orderId, const QString& serverKey, const QString& value,
                              ResultCallback callback);
    // Sends the text and images with the client's kind, version, system and device identifier.
    void SubmitFeedback(const QString& text, const std::optional<ImageSlots>& images, ResultCallback callback);
    void CompleteOrder(const QString& orderId, ResultCallback callback);
    void StartCompletion(const QString& orderId, CompletionPromptCallback callback);
    void CompleteOrderWithCode(const QString& orderId, const QString& satisfactionCode, ResultCallback callback);
    // Sends the signed-in user's id.
    void Op40(ResultCallback callback);
    // Answered at once, before returning and without a request, when the list for that flag is cached.
    void GetTroubleCodes(bool flag, CodeListCallback callback);
    void GetItemCodes(bool flag, CodeListCallback callback);

    // Signs out and forgets the remembered password (the remembered user id stays); `forgetFailed` (if
    // given) hears the store's reason when the password could not be forgotten.
    void Logout(std::function<void(const QString& error)> forgetFailed = {});
    // Sets the remembered password of the sign-in screen to the empty text, in the secure store;
    // `failed` (if given) hears the store's reason when that did not work.
    static void ClearSavedPassword(std::function<void(const QString& error)> failed = {});
    // This installation's identifier for the vendor's applications, as a hyphenated UUID.
    static QString GetDeviceId();

    // The user text for a transport, HTTP or fault message (see ServiceTexts).
    static QString TranslateError(const QString& message);
    // Whether `candidate` is a newer version than `current`, by their first three numeric parts.
    static bool IsNewerVersion(const QString& candidate, const QString& current);

    // A new client at `endpoint`, signed out, with empty code-list caches; for tests only.
    void ResetForTesting(const QUrl& endpoint);
    // How many calls were sent and have not had their answer handled yet; for tests, to wait for them.
    int CallsRunning() const { return int(pendingCalls_.size()); }

private:
    ServiceManager();

    // Starts a call whose completion (of type C) goes to `complete`, and to nothing else.
    template <typename C>
    void Start(CompletionEvent<C>& event, std::type_identity_t<std::function<void(const C&)>> complete,
               const std::function<void(const QVariant& callerState)>& start);
    // The shared steps of the text, split, order-list and code-list rules.
    void CompleteCall(const Completion<QString>& completion, const ResultCallback& callback);
    void CompleteSplitCall(const Completion<QString>& completion, QChar separator, const TextListCallback& callback);
    void CompleteOrderListCall(const Completion<QList<ItemRecord>>& completion, const OrderListCallback& callback);
    void CompleteSignInReply(const Completion<SignInReply>& completion, const SignInReplyCallback& callback);
    void GetCodeList(bool flag, std::shared_ptr<const PickListModel>& (*cache)(bool),
                     CompletionEvent<Completion<soap::DataSet>>& event,
                     void (BackendService::*start)(bool, const QVariant&), CodeListCallback callback);

    // Owned by the application object, so that the network machinery under it is torn down while Qt
    // still runs, not at process exit; the holder itself lives as long as the process.
    QPointer<BackendService> client_;
    std::optional<UserRecord> currentUser_;
    bool isSignedIn_ = false;

    // One handler per operation, registered on first use; it hands each completion to the callback of
    // its call, found by the call's number (its caller state).
    QSet<const void*> routedEvents_;
    QHash<quint64, std::any> pendingCalls_;
    quint64 nextCall_ = 0;
};

}  // namespace service
