#include "Scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <utility>

namespace testservice {

namespace {

constexpr char16_t kEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";
constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";

// Status roles of scenario.json's "statuses" (their texts are the data's).
const QString kDispatched = QStringLiteral("dispatched");
const QString kAccepted = QStringLiteral("accepted");
const QString kInProgress = QStringLiteral("inProgress");
const QString kChangeRequested = QStringLiteral("changeRequested");
const QString kCompleted = QStringLiteral("completed");
const QString kReopened = QStringLiteral("reopened");
const QString kRefused = QStringLiteral("refused");
const QString kCancelled = QStringLiteral("cancelled");

// Which orders each list holds, by status.
const QSet<QString> kNewList{kDispatched};
const QSet<QString> kMode2List{kAccepted, kInProgress, kChangeRequested, kReopened};
const QSet<QString> kMode4List{kCompleted, kCancelled};

// Reached before sign-in: they never carry the header, or may come without one.
const QSet<QString> kWithoutHeader{QStringLiteral("SignIn"),           QStringLiteral("DeviceSignIn"),
                                   QStringLiteral("PasswordSignIn"),   QStringLiteral("Op04"),
                                   QStringLiteral("GetServiceMode"),   QStringLiteral("GetAppVersion"),
                                   QStringLiteral("ValidateIdentity"), QStringLiteral("ResetPassword")};

QString Bool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

QString Wrap(const QString& element, const QString& content) {
    return QLatin1Char('<') + element + QLatin1Char('>') + content + QStringLiteral("</") + element + QLatin1Char('>');
}

QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }

}  // namespace

// One element of a request, as a value.
struct Scenario::Element {
    QString name;
    QString text;  // null when nil or when the element holds elements; empty for an empty element
    bool nil = false;
    QList<Element> children;

    const Element* Child(const QString& childName) const {
        for (const Element& child : children) {
            if (child.name == childName) return &child;
        }
        return nullptr;
    }
    QString ChildText(const QString& childName) const {
        const Element* child = Child(childName);
        return child && !child->nil ? child->text : QString();
    }

    // Sets a text child, or inserts it before the first child that comes after it in `order`.
    void SetChild(const QString& childName, const QString& value, const QStringList& order) {
        for (Element& child : children) {
            if (child.name != childName) continue;
            child.text = value;
            child.nil = false;
            child.children.clear();
            return;
        }
        const qsizetype rank = order.indexOf(childName);
        qsizetype at = children.size();
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (order.indexOf(children[i].name) > rank) {
                at = i;
                break;
            }
        }
        children.insert(at, Element{childName, value, false, {}});
    }

    // The element again, in the namespace of the element it is written into.
    QString Xml() const {
        if (nil) return QLatin1Char('<') + name + QStringLiteral(" xsi:nil=\"true\"/>");
        QString content = text.toHtmlEscaped();
        for (const Element& child : children) content += child.Xml();
        return Wrap(name, content);
    }

    // Reads the element the reader stands on (a start element) with everything in it.
    static bool Read(QXmlStreamReader& xml, Element* out) {
        out->name = xml.name().toString();
        const QStringView nil = xml.attributes().value(QString::fromUtf16(kXsiNamespace), QStringLiteral("nil"));
        out->nil = nil == u"true" || nil == u"1";
        QString text;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                Element child;
                if (!Read(xml, &child)) return false;
                out->children.append(std::move(child));
            } else if (token == QXmlStreamReader::Characters) {
                text += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            }
        }
        if (xml.hasError()) return false;
        if (out->nil || (!out->children.isEmpty() && IsBlank(text))) {
            out->text = QString();
        } else {
            out->text = text.isNull() ? QStringLiteral("") : text;
        }
        return true;
    }
};

// One parsed request.
struct Scenario::Call {
    QString operation;
    Element body;  // the operation's element
    bool hasHeader = false;
    QString sessionId;
    QString sessionTicket;
    QString userId;  // the signed-in user of a valid header

    QString Arg(const QString& name) const { return body.ChildText(name); }

    // Reads the SOAP envelope; false when it is not one.
    static bool Parse(const QByteArray& bytes, Call* call) {
        QXmlStreamReader xml(bytes);
        if (!xml.readNextStartElement() || xml.name() != u"Envelope" ||
            xml.namespaceUri() != QStringView(kEnvelopeNamespace)) {
            return false;
        }
        bool haveBody = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"Header") {
                while (xml.readNextStartElement()) {
                    if (xml.name() != u"ServiceSoapHeader") {
                        xml.skipCurrentElement();
                        continue;
                    }
                    Element header;
                    if (!Element::Read(xml, &header)) return false;
                    call->hasHeader = true;
                    call->sessionId = header.ChildText(QStringLiteral("SessionId"));
                    call->sessionTicket = header.ChildText(QStringLiteral("SessionTicket"));
                }
            } else if (xml.name() == u"Body") {
                if (!xml.readNextStartElement() || !Element::Read(xml, &call->body)) return false;
                haveBody = true;
                break;
            } else {
                xml.skipCurrentElement();
            }
        }
        return haveBody && !xml.hasError();
    }
};

