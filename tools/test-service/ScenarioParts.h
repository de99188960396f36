#pragma once
// What the scenario's source files share: status roles, small text helpers, and the request, element and
// order types. Not for use outside the test service.

#include <QList>
#include <QSet>
#include <QString>
#include <QTime>
#include <QXmlStreamReader>

#include "Scenario.h"
#include "Templates.h"

namespace testservice {
namespace scenario {

inline constexpr char16_t kEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";

// Status roles of scenario.json's "statuses" (their texts are the data's).
inline const QString kDispatched = QStringLiteral("dispatched");
inline const QString kAccepted = QStringLiteral("accepted");
inline const QString kInProgress = QStringLiteral("inProgress");
inline const QString kChangeRequested = QStringLiteral("changeRequested");
inline const QString kCompleted = QStringLiteral("completed");
inline const QString kReopened = QStringLiteral("reopened");
inline const QString kRefused = QStringLiteral("refused");
inline const QString kCancelled = QStringLiteral("cancelled");

// Which orders each list holds, by status.
inline const QSet<QString> kNewList{kDispatched};
inline const QSet<QString> kMode2List{kAccepted, kInProgress, kChangeRequested, kReopened};
inline const QSet<QString> kMode4List{kCompleted, kCancelled};

// Reached before sign-in: they never carry the header, or may come without one.
inline const QSet<QString> kWithoutHeader{QStringLiteral("SignIn"),           QStringLiteral("DeviceSignIn"),
                                          QStringLiteral("PasswordSignIn"),   QStringLiteral("Op04"),
                                          QStringLiteral("GetServiceMode"),   QStringLiteral("GetAppVersion"),
                                          QStringLiteral("ValidateIdentity"), QStringLiteral("ResetPassword")};

inline bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

inline QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }

using templates::Bool;
using templates::Wrap;
using Values = templates::Values;

}  // namespace scenario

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
        return scenario::Wrap(name, content);
    }

    // Reads the element the reader stands on (a start element) with everything in it.
    static bool Read(QXmlStreamReader& xml, Element* out) {
        out->name = xml.name().toString();
        const QStringView nil = xml.attributes().value(QString::fromUtf16(scenario::kXsiNamespace), QStringLiteral("nil"));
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
        if (out->nil || (!out->children.isEmpty() && scenario::IsBlank(text))) {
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
            xml.namespaceUri() != QStringView(scenario::kEnvelopeNamespace)) {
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

}  // namespace testservice
