// Sign-in: the three ways in, the session header, and the version check.
#include "ScenarioParts.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace testservice {

using namespace scenario;

// Scans the "users" array in order and returns the first entry whose UserId matches; an empty
// object means no such user, which callers test with isEmpty().
QJsonObject Scenario::FindUser(const QString& userId) const {
    for (const QJsonValue& user : data_.value(QStringLiteral("users")).toArray()) {
        if (user[QStringLiteral("UserId")].toString() == userId) return user.toObject();
    }
    return QJsonObject();
}

// The id joins the session counter with a random 32-bit value written as eight zero-padded hex
// digits, so counter 3 and value 0x1a2b give "S-3-00001a2b". The ticket is a random 64-bit value
// in unpadded hex. The pair is stored in sessions_ under the id, with the user, before the filled
// ServiceSoapHeader template is returned.
QString Scenario::IssueHeader(const QString& userId) {
    const QString id = QStringLiteral("S-%1-%2")
                           .arg(nextSession_++)
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString ticket = QString::number(QRandomGenerator::global()->generate64(), 16);
    sessions_.insert(id, {userId, ticket});
    return templates::Record(QStringLiteral("ServiceSoapHeader.xml"),
                  {{QStringLiteral("SessionId"), id}, {QStringLiteral("SessionTicket"), ticket}});
}

// Every field of the user's JSON entry becomes a placeholder value. With a null header the Header
// value is never set, so Fill drops each template line that uses it.
QString Scenario::UserContent(const QJsonObject& user, const QString& header) const {
    Values values = templates::ValuesOf(user);
    if (!header.isNull()) values.insert(QStringLiteral("Header"), header);
    values.insert(QStringLiteral("Success"), templates::Bool(true));
    return templates::Record(QStringLiteral("UserRecord.xml"), values);
}

// Starts from failure defaults (Success, Complete and UsePassword all false) and lets the caller's
// values override them, so each caller names only what differs. Any placeholder still without a
// value removes its line from the reply.
Response Scenario::SignInReply(const Call& call, const Values& values) const {
    Values all{{QStringLiteral("Success"), templates::Bool(false)},
               {QStringLiteral("Complete"), templates::Bool(false)},
               {QStringLiteral("UsePassword"), templates::Bool(false)}};
    for (auto it = values.begin(); it != values.end(); ++it) all.insert(it.key(), it.value());
    return Reply(call.operation, templates::Record(QStringLiteral("SignInReply.xml"), all));
}

// The user's id doubles as the step token. The header travels in the reply's own Header value,
// which is why the embedded user record is built without one.
Response Scenario::SignedIn(const Call& call, const QJsonObject& user) {
    const QString id = user.value(QStringLiteral("UserId")).toString();
    return SignInReply(call,
                       {{QStringLiteral("Success"), templates::Bool(true)},
                        {QStringLiteral("Complete"), templates::Bool(true)},
                        {QStringLiteral("StepToken"), id},
                        {QStringLiteral("Header"), IssueHeader(id)},
                        {QStringLiteral("Users"), templates::Wrap(QStringLiteral("UserRecord"), UserContent(user, QString()))}});
}

Response Scenario::SignIn(const Call& call) {
    const QString userId = call.Arg(QStringLiteral("userId"));
    const QJsonObject user = FindUser(userId);
    // An unknown user and a wrong password get the same message, in a failed UserRecord rather
    // than the SignInReply shape.
    if (user.isEmpty() || passwords_.value(userId) != call.Arg(QStringLiteral("password"))) {
        return Reply(call.operation,
                     templates::Record(QStringLiteral("UserRecord.xml"),
                            {{QStringLiteral("Message"), QStringLiteral("The user id or the password is wrong.")},
                             {QStringLiteral("Success"), templates::Bool(false)}}));
    }
    // On success the user record itself carries the freshly issued header.
    return Reply(call.operation, UserContent(user, IssueHeader(userId)));
}

Response Scenario::PasswordSignIn(const Call& call) {
    const QString userId = call.Arg(QStringLiteral("userId"));
    const QJsonObject user = FindUser(userId);
    // Same check as SignIn, but failures and success use the SignInReply shape shared with
    // DeviceSignIn.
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

    // ChildText is null only when chosenUserId is absent or nil, so those mean the first step; a
    // present but empty element is handled as a second step.
    if (chosen.isNull()) {  // the first step
        const QJsonObject user = FindUser(first);
        if (user.isEmpty())
            return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("There is no user %1.").arg(first)}});
        // Users not marked for device sign-in are sent to password sign-in, with UsePassword set
        // true.
        if (user.value(QStringLiteral("signIn")).toString() != QLatin1String("device")) {
            return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("Please sign in with your password.")},
                                      {QStringLiteral("UsePassword"), templates::Bool(true)}});
        }
        // Only accounts that resolve to a known user are offered and remembered. The choice is
        // keyed by firstValue and tied to this device, and it replaces any earlier pending choice
        // for the same value.
        PendingChoice choice{deviceId, {}};
        QString users;
        for (const QJsonValue& account : user.value(QStringLiteral("accounts")).toArray()) {
            const QJsonObject record = FindUser(account.toString());
            if (record.isEmpty()) continue;
            choice.accounts.append(account.toString());
            users += templates::Wrap(QStringLiteral("UserRecord"), UserContent(record, QString()));
        }
        pending_.insert(first, choice);
        // Success is true but Complete stays false, and firstValue is returned as the step token
        // the client sends back.
        return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("Choose the account to sign in with.")},
                                  {QStringLiteral("StepToken"), first},
                                  {QStringLiteral("Users"), users},
                                  {QStringLiteral("Success"), templates::Bool(true)}});
    }

    // The second step: the account chosen from those the first step offered on this device.
    const auto choice = pending_.constFind(first);
    // No pending entry means the first step never ran for this value or was already finished,
    // because a successful second step erases it.
    if (choice == pending_.constEnd()) {
        return SignInReply(
            call, {{QStringLiteral("Message"), QStringLiteral("This sign-in has run out. Please start again.")}});
    }
    if (choice->deviceId != deviceId) {
        return SignInReply(call, {{QStringLiteral("Message"),
                                   QStringLiteral("Please finish the sign-in on the device that began it.")}});
    }
    // The choice is trimmed before matching, and only accounts the first step offered are
    // accepted.
    const QString userId = chosen.trimmed();
    if (!choice->accounts.contains(userId)) {
        return SignInReply(call, {{QStringLiteral("Message"), QStringLiteral("Choose one of the offered accounts.")}});
    }
    // The entry is erased before signing in, so the same choice cannot complete a second time.
    pending_.erase(choice);
    return SignedIn(call, FindUser(userId));
}

Response Scenario::GetAppVersion(const Call& call) {
    const QJsonObject version = data_.value(QStringLiteral("version")).toObject();
    Values values = templates::ValuesOf(version);
    // Without updateRequired, the reply carries the version object's fields exactly as stored.
    if (options_.updateRequired) {
        values.insert(QStringLiteral("MinimumVersion"),
                      version.value(QStringLiteral("requiredMinimumVersion")).toString());
        values.insert(QStringLiteral("UpdateMessage"),
                      version.value(QStringLiteral("requiredUpdateMessage")).toString());
    }
    return Reply(call.operation, templates::Record(QStringLiteral("AppVersionInfo.xml"), values));
}

}  // namespace testservice
