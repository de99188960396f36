#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/soap/Node.h"
#include "service/Records.h"

namespace service {

// The work-order service's namespace: every header, body and record element is in it.
const QString& ServiceNamespace();

// Records <-> elements of the contract. Each record has one table of its schema elements in schema
// order (name, kind, member for those that are fields); reading and writing walk that table.
namespace codec {

// Reads a record from its element (moved in: the element becomes the record's `Received`). Elements
// are found by name, in any order; a nil or unreadable value leaves the field at its empty value.
template <typename R>
R Read(soap::Node element);

// Writes a record as an element of that name. A record the client made writes its set fields (absent
// texts, dates, bytes, records and arrays left out; flags and numbers always) in schema order. A received
// record writes `Received` back child by child: elements that are no field, and fields whose value did
// not change, exactly as received; changed fields with their new value (left out when now absent); fields
// set now that did not arrive go in at their schema place.
template <typename R>
soap::Node Write(const R& record, const QString& elementName);

// The text of a named element of a received or built record: from the field when it is one (date-times
// as received while unchanged), else from `Received`. Null when absent or when the element is no text.
template <typename R>
QString FieldText(const R& record, const QString& elementName);

// The memory that reading a record (or an array of records) from this element would add to the
// element's own tree, for refusing a reply whose records would outgrow it (soap::MemoryAllowance).
template <typename R>
qint64 RecordBytes(const soap::Node& element);
template <typename R>
qint64 ArrayBytes(const soap::Node& wrapper);

// Array elements: a wrapper with one item element per entry, named after the item's record type.
// Nil items are skipped, except in arrays of texts, where they read as null texts.
template <typename R>
QList<R> ReadArray(soap::Node wrapper);
QStringList ReadStringArray(const soap::Node& wrapper);
template <typename R>
soap::Node WriteArray(const QList<R>& items, const QString& elementName);
// An array whose items may be missing; a missing item is written as a nil item element.
template <typename R>
soap::Node WriteArray(const QList<std::optional<R>>& items, const QString& elementName);

// Values as the contract writes them.
QString FormatBool(bool value);
QString FormatInt(int value);
QString FormatDouble(double value);          // C locale, shortest text that reads back exactly
QString FormatDateTime(const QDateTime& value);  // ISO 8601; null when invalid
// Values as the contract reads them; unreadable texts give the empty value.
bool ParseBool(QStringView text);
int ParseInt(QStringView text);
double ParseDouble(QStringView text);
QDateTime ParseDateTime(QStringView text);  // no zone: local time

}  // namespace codec
}  // namespace service
