/*
 * Parses each request the test service recorded into a small element tree keyed by local names, so
 * tests look up arguments and session-header fields by slash-separated paths. The constructor
 * walks the SOAP envelope once, keeping the ServiceSoapHeader and the first element of the Body.
 * Find then descends the tree one name at a time, and Arg, Args, Has, IsNil and Names read from
 * its matches. The free functions fetch recorded requests from the service, or pump the event loop
 * until requests arrive or running calls are answered.
 */
#include "support/Requests.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <functional>

#include "service/ServiceManager.h"
#include "support/Pump.h"

namespace testsupport {

namespace {
constexpr char16_t kEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";
constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";
}  // namespace

// Reads the element the reader stands on, recursing into children until its end element. Text is
// collected only while no child has appeared, and is dropped once one has, so a parent's text ends
// up empty. The nil flag comes from the xsi:nil attribute, set for "true" or "1".
bool SentRequest::Read(QXmlStreamReader& xml, Node* out) {
    out->name = xml.name().toString();
    const QStringView nil = xml.attributes().value(QString::fromUtf16(kXsiNamespace), QStringLiteral("nil"));
    out->nil = nil == u"true" || nil == u"1";
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            Node child;
            if (!Read(xml, &child)) return false;
            out->children.append(std::move(child));
        } else if (token == QXmlStreamReader::Characters && out->children.isEmpty()) {
            out->text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    if (!out->children.isEmpty()) out->text.clear();
    return !xml.hasError();
}

SentRequest::SentRequest(const testservice::Request& request) : request_(request) {
    QXmlStreamReader xml(request.body);
    // The first element must be an Envelope in the SOAP envelope namespace; anything else leaves
    // the request invalid with no tree.
    if (!xml.readNextStartElement() || xml.name() != u"Envelope" ||
        xml.namespaceUri() != QStringView(kEnvelopeNamespace)) {
        error_ = QStringLiteral("not a SOAP envelope");
        return;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Header") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"ServiceSoapHeader" && Read(xml, &header_)) continue;
                xml.skipCurrentElement();
            }
        } else if (xml.name() == u"Body") {
            // Only the first element under Body is read, as the operation, and parsing stops
            // there; on success error_ stays null, which is what IsValid checks.
            if (!xml.readNextStartElement() || !Read(xml, &body_)) error_ = QStringLiteral("no operation element");
            return;
        } else {
            xml.skipCurrentElement();
        }
    }
    // Reached when the envelope ends without a Body: the reader's error if parsing failed,
    // otherwise "no body".
    error_ = xml.hasError() ? xml.errorString() : QStringLiteral("no body");
}

QList<const SentRequest::Node*> SentRequest::Find(const QString& path) const {
    // Matching starts at the operation element, and each path segment replaces the set with all
    // children of that name. So "unit/PartCodes/string" collects every string item under every
    // PartCodes, and an empty path returns the operation element itself.
    QList<const Node*> found{&body_};
    if (!IsValid()) return {};
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QList<const Node*> next;
        for (const Node* node : found) {
            for (const Node& child : node->children) {
                if (child.name == name) next.append(&child);
            }
        }
        found = next;
    }
    return found;
}

std::optional<QString> SentRequest::Arg(const QString& path) const {
    const QList<const Node*> found = Find(path);
    if (found.isEmpty() || found.first()->nil) return std::nullopt;
    return found.first()->text;
}

bool SentRequest::Has(const QString& path) const { return !Find(path).isEmpty(); }

bool SentRequest::IsNil(const QString& path) const {
    const QList<const Node*> found = Find(path);
    return !found.isEmpty() && found.first()->nil;
}

QStringList SentRequest::Args(const QString& path) const {
    QStringList texts;
    for (const Node* node : Find(path)) texts.append(node->text);
    return texts;
}

QStringList SentRequest::Names(const QString& path) const {
    QStringList names;
    const QList<const Node*> found = Find(path);
    if (!found.isEmpty()) {
        for (const Node& child : found.first()->children) names.append(child.name);
    }
    return names;
}

std::optional<QString> SentRequest::HeaderField(const QString& name) const {
    for (const Node& child : header_.children) {
        if (child.name == name && !child.nil) return child.text;
    }
    return std::nullopt;
}

QList<SentRequest> Sent(const testservice::TestService& service, const QString& operation) {
    QList<SentRequest> sent;
    for (const testservice::Request& request : service.RequestsFor(operation)) sent.append(SentRequest(request));
    return sent;
}

SentRequest LastSent(const testservice::TestService& service, const QString& operation) {
    const QList<testservice::Request> requests = service.RequestsFor(operation);
    if (requests.isEmpty()) {
        // A default Request has an empty body, so the returned SentRequest is invalid and every
        // lookup on it finds nothing.
        ADD_FAILURE() << "no " << operation.toStdString() << " request was sent";
        return SentRequest(testservice::Request());
    }
    return SentRequest(requests.last());
}

bool WaitForRequests(const testservice::TestService& service, const QString& operation, int count, int timeoutMs) {
    // PumpUntil gets a label such as "1 GetWorkSummary request(s)" for its failure message.
    return PumpUntil([&] { return service.RequestsFor(operation).size() >= count; },
                     QStringLiteral("%1 %2 request(s)").arg(count).arg(operation), timeoutMs);
}

namespace {

bool WaitForAnswersBut(const std::function<int()>& held, int timeoutMs) {
    // Finishes once the running calls drop to the held count, so calls the service holds do not
    // count as unanswered; without a service, every call must finish.
    const bool answered = PumpUntil([&] { return service::ServiceManager::Instance().CallsRunning() <= held(); },
                                    QStringLiteral("the answers to every call sent"), timeoutMs);
    PumpEvents();  // what handling them posted
    return answered;
}

}  // namespace

bool WaitForAnswers(int timeoutMs) {
    return WaitForAnswersBut([] { return 0; }, timeoutMs);
}

bool WaitForAnswers(const testservice::TestService& service, int timeoutMs) {
    return WaitForAnswersBut([&] { return service.HeldCalls(); }, timeoutMs);
}

}  // namespace testsupport
