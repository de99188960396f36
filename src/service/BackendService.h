#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/soap/DataSet.h"
#include "platform/soap/Node.h"
#include "service/Records.h"

namespace soap {
class Client;
}

namespace service {

class BackendService;

// How one call ended. `Error` is null when it succeeded, else the machinery's message (transport,
// HTTP status, SOAP fault or unreadable reply).
template <typename T>
struct Completion {
    using ReplyType = T;

    QString Error;
    bool Cancelled = false;  // nothing cancels a call; kept for the record's shape
    QVariant CallerState;    // as given when the call was started
    std::optional<T> Reply;  // the decoded <Op>Result; nullopt when the reply had none

    // The reply; throws std::runtime_error with the error's message when the call failed, and
    // std::logic_error when it was cancelled. Callers test Error first.
    const std::optional<T>& Result() const {
        if (!Error.isNull()) throw std::runtime_error(Error.toStdString());
        if (Cancelled) throw std::logic_error("the call was cancelled");
        return Reply;
    }
};

// The handlers of one operation's completions, called in the order they were added.
template <typename C>
class CompletionEvent {
public:
    using Handler = std::function<void(BackendService* sender, const C& completion)>;

    int Add(Handler handler) {
        auto next = std::make_shared<List>(*handlers_);
        next->emplace_back(nextId_, std::move(handler));
        handlers_ = std::move(next);
        return nextId_++;
    }

    void Remove(int id) {
        auto next = std::make_shared<List>();
        for (const auto& entry : *handlers_) {
            if (entry.first != id) next->push_back(entry);
        }
        handlers_ = std::move(next);
    }

    bool IsEmpty() const { return handlers_->empty(); }

    void Raise(BackendService* sender, const C& completion) const {
        // The list is replaced, never changed, on Add and Remove: a handler that adds or removes one runs
        // the rest of this raise over the list as it was when the raise began.
        const std::shared_ptr<const List> handlers = handlers_;
        for (const auto& entry : *handlers) entry.second(sender, completion);
    }

private:
    using List = std::vector<std::pair<int, Handler>>;
    std::shared_ptr<const List> handlers_ = std::make_shared<const List>();
    int nextId_ = 1;
};

// A feedback image per slot; an untaken slot is missing (sent as a nil item).
using ImageSlots = QList<std::optional<ImageAttachment>>;

using SignInCompletion = Completion<UserRecord>;
using DeviceSignInCompletion = Completion<SignInReply>;
using PasswordSignInCompletion = Completion<SignInReply>;
using Op04Completion = Completion<Op04Result>;
using GetServiceModeCompletion = Completion<QString>;
using GetAppVersionCompletion = Completion<AppVersionInfo>;
using Op07Completion = Completion<AppVersionInfo>;
using ChangePasswordCompletion = Completion<QString>;
using ValidateIdentityCompletion = Completion<QString>;
using ResetPasswordCompletion = Completion<QString>;
using Op11Completion = Completion<QString>;
using CheckInCompletion = Completion<QString>;
using Op13Completion = Completion<QString>;
using CheckOutCompletion = Completion<QString>;
using Op15Completion = Completion<QString>;
using GetAttendanceEntriesCompletion = Completion<QList<AttendanceEntry>>;
using GetWorkSummaryCompletion = Completion<WorkSummary>;
using Op18Completion = Completion<QStringList>;
using ListNewOrdersCompletion = Completion<QList<ItemRecord>>;
using GetOrderCompletion = Completion<ItemRecord>;
using AcceptOrderCompletion = Completion<QString>;
using Op22Completion = Completion<QString>;
using RefuseOrderCompletion = Completion<QString>;
using ChangeOrderCompletion = Completion<QString>;
using Op25Completion = Completion<QStringList>;
using ListOrdersMode2Completion = Completion<QList<ItemRecord>>;
using Op27Completion = Completion<QString>;
using ReportArrivalCompletion = Completion<QString>;
using Op29Completion = Completion<QString>;
using SubmitUnitRecordCompletion = Completion<QString>;
using Op31Completion = Completion<QString>;
using SubmitCompanionValueCompletion = Completion<QString>;
using SubmitUnitRecordWithKeyCompletion = Completion<QString>;
using Op34Completion = Completion<QString>;
using SubmitFeedbackCompletion = Completion<QString>;
using CompleteOrderCompletion = Completion<QString>;
using Op37Completion = Completion<QStringList>;
using ListOrdersMode4Completion = Completion<QList<ItemRecord>>;
using Op39Completion = Completion<QStringList>;
using Op40Completion = Completion<QString>;
using Op41Completion = Completion<QString>;
using Op42Completion = Completion<QString>;
using Op43Completion = Completion<QString>;
using StartCompletionCompletion = Completion<CompletionPrompt>;
using CompleteOrderWithCodeCompletion = Completion<QString>;
using Op46Completion = Completion<QString>;
using GetTroubleCodesCompletion = Completion<soap::DataSet>;
using GetItemCodesCompletion = Completion<soap::DataSet>;

// The client of the work-order service: one start method per operation, which returns at once, and one
// event per operation, raised on the main thread when a call of it ends. A completion nobody handles is
// dropped. Calls run side by side, also several of one operation; each raises the event with its own
// reply.
class BackendService : public QObject {
    Q_OBJECT
public:
    explicit BackendService(const QUrl& endpoint, QObject* parent = nullptr);
    ~BackendService() override;

