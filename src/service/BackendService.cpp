/*
 * Turns each service operation into a SOAP request, and its reply into a typed result. A public
 * method builds the operation's wrapper element from its named arguments with Body, then hands it
 * to Start. Start adds the header block when the operation declares one and sends the request
 * through the client. Decoding runs in the first callback: DecodeReply checks that the reply is
 * the operation's Response element and takes its Result child. It refuses results that would take
 * too much memory and reads the rest into the reply type. The second callback raises the
 * operation's completion event.
 */
#include "service/BackendService.h"

#include <QThreadPool>
#include <type_traits>

#include "platform/soap/Client.h"
#include "platform/soap/Envelope.h"
#include "service/RecordCodec.h"

namespace service {

namespace {

// One argument of a request: its element name and value. Absent texts, records and arrays are left out;
// flags and numbers are always written.
template <typename T>
struct Argument {
    // Argument holds a reference, not a copy. An Arg is valid only inside the full expression that
    // calls Body, which is how every operation below uses it.
    const char16_t* name;
    const T& value;
};

template <typename T>
Argument<T> Arg(const char16_t* name, const T& value) {
    return {name, value};
}

// A null text is left out, but an empty one is written: QString() sends no element, while
// QString("") sends an empty element.
void Append(soap::Node& body, const QString& name, const QString& value) {
    if (!value.isNull()) body.AddChild(soap::Node(name, ServiceNamespace(), value));
}
void Append(soap::Node& body, const QString& name, bool value) {
    body.AddChild(soap::Node(name, ServiceNamespace(), codec::FormatBool(value)));
}
void Append(soap::Node& body, const QString& name, int value) {
    body.AddChild(soap::Node(name, ServiceNamespace(), codec::FormatInt(value)));
}
template <typename R>
void Append(soap::Node& body, const QString& name, const std::optional<R>& record) {
    if (record) body.AddChild(codec::Write(*record, name));
}
// An empty optional list writes nothing. A present one, even with no items, goes to WriteArray
// under the argument's name.
template <typename R>
void Append(soap::Node& body, const QString& name, const std::optional<QList<R>>& items) {
    if (items) body.AddChild(codec::WriteArray(*items, name));
}

// The operation's wrapper element with its arguments in order.
template <typename... T>
soap::Node Body(const char16_t* operation, const Argument<T>&... arguments) {
    // The comma fold below appends the arguments left to right, so the element order in the
    // request matches the Arg order in the call.
    soap::Node body(QString::fromUtf16(operation), ServiceNamespace());
    (Append(body, QString::fromUtf16(arguments.name), arguments.value), ...);
    return body;
}

// IsList tells a QList reply type apart from a single record, so DecodedBytes and ReadResult can
// pick the array codec.
template <typename T>
struct IsList : std::false_type {};
template <typename R>
struct IsList<QList<R>> : std::true_type {};

// What decoding the result adds to the memory its tree takes.
template <typename T>
qint64 DecodedBytes(const soap::Node& result) {
    // Texts and rows share the tree's own texts and elements.
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QStringList> || std::is_same_v<T, soap::DataSet>) return 0;
    else if constexpr (IsList<T>::value) return codec::ArrayBytes<typename T::value_type>(result);
    else return codec::RecordBytes<T>(result);
}

// ReadResult takes the tree by rvalue, and the record, array and data-set readers move out of it,
// so callers must not use the node afterwards.
template <typename T>
T ReadResult(soap::Node&& result) {
    if constexpr (std::is_same_v<T, QString>) return result.Text();
    else if constexpr (std::is_same_v<T, QStringList>) return codec::ReadStringArray(result);
    else if constexpr (std::is_same_v<T, soap::DataSet>) return soap::DataSet::Read(std::move(result));
    else if constexpr (IsList<T>::value) return codec::ReadArray<typename T::value_type>(std::move(result));
    else return codec::Read<T>(std::move(result));
}

}  // namespace