// An order and what the technician changed of it.
struct Scenario::Order {
    QJsonObject data;     // the scenario's defaults and the order's own fields
    QString status;       // a status role
    QString arrival;      // ArrivalText; null until the arrival is reported
    QString completedAt;  // replaces Mode4Date once completed here
    QList<QJsonObject> lines;
    QList<Element> units;

    QString Id() const { return data.value(QStringLiteral("OrderId")).toString(); }
    QString Type() const { return data.value(QStringLiteral("OrderType")).toString(); }
};

Scenario::Scenario(TestService* service, Options options) : QObject(service), options_(options) {
    Load();
    const QPointer<Scenario> self(this);
    service->SetUnscriptedHandler([self](const Request& request) {
        if (self) return self->Answer(request);
        Response gone;
        gone.status = 500;
        gone.body = TestService::FaultEnvelope(QStringLiteral("The scenario has ended."));
        return gone;
    });

    using S = Scenario;
    const auto on = [this](const char* operation, Response (S::*handler)(const Call&)) {
        handlers_.insert(QString::fromLatin1(operation),
                         [this, handler](const Call& call) { return (this->*handler)(call); });
    };
    on("SignIn", &S::SignIn);
    on("DeviceSignIn", &S::DeviceSignIn);
    on("PasswordSignIn", &S::PasswordSignIn);
    on("GetAppVersion", &S::GetAppVersion);
    on("GetWorkSummary", &S::GetWorkSummary);
    on("GetOrder", &S::GetOrder);
    on("AcceptOrder", &S::AcceptOrder);
    on("RefuseOrder", &S::RefuseOrder);
    on("ChangeOrder", &S::ChangeOrder);
    on("ReportArrival", &S::ReportArrival);
    on("CompleteOrder", &S::CompleteOrder);
    on("StartCompletion", &S::StartCompletion);
    on("CompleteOrderWithCode", &S::CompleteOrderWithCode);
    on("SubmitCompanionValue", &S::SubmitCompanionValue);
    on("GetAttendanceEntries", &S::GetAttendanceEntries);
    on("ChangePassword", &S::ChangePassword);
    on("ValidateIdentity", &S::ValidateIdentity);
    on("ResetPassword", &S::ResetPassword);
    on("Op40", &S::Op40);
    on("SubmitFeedback", &S::SubmitFeedback);
    handlers_.insert(QStringLiteral("GetServiceMode"), [this](const Call& call) {
        return Text(call.operation, data_.value(QStringLiteral("serviceMode")).toString());
    });
    handlers_.insert(QStringLiteral("ListNewOrders"), [this](const Call& call) { return ListOrders(call, kNewList); });
    handlers_.insert(QStringLiteral("ListOrdersMode2"),
                     [this](const Call& call) { return ListOrders(call, kMode2List); });
    handlers_.insert(QStringLiteral("ListOrdersMode4"),
                     [this](const Call& call) { return ListOrders(call, kMode4List); });
    handlers_.insert(QStringLiteral("SubmitUnitRecord"),
                     [this](const Call& call) { return SubmitUnitRecord(call, false); });
    handlers_.insert(QStringLiteral("SubmitUnitRecordWithKey"),
                     [this](const Call& call) { return SubmitUnitRecord(call, true); });
    handlers_.insert(QStringLiteral("CheckIn"), [this](const Call& call) { return CheckInOut(call, true); });
    handlers_.insert(QStringLiteral("CheckOut"), [this](const Call& call) { return CheckInOut(call, false); });
    handlers_.insert(QStringLiteral("GetTroubleCodes"),
                     [this](const Call& call) { return CodeList(call, QStringLiteral("troubleCodes")); });
    handlers_.insert(QStringLiteral("GetItemCodes"),
                     [this](const Call& call) { return CodeList(call, QStringLiteral("itemCodes")); });
}

Scenario::~Scenario() { qDeleteAll(orders_); }

