#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace testservice {

// The namespace of the service's operations and records, as the published contract declares it.
inline constexpr char kServiceNamespace[] = "http://workorders.example/service/";

// The XML templates under :/templates/ (tools/test-service/templates), filled by placeholder substitution.
// The scenario builds every reply from them, and tests build their scripted replies from them too, so no
// envelope or record is written by hand twice.
//
// Placeholders: {{Name}} is replaced by the value, XML-escaped; {{&Name}} by XML as it stands. A line
// holding a placeholder without a value is left out, which is how absent elements stay absent.
namespace templates {

using Values = QHash<QString, QString>;

// A template's text; null (and a warning) when there is none.
QString Template(const QString& name);
// A record template's elements, in order.
QStringList Elements(const QString& name);
QString Fill(const QString& text, const Values& values);
// The template `name` (e.g. "ItemRecord.xml") filled with `values`.
QString Record(const QString& name, const Values& values);
// `<element>content</element>`.
QString Wrap(const QString& element, const QString& content);
// The values of a scenario object: strings as they stand ("-2d 09:30" is two days ago at 09:30, so that
// the data stays current), booleans as "true"/"false", numbers as integers.
Values ValuesOf(const QJsonObject& object);
QString DateTimeText(const QDateTime& time);
QString Bool(bool value);

// SOAP body contents (for TestService::Reply, or an envelope of a Response):
// <OpResponse><OpResult>result</OpResult></OpResponse>, the result as XML; a null result leaves
// <OpResult> out.
QByteArray ResultBody(const QString& operation, const QString& result);
// A text result, escaped.
QByteArray TextBody(const QString& operation, const QString& text);
// A text result carrying the service's failure marker.
QByteArray FailedBody(const QString& operation, const QString& text);

}  // namespace templates
}  // namespace testservice