template <typename T>
std::optional<T> DecodeReply(soap::Node response, const QString& operation, qint64 replyBytes, QString* error) {
    *error = QString();
    // Example: for operation GetOrder the reply must be a GetOrderResponse element in the service
    // namespace. One with the right name in another namespace is reported with that namespace in
    // braces before the name.
    if (response.Name() != operation + QStringLiteral("Response") || response.NamespaceUri() != ServiceNamespace()) {
        const QString found = response.NamespaceUri() == ServiceNamespace()
                                  ? response.Name()
                                  : QStringLiteral("{%1}%2").arg(response.NamespaceUri(), response.Name());
        *error = soap::messages::Unreadable(BackendService::tr("it is not the reply of %1 but %2.").arg(operation, found));
        return std::nullopt;
    }
    soap::Node* result = response.Child(operation + QStringLiteral("Result"));
    // A missing or nil Result gives no reply and leaves the error empty.
    if (!result || result->IsNil()) return std::nullopt;
    // Only a QString reply checks for child elements; other reply types read their elements
    // through the codec.
    if constexpr (std::is_same_v<T, QString>) {
        // A text result holding elements is not an answer this client understands, not an empty success.
        if (result->HasChildren()) {
            *error = soap::messages::Unreadable(BackendService::tr("the result of %1 holds elements where a text was expected.").arg(operation));
            return std::nullopt;
        }
    }
    // A reply of many empty records would otherwise take far more memory as records than as markup.
    if (soap::TreeBytes(*result) + DecodedBytes<T>(*result) > soap::MemoryAllowance(replyBytes)) {
        *error = soap::messages::Unreadable(soap::messages::TooDense());
        return std::nullopt;
    }
    // result points into response, which this function owns by value, so moving out of it here
    // leaves no one else holding the tree.
    return ReadResult<T>(std::move(*result));
}

// These lines emit DecodeReply for each listed reply type in this file, so code elsewhere that
// declares the template can link against them. Another reply type needs its own line.
template std::optional<QString> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<QStringList> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<soap::DataSet> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<QList<ItemRecord>> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<QList<AttendanceEntry>> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<UserRecord> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<SignInReply> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<Op04Result> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<AppVersionInfo> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<WorkSummary> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<ItemRecord> DecodeReply(soap::Node, const QString&, qint64, QString*);
template std::optional<CompletionPrompt> DecodeReply(soap::Node, const QString&, qint64, QString*);

// The client is parented to the service, so it is deleted with the service.
BackendService::BackendService(const QUrl& endpoint, QObject* parent)
    : QObject(parent), client_(new soap::Client(endpoint, ServiceNamespace(), this)) {}

BackendService::~BackendService() = default;

const QUrl& BackendService::Endpoint() const { return client_->Endpoint(); }

template <typename C>
void BackendService::Start(CompletionEvent<C>& event, Header header, const QVariant& callerState,
                           const soap::Node& body) {
    std::optional<soap::Node> headerBlock;
    // A Declared operation is sent without a header while HeaderValue is empty. A None operation
    // never carries one, even when HeaderValue is set.
    if (header == Header::Declared && HeaderValue) {
        headerBlock = codec::Write(*HeaderValue, QStringLiteral("ServiceSoapHeader"));
    }
    // The operation name comes from the body's element. The name passed to Body is therefore both
    // the element sent and the prefix of the expected Response and Result names.
    const QString operation = body.Name();
    // `this` as the context: a completion arriving after the client is gone is dropped by the machinery.
    // The reply's tree is decoded where it was read, off the main thread, and moved into the records.
    auto completion = std::make_shared<C>();
    // One completion object is shared by both callbacks: the first fills Reply and Error, and the
    // second raises it. CallerState rides along unchanged for the handler.
    completion->CallerState = callerState;
    client_->Call(
        operation, body, headerBlock ? &*headerBlock : nullptr, this,
        [completion, operation](soap::CallResult&& result) {
            // The client's error is copied first. On success DecodeReply resets it and sets it
            // again only on paths that return no reply, so Reply and Error are never both set.
            completion->Error = result.error;
            if (result.Succeeded()) {
                // DecodeReply receives the moved reply tree and the byte count that was read,
                // which sets the memory allowance.
                completion->Reply = DecodeReply<typename C::ReplyType>(
                    std::move(result.reply), operation, result.replyBytes, &completion->Error);
            }
        },
        [this, &event, completion]() mutable {
            if (!event.IsEmpty()) event.Raise(this, *completion);  // nobody listens: the reply is dropped
            // A large reply is freed away from the window too (what a handler kept stays shared).
            QThreadPool::globalInstance()->start([dropped = std::move(completion)] {});
        });
}

