#pragma once

#include <QCoreApplication>
#include <QString>

namespace app {

// The alert texts every screen shares: one text per role, wherever the role appears.
struct CommonTexts {
    Q_DECLARE_TR_FUNCTIONS(CommonTexts)
public:
    static QString AlertTitle() { return tr("Attention"); }
    static QString NoticeTitle() { return tr("Notice"); }
    static QString SuccessTitle() { return tr("Done"); }
    static QString FailureTitle() { return tr("Failed"); }
    static QString Dismiss() { return tr("Close"); }
    static QString Ok() { return tr("OK"); }
    static QString Confirm() { return tr("Confirm"); }
    static QString Cancel() { return tr("Cancel"); }
    // A control tapped while its request, sent before, still runs: nothing is sent again.
    static QString StillSending() {
        return tr("This request is still being sent. Its answer will be shown as soon as it arrives.");
    }
};

}  // namespace app
