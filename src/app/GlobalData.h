#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

#include "app/RunningRequests.h"

namespace app {

// The few values screens hand to one another outside the navigation stack. Nothing here is saved; all
// of it starts anew with the process. Main thread only, except creation.
class GlobalData {
public:
    static GlobalData& Instance();

    QString UpdateMessage() const { return updateMessage_; }
    void SetUpdateMessage(const QString& value) { updateMessage_ = value; }
    QString UpdateUrl() const { return updateUrl_; }
    void SetUpdateUrl(const QString& value) { updateUrl_ = value; }
    QString ReturnUrl() const { return returnUrl_; }
    void SetReturnUrl(const QString& value) { returnUrl_ = value; }
    QString HandedInUserId() const { return handedInUserId_; }
    void SetHandedInUserId(const QString& value) { handedInUserId_ = value; }
    QString CompanionReturnScreen() const { return companionReturnScreen_; }
    void SetCompanionReturnScreen(const QString& value) { companionReturnScreen_ = value; }
    bool AltPostEnabled() const { return altPostEnabled_; }
    void SetAltPostEnabled(bool value) { altPostEnabled_ = value; }
    bool CompanionAppEnabled() const { return companionAppEnabled_; }
    void SetCompanionAppEnabled(bool value) { companionAppEnabled_ = value; }
    bool UpdateRequired() const { return updateRequired_; }
    void SetUpdateRequired(bool value) { updateRequired_ = value; }

    // The screen-height class: 480 -> 0, 568 -> 1, 667 -> 2, 736 -> 3, other heights above 667 -> 4.
    // Any other height leaves 5 ("not measured") and is measured again on the next call.
    int GetScreenClass();
    // Vertical offset of the order detail's controls: 0 on 480-point screens, else 88.
    int GetLayoutOffset();

    static QUrl GetCompanionDownloadUrl();

    // A coded completion whose code entry was never opened (the technician had left the order when it
    // started): what the entry needs, kept under the completion's intention (user and order). It is used
    // once, and dropped once no longer true (the entry opened, the order completed).
    struct StartedCompletion {
        QString message, hint, extra;
    };
    void KeepStartedCompletion(const Intention& completion, const StartedCompletion& started) {
        startedCompletions_.insert(completion, started);
    }
    std::optional<StartedCompletion> TakeStartedCompletion(const Intention& completion) {
        if (!startedCompletions_.contains(completion)) return std::nullopt;
        return startedCompletions_.take(completion);
    }

    // Back to the state of a new process; for tests only.
    void ResetForTesting() { *this = GlobalData(); }

private:
    GlobalData() = default;

    QString updateMessage_;
    QString updateUrl_;
    QString returnUrl_;
    QString handedInUserId_;
    QString companionReturnScreen_;
    bool altPostEnabled_ = false;
    bool companionAppEnabled_ = false;
    int screenClass_ = 5;
    bool updateRequired_ = false;
    QHash<Intention, StartedCompletion> startedCompletions_;
};

}  // namespace app