void Scenario::Load() {
    QFile file(QStringLiteral(":/templates/scenario.json"));
    QJsonParseError error{};
    if (file.open(QIODevice::ReadOnly)) data_ = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (data_.isEmpty())
        qWarning("test service: the scenario data could not be read: %s", qPrintable(error.errorString()));

    const QString password = data_.value(QStringLiteral("password")).toString();
    for (const QJsonValue& user : data_.value(QStringLiteral("users")).toArray()) {
        passwords_.insert(user[QStringLiteral("UserId")].toString(), password);
    }

    const QJsonObject defaults = data_.value(QStringLiteral("orderDefaults")).toObject();
    for (const QJsonValue& value : data_.value(QStringLiteral("orders")).toArray()) {
        auto* order = new Order;
        order->data = defaults;
        const QJsonObject fields = value.toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) order->data.insert(it.key(), it.value());
        order->status = fields.value(QStringLiteral("status")).toString();
        if (fields.contains(QStringLiteral("ArrivalText")))
            order->arrival = fields.value(QStringLiteral("ArrivalText")).toString();
        for (const QJsonValue& line : fields.value(QStringLiteral("lines")).toArray())
            order->lines.append(line.toObject());
        for (const QJsonValue& unit : fields.value(QStringLiteral("units")).toArray()) {
            // A recorded unit is kept as an element, like one the client sends.
            Values values = ValuesOf(unit.toObject());
            for (int i = 1; i <= 4; ++i) {
                const QString name = QStringLiteral("SwitchState%1").arg(i);
                if (!values.contains(name)) values.insert(name, Bool(false));
            }
            const QString xml = QStringLiteral("<UnitRecord xmlns=\"urn:unit\">%1</UnitRecord>")
                                    .arg(Record(QStringLiteral("UnitRecord.xml"), values));
            QXmlStreamReader reader(xml);
            Element element;
            if (!reader.readNextStartElement() || !Element::Read(reader, &element)) {
                qWarning("test service: a unit of order %s could not be built", qPrintable(order->Id()));
            }
            order->units.append(element);
        }
        orders_.append(order);
    }

    for (const QJsonValue& value : data_.value(QStringLiteral("attendance")).toArray()) {
        const Values entry = ValuesOf(value.toObject());
        attendance_.append({entry.value(QStringLiteral("Title")), entry.value(QStringLiteral("EntryTime")),
                            entry.value(QStringLiteral("EntryKind")) == QLatin1String("true")});
    }
}

QList<Scenario::Account> Scenario::Accounts() const {
    QList<Account> accounts;
    for (const QJsonValue& user : data_.value(QStringLiteral("users")).toArray()) {
        const QString id = user[QStringLiteral("UserId")].toString();
        accounts.append({id, passwords_.value(id), user[QStringLiteral("signIn")].toString()});
    }
    return accounts;
}

// --- Templates ---

QString Scenario::Template(const QString& name) {
    static QHash<QString, QString> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd()) return *found;
    QFile file(QStringLiteral(":/templates/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("test service: no template %s", qPrintable(name));
        return QString();
    }
    const QString text = QString::fromUtf8(file.readAll());
    cache.insert(name, text);
    return text;
}

QStringList Scenario::TemplateElements(const QString& name) {
    static const QRegularExpression element(QStringLiteral("^<(\\w+)>"), QRegularExpression::MultilineOption);
    QStringList names;
    auto matches = element.globalMatch(Template(name));
    while (matches.hasNext()) names.append(matches.next().captured(1));
    return names;
}

QString Scenario::Fill(const QString& text, const Values& values) {
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{(&?)(\\w+)\\}\\}"));
    QString out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString filled;
        qsizetype from = 0;
        bool keep = true;
        auto matches = placeholder.globalMatch(line);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const auto value = values.constFind(match.captured(2));
            if (value == values.constEnd()) {
                keep = false;
                break;
            }
            filled += line.mid(from, match.capturedStart() - from);
            filled += match.captured(1).isEmpty() ? value->toHtmlEscaped() : *value;
            from = match.capturedEnd();
        }
        if (keep) out += filled + line.mid(from) + QLatin1Char('\n');
    }
    return out;
}

QString Scenario::Record(const QString& templateName, const Values& values) {
    return Fill(Template(templateName), values);
}

Scenario::Values Scenario::ValuesOf(const QJsonObject& object) {
    // "-2d 09:30": two days ago at 09:30, so that the data stays current.
    static const QRegularExpression relative(QStringLiteral("^([+-]?\\d+)d (\\d{1,2}):(\\d{2})$"));
    Values values;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        if (value.isString()) {
            const QRegularExpressionMatch match = relative.match(value.toString());
            if (match.hasMatch()) {
                const QDateTime time(QDate::currentDate().addDays(match.captured(1).toInt()),
                                     QTime(match.captured(2).toInt(), match.captured(3).toInt()));
                values.insert(it.key(), DateTimeText(time));
            } else {
                values.insert(it.key(), value.toString());
            }
        } else if (value.isBool()) {
            values.insert(it.key(), Bool(value.toBool()));
        } else if (value.isDouble()) {
            values.insert(it.key(), QString::number(value.toInteger()));
        }
    }
    return values;
}

QString Scenario::DateTimeText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

// --- Replies ---

Response Scenario::Reply(const QString& operation, const QString& result) {
    Values values{{QStringLiteral("Operation"), operation}};
    if (!result.isNull()) values.insert(QStringLiteral("Result"), result);
    Response response;
    response.body = TestService::Envelope(Fill(Template(QStringLiteral("Response.xml")), values).toUtf8());
    return response;
}

Response Scenario::Text(const QString& operation, const QString& text) {
    Response response;
    response.body =
        TestService::Envelope(Fill(Template(QStringLiteral("TextResponse.xml")),
                                   {{QStringLiteral("Operation"), operation}, {QStringLiteral("Text"), text}})
                                  .toUtf8());
    return response;
}

Response Scenario::Failed(const QString& operation, const QString& text) {
    Response response;
    response.body =
        TestService::Envelope(Fill(Template(QStringLiteral("FailureResponse.xml")),
                                   {{QStringLiteral("Operation"), operation}, {QStringLiteral("Text"), text}})
                                  .toUtf8());
    return response;
}

