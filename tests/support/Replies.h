#pragma once
// Scripted replies built from the test service's templates (tools/test-service/templates), so that no
// test writes an envelope or a record by hand. Each function returns the SOAP body content that
// TestService::Reply puts into an envelope:
//     Service().Reply("GetWorkSummary", WorkSummaryReply({{"NewCount", 2}, {"CheckedIn", true}}));
// Fields are given as in scenario.json: strings, numbers, booleans, and relative times ("-2d 09:30").
// A template element without a field is left out of the reply.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "Templates.h"

namespace testsupport {

using Fields = QJsonObject;
using testservice::kServiceNamespace;

// <OpResponse><OpResult>result</OpResult></OpResponse>, the result as XML; a null result: no <OpResult>.
QByteArray ResultReply(const QString& operation, const QString& resultXml);
// A plain text result (escaped), and one carrying the service's failure marker.
QByteArray TextReply(const QString& operation, const QString& text);
QByteArray FailedReply(const QString& operation, const QString& text);

// A record template ("ItemRecord.xml", "UnitRecord.xml", ...) filled with `fields`, and wrapped in an
// element (for list items: Wrap("ItemRecord", Record("ItemRecord.xml", ...))).
QString Record(const QString& templateName, const Fields& fields);
QString Wrap(const QString& element, const QString& content);
// A reply whose result is one record: ResultReply(operation, Record(templateName, fields)).
QByteArray RecordReply(const QString& operation, const QString& templateName, const Fields& fields);
// Records of one template, each wrapped in the element the template is named after ("ItemRecord.xml":
// <ItemRecord>), as a list result holds them; and a reply whose result is that list:
//     RecordListReply("ListNewOrders", "ItemRecord.xml", {{{"OrderId", "N-1"}}, {{"OrderId", "N-2"}}})
QString Records(const QString& templateName, const QList<Fields>& records);
QByteArray RecordListReply(const QString& operation, const QString& templateName, const QList<Fields>& records);

// The common replies, with the defaults a successful answer has; `fields` add to them or replace them.
// ServiceSoapHeader content.
QString SessionHeader(const QString& sessionId = QStringLiteral("S-1"), const QString& ticket = QStringLiteral("T-1"));
// SignIn: a successful user record for `userId` with a session header.
QByteArray SignInReply(const QString& userId, const Fields& fields = {});
// <UserRecord> items of successful users with these ids, for a sign-in reply's "Users".
QString UserRecords(const QStringList& userIds);
// DeviceSignIn / PasswordSignIn: Success, Complete and UsePassword false unless given.
QByteArray StepSignInReply(const QString& operation, const Fields& fields);
// A device sign-in of `userId` completed: the header, the user, Success and Complete true.
QByteArray CompletedSignInReply(const QString& userId, const QString& operation = QStringLiteral("DeviceSignIn"));
// An order list (ListNewOrders, ListOrdersMode2, ...): <ItemRecord> items filled from `orders`.
QByteArray OrderListReply(const QString& operation, const QList<Fields>& orders);
// GetWorkSummary: zero counts, not checked in or out, Success true.
QByteArray WorkSummaryReply(const Fields& fields = {});
// GetAppVersion: latest and minimum version, a download address and a message naming the latest.
QByteArray AppVersionReply(const QString& latest, const QString& minimum, const Fields& fields = {});

}  // namespace testsupport