// The 48 operations, in the service's order, one line each. The header goes with every
// operation after GetAppVersion.
// clang-format off

void BackendService::SignIn(const QString& userId, const QString& password, const QVariant& callerState) { Start(SignInCompleted, Header::None, callerState, Body(u"SignIn", Arg(u"userId", userId), Arg(u"password", password))); }
// Example: DeviceSignIn("v", "d", QString(), "c") sends firstValue, deviceId and clientVersion but
// leaves out chosenUserId, because a null text is not written.
void BackendService::DeviceSignIn(const QString& firstValue, const QString& deviceId, const QString& chosenUserId, const QString& clientVersion, const QVariant& callerState) { Start(DeviceSignInCompleted, Header::None, callerState, Body(u"DeviceSignIn", Arg(u"firstValue", firstValue), Arg(u"deviceId", deviceId), Arg(u"chosenUserId", chosenUserId), Arg(u"clientVersion", clientVersion))); }
void BackendService::PasswordSignIn(const QString& userId, const QString& password, const QVariant& callerState) { Start(PasswordSignInCompleted, Header::None, callerState, Body(u"PasswordSignIn", Arg(u"userId", userId), Arg(u"password", password))); }
void BackendService::Op04(const QVariant& callerState) { Start(Op04Completed, Header::None, callerState, Body(u"Op04")); }
void BackendService::GetServiceMode(const QVariant& callerState) { Start(GetServiceModeCompleted, Header::None, callerState, Body(u"GetServiceMode")); }
void BackendService::GetAppVersion(const QVariant& callerState) { Start(GetAppVersionCompleted, Header::None, callerState, Body(u"GetAppVersion")); }
// An operation without arguments sends only its empty wrapper element, plus the header block when
// HeaderValue is set.
void BackendService::Op07(const QVariant& callerState) { Start(Op07Completed, Header::Declared, callerState, Body(u"Op07")); }
// When both texts are null, the request is a bare ChangePassword element.
void BackendService::ChangePassword(const QString& oldPassword, const QString& newPassword, const QVariant& callerState) { Start(ChangePasswordCompleted, Header::Declared, callerState, Body(u"ChangePassword", Arg(u"oldPassword", oldPassword), Arg(u"newPassword", newPassword))); }
void BackendService::ValidateIdentity(const QString& userId, const QString& userName, const QString& mobileNo, const QString& idCardNo, const QVariant& callerState) { Start(ValidateIdentityCompleted, Header::Declared, callerState, Body(u"ValidateIdentity", Arg(u"userId", userId), Arg(u"userName", userName), Arg(u"mobileNo", mobileNo), Arg(u"idCardNo", idCardNo))); }
void BackendService::ResetPassword(const QString& userId, const QString& newPassword, const QVariant& callerState) { Start(ResetPasswordCompleted, Header::Declared, callerState, Body(u"ResetPassword", Arg(u"userId", userId), Arg(u"newPassword", newPassword))); }
void BackendService::Op11(const QString& value1, const QVariant& callerState) { Start(Op11Completed, Header::Declared, callerState, Body(u"Op11", Arg(u"value1", value1))); }
// An empty location leaves the location element out, but the CheckIn wrapper is still sent.
void BackendService::CheckIn(const std::optional<LocationInfo>& location, const QVariant& callerState) { Start(CheckInCompleted, Header::Declared, callerState, Body(u"CheckIn", Arg(u"location", location))); }
void BackendService::Op13(const QString& value1, const QVariant& callerState) { Start(Op13Completed, Header::Declared, callerState, Body(u"Op13", Arg(u"value1", value1))); }
void BackendService::CheckOut(const std::optional<LocationInfo>& location, const QVariant& callerState) { Start(CheckOutCompleted, Header::Declared, callerState, Body(u"CheckOut", Arg(u"location", location))); }
void BackendService::Op15(const QVariant& callerState) { Start(Op15Completed, Header::Declared, callerState, Body(u"Op15")); }
void BackendService::GetAttendanceEntries(int days, const QVariant& callerState) { Start(GetAttendanceEntriesCompleted, Header::Declared, callerState, Body(u"GetAttendanceEntries", Arg(u"days", days))); }
void BackendService::GetWorkSummary(const QVariant& callerState) { Start(GetWorkSummaryCompleted, Header::Declared, callerState, Body(u"GetWorkSummary")); }
void BackendService::Op18(const QVariant& callerState) { Start(Op18Completed, Header::Declared, callerState, Body(u"Op18")); }
void BackendService::ListNewOrders(const QVariant& callerState) { Start(ListNewOrdersCompleted, Header::Declared, callerState, Body(u"ListNewOrders")); }
// Example: GetOrder("A1") sends a GetOrder element holding orderId A1, with the header when it is
// set. It expects GetOrderResponse holding GetOrderResult, and its completion is raised on
// GetOrderCompleted.
void BackendService::GetOrder(const QString& orderId, const QVariant& callerState) { Start(GetOrderCompleted, Header::Declared, callerState, Body(u"GetOrder", Arg(u"orderId", orderId))); }
void BackendService::AcceptOrder(const QString& orderId, const QVariant& callerState) { Start(AcceptOrderCompleted, Header::Declared, callerState, Body(u"AcceptOrder", Arg(u"orderId", orderId))); }
void BackendService::Op22(const QString& value1, const QString& value2, const QVariant& callerState) { Start(Op22Completed, Header::Declared, callerState, Body(u"Op22", Arg(u"value1", value1), Arg(u"value2", value2))); }
void BackendService::RefuseOrder(const QString& orderId, const QString& reason, const QVariant& callerState) { Start(RefuseOrderCompleted, Header::Declared, callerState, Body(u"RefuseOrder", Arg(u"orderId", orderId), Arg(u"reason", reason))); }
void BackendService::ChangeOrder(const QString& orderId, const QString& requestText, const QVariant& callerState) { Start(ChangeOrderCompleted, Header::Declared, callerState, Body(u"ChangeOrder", Arg(u"orderId", orderId), Arg(u"requestText", requestText))); }
void BackendService::Op25(const QVariant& callerState) { Start(Op25Completed, Header::Declared, callerState, Body(u"Op25")); }
void BackendService::ListOrdersMode2(const QVariant& callerState) { Start(ListOrdersMode2Completed, Header::Declared, callerState, Body(u"ListOrdersMode2")); }
void BackendService::Op27(const QString& value1, const QString& value2, const QVariant& callerState) { Start(Op27Completed, Header::Declared, callerState, Body(u"Op27", Arg(u"value1", value1), Arg(u"value2", value2))); }
// orderId and location are independent: either may be left out while the other is sent.
void BackendService::ReportArrival(const QString& orderId, const std::optional<LocationInfo>& location, const QVariant& callerState) { Start(ReportArrivalCompleted, Header::Declared, callerState, Body(u"ReportArrival", Arg(u"orderId", orderId), Arg(u"location", location))); }
void BackendService::Op29(const QVariant& callerState) { Start(Op29Completed, Header::Declared, callerState, Body(u"Op29")); }
// unit and photos may each be left out while orderId is still sent.
void BackendService::SubmitUnitRecord(const QString& orderId, const std::optional<UnitRecord>& unit, const std::optional<QList<ImageAttachment>>& photos, const QVariant& callerState) { Start(SubmitUnitRecordCompleted, Header::Declared, callerState, Body(u"SubmitUnitRecord", Arg(u"orderId", orderId), Arg(u"unit", unit), Arg(u"photos", photos))); }
void BackendService::Op31(const QString& value1, const QString& value2, const QString& value3, const QString& value4, const QVariant& callerState) { Start(Op31Completed, Header::Declared, callerState, Body(u"Op31", Arg(u"value1", value1), Arg(u"value2", value2), Arg(u"value3", value3), Arg(u"value4", value4))); }
void BackendService::SubmitCompanionValue(const QString& orderId, const QString& serverKey, const QString& companionValue, const QVariant& callerState) { Start(SubmitCompanionValueCompleted, Header::Declared, callerState, Body(u"SubmitCompanionValue", Arg(u"orderId", orderId), Arg(u"serverKey", serverKey), Arg(u"companionValue", companionValue))); }
// Same arguments and elements as SubmitUnitRecord, under its own operation name and completion
// event.
void BackendService::SubmitUnitRecordWithKey(const QString& orderId, const std::optional<UnitRecord>& unit, const std::optional<QList<ImageAttachment>>& photos, const QVariant& callerState) { Start(SubmitUnitRecordWithKeyCompleted, Header::Declared, callerState, Body(u"SubmitUnitRecordWithKey", Arg(u"orderId", orderId), Arg(u"unit", unit), Arg(u"photos", photos))); }
void BackendService::Op34(const QString& value1, const QVariant& callerState) { Start(Op34Completed, Header::Declared, callerState, Body(u"Op34", Arg(u"value1", value1))); }
// The seven arguments go in the order listed. images is omitted when it is an empty optional, and
// each null text argument is omitted on its own.
void BackendService::SubmitFeedback(const QString& feedbackText, const QString& clientKind, const QString& clientVersion, const QString& systemText, const QString& deviceId, const std::optional<ImageSlots>& images, const QString& extraValue, const QVariant& callerState) { Start(SubmitFeedbackCompleted, Header::Declared, callerState, Body(u"SubmitFeedback", Arg(u"feedbackText", feedbackText), Arg(u"clientKind", clientKind), Arg(u"clientVersion", clientVersion), Arg(u"systemText", systemText), Arg(u"deviceId", deviceId), Arg(u"images", images), Arg(u"extraValue", extraValue))); }
void BackendService::CompleteOrder(const QString& orderId, const QVariant& callerState) { Start(CompleteOrderCompleted, Header::Declared, callerState, Body(u"CompleteOrder", Arg(u"orderId", orderId))); }
void BackendService::Op37(const QString& value1, const QString& value2, const QVariant& callerState) { Start(Op37Completed, Header::Declared, callerState, Body(u"Op37", Arg(u"value1", value1), Arg(u"value2", value2))); }
void BackendService::ListOrdersMode4(const QString& value1, const QString& value2, const QVariant& callerState) { Start(ListOrdersMode4Completed, Header::Declared, callerState, Body(u"ListOrdersMode4", Arg(u"value1", value1), Arg(u"value2", value2))); }
void BackendService::Op39(const QVariant& callerState) { Start(Op39Completed, Header::Declared, callerState, Body(u"Op39")); }
void BackendService::Op40(const QString& userId, const QVariant& callerState) { Start(Op40Completed, Header::Declared, callerState, Body(u"Op40", Arg(u"userId", userId))); }
void BackendService::Op41(const QString& value1, const QVariant& callerState) { Start(Op41Completed, Header::Declared, callerState, Body(u"Op41", Arg(u"value1", value1))); }
void BackendService::Op42(const QString& value1, const QVariant& callerState) { Start(Op42Completed, Header::Declared, callerState, Body(u"Op42", Arg(u"value1", value1))); }
void BackendService::Op43(const QString& value1, const QVariant& callerState) { Start(Op43Completed, Header::Declared, callerState, Body(u"Op43", Arg(u"value1", value1))); }
void BackendService::StartCompletion(const QString& orderId, const QVariant& callerState) { Start(StartCompletionCompleted, Header::Declared, callerState, Body(u"StartCompletion", Arg(u"orderId", orderId))); }
// A null satisfactionCode leaves only orderId in the request.
void BackendService::CompleteOrderWithCode(const QString& orderId, const QString& satisfactionCode, const QVariant& callerState) { Start(CompleteOrderWithCodeCompleted, Header::Declared, callerState, Body(u"CompleteOrderWithCode", Arg(u"orderId", orderId), Arg(u"satisfactionCode", satisfactionCode))); }
void BackendService::Op46(const QString& value1, const QVariant& callerState) { Start(Op46Completed, Header::Declared, callerState, Body(u"Op46", Arg(u"value1", value1))); }
// flag is written through codec::FormatBool whatever its value, false included, so the request
// always has this element.
void BackendService::GetTroubleCodes(bool flag, const QVariant& callerState) { Start(GetTroubleCodesCompleted, Header::Declared, callerState, Body(u"GetTroubleCodes", Arg(u"flag", flag))); }
void BackendService::GetItemCodes(bool flag, const QVariant& callerState) { Start(GetItemCodesCompleted, Header::Declared, callerState, Body(u"GetItemCodes", Arg(u"flag", flag))); }

// clang-format on

}  // namespace service