Response Scenario::ClientFault(const QString& text) {
    Response response;
    response.status = 500;
    response.body = TestService::FaultEnvelope(text, QStringLiteral("soap:Client"));
    return response;
}

Response Scenario::Answer(const Request& request) {
    Call call;
    if (!Call::Parse(request.body, &call))
        return ClientFault(QStringLiteral("The request is not a SOAP 1.1 envelope."));
    call.operation = request.operation;
    if (call.operation != call.body.name) {
        return ClientFault(
            QStringLiteral("The SOAPAction names %1 but the body holds %2.").arg(call.operation, call.body.name));
    }
    const auto handler = handlers_.constFind(call.operation);
    if (handler == handlers_.constEnd()) {
        return ClientFault(QStringLiteral("The test service does not answer %1.").arg(call.operation));
    }
    if (!kWithoutHeader.contains(call.operation)) {
        const auto session = sessions_.constFind(call.sessionId);
        if (!call.hasHeader || session == sessions_.constEnd() || session->ticket != call.sessionTicket) {
            return ClientFault(data_.value(QStringLiteral("texts"))[QStringLiteral("signInExpired")].toString());
        }
        call.userId = session->userId;
    }
    return (*handler)(call);
}

// --- Sign-in ---

QJsonObject Scenario::FindUser(const QString& userId) const {
    for (const QJsonValue& user : data_.value(QStringLiteral("users")).toArray()) {
        if (user[QStringLiteral("UserId")].toString() == userId) return user.toObject();
    }
    return QJsonObject();
}

QString Scenario::IssueHeader(const QString& userId) {
    const QString id = QStringLiteral("S-%1-%2")
                           .arg(nextSession_++)
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString ticket = QString::number(QRandomGenerator::global()->generate64(), 16);
    sessions_.insert(id, {userId, ticket});
    return Record(QStringLiteral("ServiceSoapHeader.xml"),
                  {{QStringLiteral("SessionId"), id}, {QStringLiteral("SessionTicket"), ticket}});
}

QString Scenario::UserContent(const QJsonObject& user, const QString& header) const {
    Values values = ValuesOf(user);
    if (!header.isNull()) values.insert(QStringLiteral("Header"), header);
    values.insert(QStringLiteral("Success"), Bool(true));
    return Record(QStringLiteral("UserRecord.xml"), values);
}

Response Scenario::SignInReply(const Call& call, const Values& values) const {
    Values all{{QStringLiteral("Success"), Bool(false)},
               {QStringLiteral("Complete"), Bool(false)},
               {QStringLiteral("UsePassword"), Bool(false)}};
    for (auto it = values.begin(); it != values.end(); ++it) all.insert(it.key(), it.value());
    return Reply(call.operation, Record(QStringLiteral("SignInReply.xml"), all));
}

Response Scenario::SignedIn(const Call& call, const QJsonObject& user) {
    const QString id = user.value(QStringLiteral("UserId")).toString();
    return SignInReply(call,
                       {{QStringLiteral("Success"), Bool(true)},
                        {QStringLiteral("Complete"), Bool(true)},
                        {QStringLiteral("StepToken"), id},
                        {QStringLiteral("Header"), IssueHeader(id)},
                        {QStringLiteral("Users"), Wrap(QStringLiteral("UserRecord"), UserContent(user, QString()))}});
}

Response Scenario::SignIn(const Call& call) {
    const QString userId = call.Arg(QStringLiteral("userId"));
    const QJsonObject user = FindUser(userId);
    if (user.isEmpty() || passwords_.value(userId) != call.Arg(QStringLiteral("password"))) {
        return Reply(call.operation,
                     Record(QStringLiteral("UserRecord.xml"),
                            {{QStringLiteral("Message"), QStringLiteral("The user id or the password is wrong.")},
                             {QStringLiteral("Success"), Bool(false)}}));
    }
    return Reply(call.operation, UserContent(user, IssueHeader(userId)));
}

Response Scenario::PasswordSignIn(const Call& call) {
    const QString userId = call.Arg(QStringLiteral("userId"));
    const QJsonObject user = FindUser(userId);
    if (user.isEmpty() || passwords_.value(userId) != call.Arg(QStringLiteral("password"))) {
        return SignInReply(call,
                           {{QStringLiteral("Message"), QStringLiteral("The user id or the password is wrong.")}});
    }
    return SignedIn(call, user);
}

