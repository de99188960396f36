#pragma once

#include <QByteArray>
#include <QString>

#include "platform/soap/Node.h"

namespace soap {

inline constexpr char16_t kEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";

// Writes a SOAP 1.1 request envelope in UTF-8: soap:Header only when a header is given, then soap:Body
// holding `body`. Every element is written in its own namespace through a default-namespace declaration
// where the namespace changes (so the operation's wrapper and its children are qualified in the service
// namespace); a nil node as xsi:nil="true"; an absent child is simply not in the tree. Characters that
// XML 1.0 cannot carry (control characters other than tab, line feed and carriage return, lone
// surrogates, U+FFFE and U+FFFF) are written as U+FFFD, so the request is always well-formed.
QByteArray WriteEnvelope(const Node* header, const Node& body);

enum class ReadStatus {
    Ok,          // *bodyChild holds the element inside soap:Body
    Fault,       // the body holds a soap:Fault; *error is its faultstring
    Unreadable,  // *error says why (one of the messages below)
};

// Reads a SOAP 1.1 envelope in one streaming pass and returns the first element inside soap:Body as a
// Node tree (soap:Header is skipped). Never expands entities: a document type declaration is refused.
// A pass over the raw markup refuses what would make the reader's work or the tree unbounded (a document
// type declaration, too many attributes on one tag, too many namespaces in scope, too many nodes) before
// the reader starts.
// Messages in *error, besides a fault's own faultstring:
//   "The reply is too large."                            - more than `maxBytes`
//   "The reply could not be read: <detail>", detail one of
//       "it contains a document type declaration."
//       "it contains an entity reference."
//       "its elements are nested deeper than 64 levels." - the envelope counts as level 1
//       "it holds more than 1000000 elements and attributes."
//       "an element has more than 64 attributes."        - namespace declarations included
//       "it holds too many elements for its size (...)"  - its tree would take more than MemoryAllowance()
//       "it declares more than 64 namespaces in one scope."
//       "it is not a SOAP envelope."
//       "it is not a SOAP 1.1 envelope."               - an Envelope in another namespace
//       "the envelope has no body."
//       "the SOAP body is empty."
//       "<the XML parser's message> (line L, column C)" - malformed or truncated XML
//   "The service reported a fault without a message."    - a fault whose faultstring is empty
// `maxBytes` is the largest body taken: a reader off the main thread is handed the limit taken when its
// call started, since settings are read on the main thread only.
ReadStatus ReadEnvelope(const QByteArray& body, qint64 maxBytes, Node* bodyChild, QString* error);
// As above with MaxReplyBytes(), read now: on the main thread only.
ReadStatus ReadEnvelope(const QByteArray& body, Node* bodyChild, QString* error);

// The largest reply accepted, in bytes: device::Config key "soap-max-reply-bytes", built-in 32 MiB. Read
// on the main thread only.
qint64 MaxReplyBytes();

// How much memory a reply of that size may take once read (its tree), and once decoded (its tree and
// records together): eight times its size, and 16 MiB at least (so that a short list of lean records is
// never refused). Replies of many tiny elements are refused rather than let a few megabytes of markup take
// gigabytes.
qint64 MemoryAllowance(qint64 replyBytes);
// What a tree read from a reply takes, as the reader counts it against the allowance.
qint64 TreeBytes(const Node& node);

// The machinery's fixed messages, in one place (see Client.h for the full list callers may meet).
namespace messages {
QString TooLarge();
QString Unreadable(const QString& detail);
QString TimedOut();
QString HttpStatus(int code, const QString& reasonPhrase);
QString EmptyFault();
QString Redirected(int code);
QString TooDense();  // the detail of Unreadable() for a reply over its MemoryAllowance()
QString PlainHttpRefused();
}  // namespace messages

}  // namespace soap
