#pragma once

#include <QCoreApplication>
#include <QString>

namespace account {

// The fixed texts of the account screens, one section per screen. Alert roles every screen shares are in
// app::CommonTexts.
struct AccountTexts {
    Q_DECLARE_TR_FUNCTIONS(AccountTexts)
public:
    // The profile and its settings list.
    struct Profile {
        Q_DECLARE_TR_FUNCTIONS(ProfileTexts)
    public:
        static QString Title() { return tr("Profile"); }
        static QString CellId() { return QStringLiteral("SettingsCell"); }

        // The labels' texts until a signed-in user fills them.
        static QString UserIdCaption() { return tr("User id"); }
        static QString UserNameCaption() { return tr("Name"); }
        static QString StoreNameCaption() { return tr("Store"); }
        // Before the version text.
        static QString VersionPrefix() { return tr("Version "); }

        // The settings rows, told apart by their titles.
        static QString SignOutRow() { return tr("Sign out"); }
        static QString ChangePasswordRow() { return tr("Change password"); }
        static QString AboutRow() { return tr("About"); }
        static QString BarcodeRow() { return tr("Download bar code"); }
        static QString FeedbackRow() { return tr("Feedback"); }
        static QString CacheRow() { return tr("Clear cached files"); }
        static QString Op40Row() { return tr("Send the test request"); }
        static QString LocationRow() { return tr("Current location"); }

        static QString Op40Done() { return tr("The request was sent."); }

        // "<first><megabytes><second><kilobytes><third>"
        static QString CacheSizeFirst() { return tr("Cached files take "); }
        static QString CacheSizeSecond() { return tr(" MB "); }
        static QString CacheSizeThird() { return tr(" KB. Delete them?"); }
        static QString CacheCleared() { return tr("The cached files were deleted."); }
        // Followed by the first path that stayed.
        static QString CacheNotCleared() { return tr("Some cached files could not be deleted: "); }

        // "<address><first><longitude><second><latitude><third>"
        static QString LocationTitle() { return tr("Current location"); }
        static QString LocationFirst() { return tr("\nLongitude: "); }
        static QString LocationSecond() { return tr("\nLatitude: "); }
        static QString LocationThird() { return QStringLiteral(""); }
    };
};

}  // namespace account