Response Scenario::DeviceSignIn(const Call& call) {
    const QString first = call.Arg(QStringLiteral("firstValue"));
    const QString deviceId = call.Arg(QStringLiteral("deviceId"));
    const QString chosen = call.Arg(QStringLiteral("chosenUserId"));
    if (IsBlank(deviceId))
        return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("This device sent no identifier.")}});

    if (chosen.isNull()) {  // the first step
        const QJsonObject user = FindUser(first);
        if (user.isEmpty())
            return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("There is no user %1.").arg(first)}});
        if (user.value(QStringLiteral("signIn")).toString() != QLatin1String("device")) {
            return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("Please sign in with your password.")},
                                      {QStringLiteral("UsePassword"), Bool(true)}});
        }
        PendingChoice choice{deviceId, {}};
        QString users;
        for (const QJsonValue& account : user.value(QStringLiteral("accounts")).toArray()) {
            const QJsonObject record = FindUser(account.toString());
            if (record.isEmpty()) continue;
            choice.accounts.append(account.toString());
            users += Wrap(QStringLiteral("UserRecord"), UserContent(record, QString()));
        }
        pending_.insert(first, choice);
        return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("Choose the account to sign in with.")},
                                  {QStringLiteral("StepToken"), first},
                                  {QStringLiteral("Users"), users},
                                  {QStringLiteral("Success"), Bool(true)}});
    }

    // The second step: the account chosen from those the first step offered on this device.
    const auto choice = pending_.constFind(first);
    if (choice == pending_.constEnd()) {
        return SignInReply(
            call, {{QStringLiteral("Message"), QStringLiteral("This sign-in has run out. Please start again.")}});
    }
    if (choice->deviceId != deviceId) {
        return SignInReply(call, {{QStringLiteral("Message"),
                                   QStringLiteral("Please finish the sign-in on the device that began it.")}});
    }
    const QString userId = chosen.trimmed();
    if (!choice->accounts.contains(userId)) {
        return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("Choose one of the offered accounts.")}});
    }
    pending_.erase(choice);
    return SignedIn(call, FindUser(userId));
}

Response Scenario::GetAppVersion(const Call& call) {
    const QJsonObject version = data_.value(QStringLiteral("version")).toObject();
    Values values = ValuesOf(version);
    if (options_.updateRequired) {
        values.insert(QStringLiteral("MinimumVersion"),
                      version.value(QStringLiteral("requiredMinimumVersion")).toString());
        values.insert(QStringLiteral("UpdateMessage"),
                      version.value(QStringLiteral("requiredUpdateMessage")).toString());
    }
    return Reply(call.operation, Record(QStringLiteral("AppVersionInfo.xml"), values));
}

// --- Work summary and orders ---

Response Scenario::GetWorkSummary(const Call& call) {
    int counts[3] = {0, 0, 0};
    for (const Order* order : std::as_const(orders_)) {
        if (kNewList.contains(order->status)) ++counts[0];
        if (kMode2List.contains(order->status)) ++counts[1];
        if (kMode4List.contains(order->status)) ++counts[2];
    }
    return Reply(call.operation, Record(QStringLiteral("WorkSummary.xml"),
                                        {{QStringLiteral("CheckedIn"), Bool(checkedIn_)},
                                         {QStringLiteral("CheckedOut"), Bool(checkedOut_)},
                                         {QStringLiteral("NewCount"), QString::number(counts[0])},
                                         {QStringLiteral("Mode2Count"), QString::number(counts[1])},
                                         {QStringLiteral("Mode4Count"), QString::number(counts[2])},
                                         {QStringLiteral("Success"), Bool(true)},
                                         {QStringLiteral("Mode3Count"), QString::number(0)},
                                         {QStringLiteral("ServerTime"), DateTimeText(QDateTime::currentDateTime())}}));
}

Scenario::Order* Scenario::FindOrder(const QString& orderId) {
    for (Order* order : std::as_const(orders_)) {
        if (order->Id() == orderId) return order;
    }
    return nullptr;
}

QString Scenario::StatusText(const Order& order) const {
    return data_.value(QStringLiteral("texts"))[QStringLiteral("statuses")][order.status].toString();
}

bool Scenario::IsWorkable(const Order& order) const {
    return order.status == kAccepted || order.status == kInProgress || order.status == kReopened;
}

bool Scenario::CanComplete(const Order& order) const {
    if (!IsWorkable(order) || IsBlank(order.arrival)) return false;
    const QJsonObject texts = data_.value(QStringLiteral("texts")).toObject();
    if (order.Type() == texts.value(QStringLiteral("orderTypeRepair")).toString()) return true;
    const bool exchange = order.Type() == texts.value(QStringLiteral("orderTypeExchange")).toString();
    int recorded = 0;
    for (const Element& unit : order.units) {
        if (!exchange || !IsBlank(unit.ChildText(QStringLiteral("LinkedRecordKey")))) ++recorded;
    }
    int required = 0;
    for (const QJsonObject& line : order.lines) {
        if (line.value(QStringLiteral("LineKind")).toString() !=
            texts.value(QStringLiteral("lineKindExcluded")).toString()) {
            required += line.value(QStringLiteral("Quantity")).toInt();
        }
    }
    return recorded >= required;
}

