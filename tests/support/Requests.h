#pragma once
// Reading what the client sent: a recorded request's arguments by name, including the fields of a nested
// record ("unit/InnerCode") and repeated items ("unit/PartCodes/string"), the session header's fields,
// and waiting for requests of an operation.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "TestService.h"

class QXmlStreamReader;

namespace testsupport {

// One request of the client as the service received it, read by the local names of its elements (the
// namespace of the contract is left out). A path names elements from the operation's element down,
// joined by '/': "orderId", "unit/InnerCode", "location/Address".
class SentRequest {
public:
    explicit SentRequest(const testservice::Request& request);

    const testservice::Request& Raw() const { return request_; }
    QString Operation() const { return request_.operation; }
    // False (and the reason in Error()) when the body is not a SOAP envelope with an operation element.
    bool IsValid() const { return error_.isNull(); }
    QString Error() const { return error_; }

    // The text of the first element at `path`; nullopt when it is left out or sent as nil. An element
    // that holds elements gives its text without them (usually empty).
    std::optional<QString> Arg(const QString& path) const;
    // Whether an element is at `path` (nil included), and whether it is nil.
    bool Has(const QString& path) const;
    bool IsNil(const QString& path) const;
    // The texts of every element at `path`, in order: the repeated items of a list ("unit/PartCodes/string").
    QStringList Args(const QString& path) const;
    // The names of the elements directly under `path` (the operation's own arguments for an empty path).
    QStringList Names(const QString& path = QString()) const;
    // A field of the ServiceSoapHeader ("SessionId"); nullopt without a header or such field.
    std::optional<QString> HeaderField(const QString& name) const;

private:
    struct Node {
        QString name;
        QString text;
        bool nil = false;
        QList<Node> children;
    };
    static bool Read(QXmlStreamReader& xml, Node* out);
    QList<const Node*> Find(const QString& path) const;

    testservice::Request request_;
    Node body_;    // the operation's element
    Node header_;  // the ServiceSoapHeader, empty name when none
    QString error_;
};

// The requests of `operation` recorded so far, in order.
QList<SentRequest> Sent(const testservice::TestService& service, const QString& operation);
// The last request of `operation`; a test failure (and an invalid request) when there is none.
SentRequest LastSent(const testservice::TestService& service, const QString& operation);
// Runs the event loop until `count` requests of `operation` have come in; false (and a test failure)
// after the time-out.
bool WaitForRequests(const testservice::TestService& service, const QString& operation, int count = 1,
                     int timeoutMs = 10000);
// Runs the event loop until every call the client sent has been answered and its answer handled (and
// those that handling sent too); false (and a test failure) after the time-out.
bool WaitForAnswers(int timeoutMs = 10000);
// The same for every call but those `service` holds (TestService::Hold) until they are let go.
bool WaitForAnswers(const testservice::TestService& service, int timeoutMs = 10000);

}  // namespace testsupport
