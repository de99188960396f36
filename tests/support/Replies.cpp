/*
 * Builds the SOAP body content of scripted replies by filling the test service's templates. A
 * record becomes result XML, and a list wraps each record in the element named after its template.
 * The common replies merge each test's fields over the defaults of a successful answer. Every
 * reply goes through ResultReply, TextReply or FailedReply into the templates functions, and
 * nothing here keeps state.
 */
#include "support/Replies.h"

namespace testsupport {

namespace tpl = testservice::templates;

namespace {
// The defaults under `fields`.
Fields With(Fields defaults, const Fields& fields) {
    for (auto it = fields.begin(); it != fields.end(); ++it) defaults.insert(it.key(), it.value());
    return defaults;
}
}  // namespace

QByteArray ResultReply(const QString& operation, const QString& resultXml) {
    return tpl::ResultBody(operation, resultXml);
}

QByteArray TextReply(const QString& operation, const QString& text) { return tpl::TextBody(operation, text); }

QByteArray FailedReply(const QString& operation, const QString& text) { return tpl::FailedBody(operation, text); }

QString Record(const QString& templateName, const Fields& fields) {
    return tpl::Record(templateName, tpl::ValuesOf(fields));
}

QString Wrap(const QString& element, const QString& content) { return tpl::Wrap(element, content); }

QByteArray RecordReply(const QString& operation, const QString& templateName, const Fields& fields) {
    return ResultReply(operation, Record(templateName, fields));
}

QString Records(const QString& templateName, const QList<Fields>& records) {
    QString element = templateName;
    // Strips the four-character extension, so "ItemRecord.xml" gives the element name
    // "ItemRecord".
    element.chop(QStringLiteral(".xml").size());
    QString list(QLatin1String(""));  // an empty list is an empty result, not a missing one
    // Records are joined in the given order, each wrapped on its own, so two orders give
    // <ItemRecord>…</ItemRecord><ItemRecord>…</ItemRecord>.
    for (const Fields& fields : records) list += Wrap(element, Record(templateName, fields));
    return list;
}

QByteArray RecordListReply(const QString& operation, const QString& templateName, const QList<Fields>& records) {
    return ResultReply(operation, Records(templateName, records));
}

QString SessionHeader(const QString& sessionId, const QString& ticket) {
    // The header record is what the sign-in replies below nest as their Header field, with session
    // S-1 and ticket T-1 unless others are given.
    return Record(QStringLiteral("ServiceSoapHeader.xml"), {{"SessionId", sessionId}, {"SessionTicket", ticket}});
}

QByteArray SignInReply(const QString& userId, const Fields& fields) {
    return RecordReply(QStringLiteral("SignIn"), QStringLiteral("UserRecord.xml"),
                       With({{"UserId", userId}, {"Header", SessionHeader()}, {"Success", true}}, fields));
}

QByteArray StepSignInReply(const QString& operation, const Fields& fields) {
    return RecordReply(operation, QStringLiteral("SignInReply.xml"),
                       With({{"Success", false}, {"Complete", false}, {"UsePassword", false}}, fields));
}

QString UserRecords(const QStringList& userIds) {
    QList<Fields> users;
    // Each id becomes a successful user record; an empty id list gives an empty, non-null result.
    for (const QString& id : userIds) users.append({{"UserId", id}, {"Success", true}});
    return Records(QStringLiteral("UserRecord.xml"), users);
}

QByteArray CompletedSignInReply(const QString& userId, const QString& operation) {
    // The user list holds only `userId`, and the header carries the default session and ticket.
    return StepSignInReply(operation, {{"StepToken", userId},
                                       {"Header", SessionHeader()},
                                       {"Users", UserRecords({userId})},
                                       {"Success", true},
                                       {"Complete", true}});
}

QByteArray OrderListReply(const QString& operation, const QList<Fields>& orders) {
    return RecordListReply(operation, QStringLiteral("ItemRecord.xml"), orders);
}

QByteArray WorkSummaryReply(const Fields& fields) {
    // Counts default to zero and both check flags to false, so WorkSummaryReply({{"NewCount", 2}})
    // reports two new orders and nothing else.
    return RecordReply(QStringLiteral("GetWorkSummary"), QStringLiteral("WorkSummary.xml"),
                       With({{"CheckedIn", false},
                             {"CheckedOut", false},
                             {"NewCount", 0},
                             {"Mode2Count", 0},
                             {"Mode4Count", 0},
                             {"Success", true},
                             {"Mode3Count", 0}},
                            fields));
}

QByteArray AppVersionReply(const QString& latest, const QString& minimum, const Fields& fields) {
    // The message names `latest`: latest "2.1" gives "Version 2.1 fixes photo upload.", and
    // `fields` can still replace any of the four defaults.
    return RecordReply(QStringLiteral("GetAppVersion"), QStringLiteral("AppVersionInfo.xml"),
                       With({{"LatestVersion", latest},
                             {"MinimumVersion", minimum},
                             {"DownloadUrl", "https://downloads.example/workorders"},
                             {"UpdateMessage", QStringLiteral("Version %1 fixes photo upload.").arg(latest)}},
                            fields));
}

}  // namespace testsupport