QString Scenario::OrderContent(const Order& order) const {
    Values values = ValuesOf(order.data);
    values.insert(QStringLiteral("StatusText"), StatusText(order));
    if (order.arrival.isNull()) {
        values.remove(QStringLiteral("ArrivalText"));
    } else {
        values.insert(QStringLiteral("ArrivalText"), order.arrival);
    }
    if (!order.completedAt.isNull()) values.insert(QStringLiteral("Mode4Date"), order.completedAt);
    values.insert(QStringLiteral("CanComplete"), Bool(CanComplete(order)));
    int quantity = 0;
    QString lines;
    for (const QJsonObject& line : order.lines) {
        quantity += line.value(QStringLiteral("Quantity")).toInt();
        lines += Wrap(QStringLiteral("OrderLine"), Record(QStringLiteral("OrderLine.xml"), ValuesOf(line)));
    }
    values.insert(QStringLiteral("Quantity"), QString::number(quantity));
    values.insert(QStringLiteral("Lines"), lines);
    QString units;
    for (const Element& unit : order.units) units += unit.Xml();
    values.insert(QStringLiteral("Units"), units);
    if (!values.contains(QStringLiteral("Priority"))) values.insert(QStringLiteral("Priority"), QString::number(0));
    if (!values.contains(QStringLiteral("IsUrgent"))) values.insert(QStringLiteral("IsUrgent"), Bool(false));
    return Record(QStringLiteral("ItemRecord.xml"), values);
}

Response Scenario::ListOrders(const Call& call, const QSet<QString>& statuses) {
    QString orders;
    for (const Order* order : std::as_const(orders_)) {
        if (statuses.contains(order->status)) orders += Wrap(QStringLiteral("ItemRecord"), OrderContent(*order));
    }
    return Reply(call.operation, orders);
}

Response Scenario::GetOrder(const Call& call) {
    const Order* order = FindOrder(call.Arg(QStringLiteral("orderId")));
    if (!order) return ClientFault(QStringLiteral("There is no order %1.").arg(call.Arg(QStringLiteral("orderId"))));
    return Reply(call.operation, OrderContent(*order));
}

Response Scenario::AcceptOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (order->status != kDispatched) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 cannot be accepted: it is %2.").arg(id, StatusText(*order)));
    }
    order->status = kAccepted;
    return Text(call.operation, QStringLiteral("Order %1 accepted.").arg(id));
}

Response Scenario::RefuseOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (IsBlank(call.Arg(QStringLiteral("reason"))))
        return Failed(call.operation, QStringLiteral("Please give a reason."));
    if (order->status != kDispatched) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 cannot be refused: it is %2.").arg(id, StatusText(*order)));
    }
    order->status = kRefused;
    return Text(call.operation, QStringLiteral("Order %1 refused.").arg(id));
}

Response Scenario::ChangeOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (IsBlank(call.Arg(QStringLiteral("requestText")))) {
        return Failed(call.operation, QStringLiteral("Please describe the change you need."));
    }
    if (!IsWorkable(*order)) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 cannot be changed: it is %2.").arg(id, StatusText(*order)));
    }
    order->status = kChangeRequested;
    return Text(call.operation, QStringLiteral("Your change request for order %1 was sent to the dispatcher.").arg(id));
}

QString Scenario::PlaceOf(const Element* location) {
    if (!location || location->nil) return QString();
    const QString address = location->ChildText(QStringLiteral("Address")).trimmed();
    if (!address.isEmpty()) return address;
    return QStringLiteral("%1, %2").arg(location->ChildText(QStringLiteral("Longitude")),
                                        location->ChildText(QStringLiteral("Latitude")));
}

Response Scenario::ReportArrival(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!IsWorkable(*order)) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 takes no arrival: it is %2.").arg(id, StatusText(*order)));
    }
    if (!IsBlank(order->arrival))
        return Failed(call.operation, QStringLiteral("Your arrival at order %1 was already reported.").arg(id));
    const QString place = PlaceOf(call.body.Child(QStringLiteral("location")));
    if (place.isNull()) return Failed(call.operation, QStringLiteral("The location is missing."));
    order->arrival = QStringLiteral("Arrived today %1 at %2").arg(Now(), place);
    if (order->status == kAccepted) order->status = kInProgress;
    return Text(call.operation, QStringLiteral("Your arrival at order %1 was reported.").arg(id));
}

Response Scenario::Completed(const Call& call, Order& order, const QString& message) {
    order.status = kCompleted;
    order.completedAt = DateTimeText(QDateTime::currentDateTime());
    return Text(call.operation, message.arg(order.Id()));
}

QString Scenario::NotCompletable(const Order& order) const {
    return QStringLiteral("Order %1 cannot be completed yet: report the arrival and record every unit first.")
        .arg(order.Id());
}

Response Scenario::CompleteOrder(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!CanComplete(*order)) return Failed(call.operation, NotCompletable(*order));
    return Completed(call, *order, QStringLiteral("Order %1 completed."));
}

QString Scenario::SatisfactionCode(const Order& order) {
    return order.data.value(QStringLiteral("satisfactionCode")).toString(QStringLiteral("2468"));
}

