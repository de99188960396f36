/*
 * Fixed, user-facing texts for the account screens, grouped into one nested struct per screen.
 * Each struct has static functions that return a fresh QString. Functions built with tr() are
 * looked up in the nested struct's own translation context. Functions built with QStringLiteral
 * stay the same in every language. Several texts are pieces that the screens join with numbers,
 * paths or coordinates, so their leading and trailing spaces and newlines are part of the text.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

namespace account {

// The fixed texts of the account screens, one section per screen. Alert roles every screen shares are in
// app::CommonTexts.
struct AccountTexts {
    // Declares tr() for the outer struct only; each nested struct declares its own, because a
    // nested struct does not take this tr() with the outer context.
    Q_DECLARE_TR_FUNCTIONS(AccountTexts)
public:
    // The profile and its settings list.
    struct Profile {
        // The translation context is the string "ProfileTexts", not "Profile", so translations of
        // this section must be filed under that name.
        Q_DECLARE_TR_FUNCTIONS(ProfileTexts)
    public:
        static QString Title() { return tr("Profile"); }
        // Not passed through tr(), so the identifier reads the same whatever the language.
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

        // The confirmation that is paired with Op40Row.
        static QString Op40Done() { return tr("The request was sent."); }

        // "<first><megabytes><second><kilobytes><third>"
        static QString CacheSizeFirst() { return tr("Cached files take "); }
        // Example: 3 MB and 512 KB give "Cached files take 3 MB 512 KB. Delete them?"; the spaces
        // around the numbers come only from these pieces.
        static QString CacheSizeSecond() { return tr(" MB "); }
        static QString CacheSizeThird() { return tr(" KB. Delete them?"); }
        static QString CacheCleared() { return tr("The cached files were deleted."); }
        // Followed by the first path that stayed.
        static QString CacheNotCleared() { return tr("Some cached files could not be deleted: "); }

        // "<address><first><longitude><second><latitude><third>"
        static QString LocationTitle() { return tr("Current location"); }
        // The leading newlines put each coordinate on its own line under the address, as in
        // "<address>\nLongitude: 8.5\nLatitude: 47.3".
        static QString LocationFirst() { return tr("\nLongitude: "); }
        static QString LocationSecond() { return tr("\nLatitude: "); }
        // Built with QStringLiteral rather than tr(), so it never takes a translation.
        static QString LocationThird() { return QStringLiteral(""); }
    };

    // The password change and the password reset.
    struct Password {
        // Shared by ChangePassword and ResetPassword: both forms use these placeholders and this
        // blank-field message.
        Q_DECLARE_TR_FUNCTIONS(PasswordTexts)
    public:
        static QString FillInAll() { return tr("Please fill in every field."); }
        static QString ConfirmPlaceholder() { return tr("Repeat the new password"); }
        static QString NewPasswordPlaceholder() { return tr("New password"); }
    };

    struct ChangePassword {
        Q_DECLARE_TR_FUNCTIONS(ChangePasswordTexts)
    public:
        static QString Title() { return tr("Password"); }
        static QString UserIdPlaceholder() { return tr("User id"); }
        static QString OldPasswordPlaceholder() { return tr("Current password"); }
        static QString PostTitle() { return tr("Save"); }
        static QString CancelTitle() { return tr("Cancel"); }
        // Shown by the change form when the new password and its repetition differ exactly as
        // typed.
        static QString Mismatch() { return tr("The new password and its repetition are not the same."); }
        // Shown after a successful change, which also signs the user out.
        static QString Changed() { return tr("Your password was changed. Please sign in with the new password."); }
    };

    struct ValidateUser {
        Q_DECLARE_TR_FUNCTIONS(ValidateUserTexts)
    public:
        static QString Title() { return tr("Identity"); }
        static QString Hint() { return tr("Enter your details as your company recorded them."); }
        static QString UserIdPlaceholder() { return tr("User id"); }
        static QString UserNamePlaceholder() { return tr("Full name"); }
        static QString MobileNoPlaceholder() { return tr("Mobile number"); }
        static QString IdCardPlaceholder() { return tr("Identity card number"); }
        static QString PostTitle() { return tr("Confirm"); }
        static QString Validated() { return tr("Your identity was confirmed. Please choose a new password."); }
        // The confirmation came after the form was left: the new password is chosen from the form.
        static QString ValidatedAfterLeaving() {
            // Two literals that the compiler joins into one source text, so translators see a
            // single string.
            return tr("Your identity was confirmed, but its form was closed. Confirm it again there to choose a new "
                      "password.");
        }
    };

    struct ResetPassword {
        Q_DECLARE_TR_FUNCTIONS(ResetPasswordTexts)
    public:
        static QString Title() { return tr("Reset"); }
        static QString PostTitle() { return tr("Set password"); }
        // A separate text from ChangePassword::Mismatch, because the reset form compares trimmed
        // passwords.
        static QString Mismatch() { return tr("The two passwords are not the same."); }
        static QString Reset() { return tr("Your password was reset. Please sign in with the new password."); }
    };

    // The feedback form.
    struct Advice {
        Q_DECLARE_TR_FUNCTIONS(AdviceTexts)
    public:
        static QString Title() { return tr("Feedback"); }
        // The title of a button laid over the empty text view; tapping it hides the button and
        // starts typing.
        static QString Tip() { return tr("Tell us what works badly or what you miss. Tap here to write."); }
        static QString PhotoButton() { return tr("+ Photo"); }
        static QString SendTitle() { return tr("Send"); }
        // Set as the send button's title for its disabled state, so it shows while a feedback
        // request runs.
        static QString SendingTitle() { return tr("Sending..."); }
        static QString CancelTitle() { return tr("Cancel"); }
        // The title of the action sheet; its cancel button comes from app::CommonTexts.
        static QString SourceTitle() { return tr("Add a photograph"); }
        // The sheet's button index 0 opens the camera and index 1 (LibraryButton) opens the
        // pictures.
        static QString CameraButton() { return tr("Take a photograph"); }
        static QString LibraryButton() { return tr("Choose from the pictures"); }
        // Shown when the text is empty or holds only whitespace.
        static QString EnterFeedback() { return tr("Please write your feedback first."); }
        // Shown as the notice once the service accepts the feedback.
        static QString ThankYou() { return tr("Thank you for your feedback."); }
    };

    // The about screen: five rows, title and subtitle.
    struct About {
        Q_DECLARE_TR_FUNCTIONS(AboutTexts)
    public:
        static QString Title() { return tr("About"); }
        static QString CellId() { return QStringLiteral("AboutCell"); }
        static QString HotlineTitle() { return tr("Service hotline"); }
        static QString TrainingTitle() { return tr("Training"); }
        static QString ManualTitle() { return tr("Manual"); }
        static QString WebsiteTitle() { return tr("Website"); }
        static QString ComplaintsTitle() { return tr("Complaints"); }
        // What a row without a number or address of its own shows (one character).
        static QString ShortSubtitle() { return tr("-"); }
        static QString OpenAddressTitle() { return tr("Open the website?"); }
        static QString TelephoneTitle() { return tr("Contact us"); }
    };

    // The bar-code page.
    struct AppBarcode {
        Q_DECLARE_TR_FUNCTIONS(AppBarcodeTexts)
    public:
        static QString Title() { return tr("Download"); }
        // Shown in the two-line caption above the download address.
        static QString Caption() { return tr("Scan this code with a colleague's phone to download this client."); }
    };
};

}  // namespace account