    const QUrl& Endpoint() const;

    // The SOAP header sent with the operations that declare it (all after GetAppVersion), while present.
    std::optional<ServiceSoapHeader> HeaderValue;

    void SignIn(const QString& userId, const QString& password, const QVariant& callerState = {});
    void DeviceSignIn(const QString& firstValue, const QString& deviceId, const QString& chosenUserId,
                      const QString& clientVersion, const QVariant& callerState = {});
    void PasswordSignIn(const QString& userId, const QString& password, const QVariant& callerState = {});
    void Op04(const QVariant& callerState = {});
    void GetServiceMode(const QVariant& callerState = {});
    void GetAppVersion(const QVariant& callerState = {});
    void Op07(const QVariant& callerState = {});
    void ChangePassword(const QString& oldPassword, const QString& newPassword, const QVariant& callerState = {});
    void ValidateIdentity(const QString& userId, const QString& userName, const QString& mobileNo,
                          const QString& idCardNo, const QVariant& callerState = {});
    void ResetPassword(const QString& userId, const QString& newPassword, const QVariant& callerState = {});
    void Op11(const QString& value1, const QVariant& callerState = {});
    void CheckIn(const std::optional<LocationInfo>& location, const QVariant& callerState = {});
    void Op13(const QString& value1, const QVariant& callerState = {});
    void CheckOut(const std::optional<LocationInfo>& location, const QVariant& callerState = {});
    void Op15(const QVariant& callerState = {});
    void GetAttendanceEntries(int days, const QVariant& callerState = {});
    void GetWorkSummary(const QVariant& callerState = {});
    void Op18(const QVariant& callerState = {});
    void ListNewOrders(const QVariant& callerState = {});
    void GetOrder(const QString& orderId, const QVariant& callerState = {});
    void AcceptOrder(const QString& orderId, const QVariant& callerState = {});
    void Op22(const QString& value1, const QString& value2, const QVariant& callerState = {});
    void RefuseOrder(const QString& orderId, const QString& reason, const QVariant& callerState = {});
    void ChangeOrder(const QString& orderId, const QString& requestText, const QVariant& callerState = {});
    void Op25(const QVariant& callerState = {});
    void ListOrdersMode2(const QVariant& callerState = {});
    void Op27(const QString& value1, const QString& value2, const QVariant& callerState = {});
    void ReportArrival(const QString& orderId, const std::optional<LocationInfo>& location,
                       const QVariant& callerState = {});
    void Op29(const QVariant& callerState = {});
    void SubmitUnitRecord(const QString& orderId, const std::optional<UnitRecord>& unit,
                          const std::optional<QList<ImageAttachment>>& photos, const QVariant& callerState = {});
    void Op31(const QString& value1, const QString& value2, const QString& value3, const QString& value4,
              const QVariant& callerState = {});
    void SubmitCompanionValue(const QString& orderId, const QString& serverKey, const QString& companionValue,
                              const QVariant& callerState = {});
    void SubmitUnitRecordWithKey(const QString& orderId, const std::optional<UnitRecord>& unit,
                                 const std::optional<QList<ImageAttachment>>& photos,
                                 const QVariant& callerState = {});
    void Op34(const QString& value1, const QVariant& callerState = {});
    void SubmitFeedback(const QString& feedbackText, const QString& clientKind, const QString& clientVersion,
                        const QString& systemText, const QString& deviceId, const std::optional<ImageSlots>& images,
                        const QString& extraValue, const QVariant& callerState = {});
    void CompleteOrder(const QString& orderId, const QVariant& callerState = {});
    void Op37(const QString& value1, const QString& value2, const QVariant& callerState = {});
    void ListOrdersMode4(const QString& value1, const QString& value2, const QVariant& callerState = {});
    void Op39(const QVariant& callerState = {});
    void Op40(const QString& userId, const QVariant& callerState = {});
    void Op41(const QString& value1, const QVariant& callerState = {});
    void Op42(const QString& value1, const QVariant& callerState = {});
    void Op43(const QString& value1, const QVariant& callerState = {});
    void StartCompletion(const QString& orderId, const QVariant& callerState = {});
    void CompleteOrderWithCode(const QString& orderId, const QString& satisfactionCode,
                               const QVariant& callerState = {});
    void Op46(const QString& value1, const QVariant& callerState = {});
    void GetTroubleCodes(bool flag, const QVariant& callerState = {});
    void GetItemCodes(bool flag, const QVariant& callerState = {});