Response Scenario::StartCompletion(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    const Order* order = FindOrder(id);
    Values values{{QStringLiteral("Success"), Bool(false)}};
    if (!order) {
        values.insert(QStringLiteral("Message"), QStringLiteral("There is no order %1.").arg(id));
    } else if (!CanComplete(*order)) {
        values.insert(QStringLiteral("Message"), NotCompletable(*order));
    } else {
        const QString phone = order->data.value(QStringLiteral("Phone")).toString();
        values.insert(QStringLiteral("Success"), Bool(true));
        values.insert(
            QStringLiteral("Message"),
            QStringLiteral("A satisfaction code was sent to the customer's phone ending in %1.").arg(phone.right(4)));
        values.insert(QStringLiteral("HintText"),
                      QStringLiteral("Ask the customer for the four-digit code (in this test service: %1).")
                          .arg(SatisfactionCode(*order)));
        values.insert(QStringLiteral("ExtraText"), QStringLiteral("Enter the code"));
    }
    return Reply(call.operation, Record(QStringLiteral("CompletionPrompt.xml"), values));
}

Response Scenario::CompleteOrderWithCode(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!CanComplete(*order)) return Failed(call.operation, NotCompletable(*order));
    const QString code = call.Arg(QStringLiteral("satisfactionCode")).trimmed();
    if (code.isEmpty()) return Failed(call.operation, QStringLiteral("Please enter the customer's satisfaction code."));
    if (code != SatisfactionCode(*order)) {
        return Failed(call.operation, QStringLiteral("The satisfaction code is wrong. Please ask the customer again."));
    }
    return Completed(call, *order, QStringLiteral("Order %1 completed with the customer's satisfaction code."));
}

// --- Units ---

Response Scenario::SubmitUnitRecord(const Call& call, bool withKey) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (!IsWorkable(*order)) {
        return Failed(call.operation,
                      QStringLiteral("Order %1 takes no unit records: it is %2.").arg(id, StatusText(*order)));
    }
    const Element* sent = call.body.Child(QStringLiteral("unit"));
    if (!sent || sent->nil) return Failed(call.operation, QStringLiteral("The unit record is missing."));

    // The unit is kept as sent (elements the scenario does not know included), with the keys it was given.
    Element unit = *sent;
    unit.name = QStringLiteral("UnitRecord");
    const QStringList order_ = TemplateElements(QStringLiteral("UnitRecord.xml"));
    QString key = unit.ChildText(QStringLiteral("ServerKey")).trimmed();
    qsizetype at = order->units.size();
    if (!key.isEmpty()) {
        at = -1;
        for (qsizetype i = 0; i < order->units.size(); ++i) {
            if (order->units[i].ChildText(QStringLiteral("ServerKey")) == key) at = i;
        }
        if (at < 0) return Failed(call.operation, QStringLiteral("Order %1 has no unit %2.").arg(id, key));
    } else {
        key = QStringLiteral("SK-%1").arg(nextKey_++, 5, 10, QLatin1Char('0'));
        unit.SetChild(QStringLiteral("ServerKey"), key, order_);
    }
    QString code = unit.ChildText(QStringLiteral("ServerCode")).trimmed();
    if (withKey && code.isEmpty()) {
        code = QStringLiteral("WC%1%2")
                   .arg(QDate::currentDate().toString(QStringLiteral("yyMMdd")))
                   .arg(nextKey_++, 4, 10, QLatin1Char('0'));
        unit.SetChild(QStringLiteral("ServerCode"), code, order_);
    }

    // A unit recorded for an exchange line becomes that line's unit.
    const QString linked = unit.ChildText(QStringLiteral("LinkedRecordKey"));
    for (QJsonObject& line : order->lines) {
        if (!IsBlank(linked) && line.value(QStringLiteral("LineKey")).toString() == linked &&
            IsBlank(line.value(QStringLiteral("LineUnitKey")).toString())) {
            line.insert(QStringLiteral("LineUnitKey"), key);
        }
    }
    if (at == order->units.size()) {
        order->units.append(unit);
    } else {
        order->units[at] = unit;
    }
    return Text(call.operation, withKey ? code + QLatin1Char('@') + key : key);
}

Response Scenario::SubmitCompanionValue(const Call& call) {
    const QString id = call.Arg(QStringLiteral("orderId"));
    const QString key = call.Arg(QStringLiteral("serverKey"));
    const QString value = call.Arg(QStringLiteral("companionValue"));
    Order* order = FindOrder(id);
    if (!order) return Failed(call.operation, QStringLiteral("There is no order %1.").arg(id));
    if (IsBlank(value)) return Failed(call.operation, QStringLiteral("The value is empty."));
    for (Element& unit : order->units) {
        if (IsBlank(key) || unit.ChildText(QStringLiteral("ServerKey")) != key) continue;
        unit.SetChild(QStringLiteral("ServerCode"), value, TemplateElements(QStringLiteral("UnitRecord.xml")));
        return Text(call.operation, QStringLiteral("The value %1 was saved for unit %2.").arg(value, key));
    }
    return Failed(call.operation, QStringLiteral("Order %1 has no unit %2.").arg(id, key));
}

// --- Code lists ---

