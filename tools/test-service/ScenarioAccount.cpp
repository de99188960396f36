// The account: password change and reset, identity validation, requests and feedback.
#include "ScenarioParts.h"

namespace testservice {

using namespace scenario;

// Compares against the session user's entry in passwords_; the new password takes effect at once
// for later sign-ins, until Reset restores the file's password.
Response Scenario::ChangePassword(const Call& call) {
    if (passwords_.value(call.userId) != call.Arg(QStringLiteral("oldPassword"))) {
        return Failed(call.operation, QStringLiteral("The old password is wrong."));
    }
    const QString password = call.Arg(QStringLiteral("newPassword"));
    if (IsBlank(password)) return Failed(call.operation, QStringLiteral("The new password must not be empty."));
    passwords_.insert(call.userId, password);
    return Text(call.operation, QStringLiteral("Your password was changed. Please sign in with the new password."));
}

// All three details must equal the user's stored fields; only the arguments are trimmed, not the
// stored values. An unknown user id fails with the same text as a mismatch, so the reply does not
// say which was wrong.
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
    // Marks the user id for a later ResetPassword; validating again while marked changes nothing.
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
    // The mark is used up only on success, so a blank new password leaves it in place and the
    // client can retry without validating again.
    validated_.remove(userId);
    passwords_.insert(userId, password);
    return Text(call.operation, QStringLiteral("Your password was reset. Please sign in with the new password."));
}

// The userId argument must be the signed-in user's; the operation only answers with a text and
// changes no state.
Response Scenario::Op40(const Call& call) {
    if (call.Arg(QStringLiteral("userId")) != call.userId) {
        return Failed(call.operation, QStringLiteral("The user id is not the signed-in user's."));
    }
    return Text(call.operation, QStringLiteral("Request received for %1.").arg(call.userId));
}

// Feedback is checked only for being non-blank; the text is not kept.
Response Scenario::SubmitFeedback(const Call& call) {
    if (IsBlank(call.Arg(QStringLiteral("feedbackText")))) {
        return Failed(call.operation, QStringLiteral("Please write your feedback first."));
    }
    return Text(call.operation, QStringLiteral("Thank you for your feedback."));
}

}  // namespace testservice