    CompletionEvent<SignInCompletion> SignInCompleted;
    CompletionEvent<DeviceSignInCompletion> DeviceSignInCompleted;
    CompletionEvent<PasswordSignInCompletion> PasswordSignInCompleted;
    CompletionEvent<Op04Completion> Op04Completed;
    CompletionEvent<GetServiceModeCompletion> GetServiceModeCompleted;
    CompletionEvent<GetAppVersionCompletion> GetAppVersionCompleted;
    CompletionEvent<Op07Completion> Op07Completed;
    CompletionEvent<ChangePasswordCompletion> ChangePasswordCompleted;
    CompletionEvent<ValidateIdentityCompletion> ValidateIdentityCompleted;
    CompletionEvent<ResetPasswordCompletion> ResetPasswordCompleted;
    CompletionEvent<Op11Completion> Op11Completed;
    CompletionEvent<CheckInCompletion> CheckInCompleted;
    CompletionEvent<Op13Completion> Op13Completed;
    CompletionEvent<CheckOutCompletion> CheckOutCompleted;
    CompletionEvent<Op15Completion> Op15Completed;
    CompletionEvent<GetAttendanceEntriesCompletion> GetAttendanceEntriesCompleted;
    CompletionEvent<GetWorkSummaryCompletion> GetWorkSummaryCompleted;
    CompletionEvent<Op18Completion> Op18Completed;
    CompletionEvent<ListNewOrdersCompletion> ListNewOrdersCompleted;
    CompletionEvent<GetOrderCompletion> GetOrderCompleted;
    CompletionEvent<AcceptOrderCompletion> AcceptOrderCompleted;
    CompletionEvent<Op22Completion> Op22Completed;
    CompletionEvent<RefuseOrderCompletion> RefuseOrderCompleted;
    CompletionEvent<ChangeOrderCompletion> ChangeOrderCompleted;
    CompletionEvent<Op25Completion> Op25Completed;
    CompletionEvent<ListOrdersMode2Completion> ListOrdersMode2Completed;
    CompletionEvent<Op27Completion> Op27Completed;
    CompletionEvent<ReportArrivalCompletion> ReportArrivalCompleted;
    CompletionEvent<Op29Completion> Op29Completed;
    CompletionEvent<SubmitUnitRecordCompletion> SubmitUnitRecordCompleted;
    CompletionEvent<Op31Completion> Op31Completed;
    CompletionEvent<SubmitCompanionValueCompletion> SubmitCompanionValueCompleted;
    CompletionEvent<SubmitUnitRecordWithKeyCompletion> SubmitUnitRecordWithKeyCompleted;
    CompletionEvent<Op34Completion> Op34Completed;
    CompletionEvent<SubmitFeedbackCompletion> SubmitFeedbackCompleted;
    CompletionEvent<CompleteOrderCompletion> CompleteOrderCompleted;
    CompletionEvent<Op37Completion> Op37Completed;
    CompletionEvent<ListOrdersMode4Completion> ListOrdersMode4Completed;
    CompletionEvent<Op39Completion> Op39Completed;
    CompletionEvent<Op40Completion> Op40Completed;
    CompletionEvent<Op41Completion> Op41Completed;
    CompletionEvent<Op42Completion> Op42Completed;
    CompletionEvent<Op43Completion> Op43Completed;
    CompletionEvent<StartCompletionCompletion> StartCompletionCompleted;
    CompletionEvent<CompleteOrderWithCodeCompletion> CompleteOrderWithCodeCompleted;
    CompletionEvent<Op46Completion> Op46Completed;
    CompletionEvent<GetTroubleCodesCompletion> GetTroubleCodesCompleted;
    CompletionEvent<GetItemCodesCompletion> GetItemCodesCompleted;

private:
    // Whether the operation's binding declares the SOAP header.
    enum class Header { None, Declared };

    // Sends `body` (the operation's wrapper element, named after it) and raises `event` when the call ends.
    template <typename C>
    void Start(CompletionEvent<C>& event, Header header, const QVariant& callerState, const soap::Node& body);

    soap::Client* client_;
};

// The element inside soap:Body of an operation's reply (moved in) decoded to the reply type: its
// <Op>Result child, nullopt when that is absent or nil. *error is set when the element is not the
// operation's <Op>Response, or when its tree and records together would take more than
// soap::MemoryAllowance(replyBytes) (the size of the reply it was read from), and null otherwise.
template <typename T>
std::optional<T> DecodeReply(soap::Node response, const QString& operation, qint64 replyBytes, QString* error);

}  // namespace service