Response Scenario::CodeList(const Call& call, const QString& list) {
    // Only the lists for flag false exist; the other flag gets an empty set.
    const QString flag = call.Arg(QStringLiteral("flag")).trimmed();
    const bool other = flag == QLatin1String("true") || flag == QLatin1String("1");
    QString rows;
    const QJsonArray items = other ? QJsonArray() : data_.value(list).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonArray item = items[i].toArray();
        Values values{{QStringLiteral("Number"), QString::number(i + 1)},
                      {QStringLiteral("RowOrder"), QString::number(i)},
                      {QStringLiteral("Level"), QString::number(item[0].toInt())},
                      {QStringLiteral("Code"), item[1].toString()},
                      {QStringLiteral("Name"), item[2].toString()}};
        if (!item[3].toString().isEmpty()) values.insert(QStringLiteral("ParentCode"), item[3].toString());
        rows += Record(QStringLiteral("CodeRow.xml"), values);
    }
    return Reply(call.operation, Record(QStringLiteral("CodeListDataSet.xml"), {{QStringLiteral("Rows"), rows}}));
}

// --- Attendance ---

Response Scenario::GetAttendanceEntries(const Call& call) {
    const QDateTime since = QDateTime::currentDateTime().addDays(-call.Arg(QStringLiteral("days")).toInt());
    QString entries;
    for (const AttendanceEntry& entry : std::as_const(attendance_)) {
        if (!entry.time.isNull() && QDateTime::fromString(entry.time, Qt::ISODate) < since) continue;
        Values values{{QStringLiteral("Title"), entry.title}, {QStringLiteral("EntryKind"), Bool(entry.checkIn)}};
        if (!entry.time.isNull()) values.insert(QStringLiteral("EntryTime"), entry.time);
        entries += Wrap(QStringLiteral("AttendanceEntry"), Record(QStringLiteral("AttendanceEntry.xml"), values));
    }
    return Reply(call.operation, entries);
}

Response Scenario::CheckInOut(const Call& call, bool checkIn) {
    const QString place = PlaceOf(call.body.Child(QStringLiteral("location")));
    if (place.isNull()) return Failed(call.operation, QStringLiteral("The location is missing."));
    attendance_.append({place, DateTimeText(QDateTime::currentDateTime()), checkIn});
    (checkIn ? checkedIn_ : checkedOut_) = true;
    return Text(call.operation,
                (checkIn ? QStringLiteral("Checked in at %1.") : QStringLiteral("Checked out at %1.")).arg(Now()));
}

// --- Account ---

Response Scenario::ChangePassword(const Call& call) {
    if (passwords_.value(call.userId) != call.Arg(QStringLiteral("oldPassword"))) {
        return Failed(call.operation, QStringLiteral("The old password is wrong."));
    }
    const QString password = call.Arg(QStringLiteral("newPassword"));
    if (IsBlank(password)) return Failed(call.operation, QStringLiteral("The new password must not be empty."));
    passwords_.insert(call.userId, password);
    return Text(call.operation, QStringLiteral("Your password was changed. Please sign in with the new password."));
}

Response Scenario::ValidateIdentity(const Call& call) {
    const QString userId = call.Arg(QStringLiteral("userId"));
    const QJsonObject user = FindUser(userId);
    const auto same = [&](const char* field, const char* arg) {
        return user.value(QString::fromLatin1(field)).toString() == call.Arg(QString::fromLatin1(arg)).trimmed();
    };
    if (user.isEmpty() || !same("UserName", "userName") || !same("MobileNo", "mobileNo") ||
        !same("idCardNo", "idCardNo")) {
        return Failed(call.operation, QStringLiteral("These details do not match the user id."));
    }
    validated_.insert(userId);
    return Text(call.operation, QStringLiteral("Your identity was confirmed. Please choose a new password."));
}

Response Scenario::ResetPassword(const Call& call) {
    // Only right after a validation of the same user id: the request itself proves nothing.
    const QString userId = call.Arg(QStringLiteral("userId"));
    if (!validated_.contains(userId)) {
        return Failed(call.operation, QStringLiteral("Please confirm your identity before choosing a new password."));
    }
    const QString password = call.Arg(QStringLiteral("newPassword"));
    if (IsBlank(password)) return Failed(call.operation, QStringLiteral("The new password must not be empty."));
    validated_.remove(userId);
    passwords_.insert(userId, password);
    return Text(call.operation, QStringLiteral("Your password was reset. Please sign in with the new password."));
}

Response Scenario::Op40(const Call& call) {
    if (call.Arg(QStringLiteral("userId")) != call.userId) {
        return Failed(call.operation, QStringLiteral("The user id is not the signed-in user's."));
    }
    return Text(call.operation, QStringLiteral("Request received for %1.").arg(call.userId));
}

Response Scenario::SubmitFeedback(const Call& call) {
    if (IsBlank(call.Arg(QStringLiteral("feedbackText")))) {
        return Failed(call.operation, QStringLiteral("Please write your feedback first."));
    }
    return Text(call.operation, QStringLiteral("Thank you for your feedback."));
}

}  // namespace testservice
