#pragma once

#include <QCoreApplication>
#include <QString>

namespace app {

// The fixed texts of start-up, the URL hand-in, the sign-in screen, the location helper, unit photographs,
// and what the screen folders share: the telephone alert, unit captions, hand-offs and the button image.
struct AppTexts {
    Q_DECLARE_TR_FUNCTIONS(AppTexts)
public:
    static QString UrlRejectedTitle() { return tr("Not allowed"); }
    // Followed by the URL, '@' and the caller's identifier.
    static QString UrlRejectedText() { return tr("This application cannot be opened from there: "); }
    static QString NoReceiverText() { return tr("No screen is waiting for the value that was handed back."); }
    static QString IncompleteHandBackText() { return tr("The value handed back is incomplete."); }
    // The value the companion application hands back when it has none (compared ignoring case).
    static QString NoValueText() { return QStringLiteral("null"); }

    // A unit's photograph that is there but cannot be read: the post sends nothing. Followed by the
    // file's name and the reason.
    static QString UnreadablePhotoMessage() {
        return tr("A photograph of this unit cannot be read, so nothing was sent. Open it, take it again and "
                  "post once more.");
    }
    // The reason, after the name, when a photograph's place holds a folder or anything else but a file.
    static QString NotAFileReason() { return tr("this is not a file"); }

    // The sign-in screen. Its alerts' buttons and the notice title are the common ones (CommonTexts).
    struct SignIn {
        Q_DECLARE_TR_FUNCTIONS(SignInTexts)
    public:
        static QString Title() { return tr("Sign in"); }
        static QString UserPlaceholder() { return tr("User id"); }
        static QString PasswordPlaceholder() { return tr("Password"); }
        // When the service asks this account for its password.
        static QString RequiredPasswordPlaceholder() { return tr("Password of this account"); }
        static QString ChooseAccountPlaceholder() { return tr("Choose an account"); }
        // The remember-password toggle inside the password field (65 points wide): the password is
        // saved on this device, or not.
        static QString RememberOnTitle() { return tr("\u2713 Save"); }
        static QString RememberOffTitle() { return tr("Save"); }
        static QString SignInTitle() { return tr("Sign in"); }
        static QString SignInBusyTitle() { return tr("Signing in..."); }
        static QString ForgotPasswordTitle() { return tr("Forgot your password?"); }

        // The title of the input-check alerts and of failed replies.
        static QString ErrorTitle() { return tr("Cannot sign in"); }
        static QString UserIdRequired() { return tr("Please enter your user id."); }
        static QString PasswordSignInIncomplete() {
            return tr("This account signs in with its password: please enter the user id and the password.");
        }
        static QString UserIdAndPasswordRequired() { return tr("Please enter your user id and password."); }
        static QString StepMissing() { return tr("The account choice has expired. Please sign in again."); }
        static QString ChooseAccount() {
            return tr("Several accounts use this device. Choose yours under the user field, then sign in.");
        }
        static QString PasswordRequiredTitle() { return tr("Password required"); }
        // The credential store's own reasons go to the log, not to the technician.
        static QString PasswordNotKept() {
            return tr("You are signed in, but your password cannot be remembered on this computer. You will be "
                      "asked for it next time.");
        }
        static QString PasswordNotForgotten() {
            return tr("Your remembered password could not be removed from this computer.");
        }
        static QString UpdateTitle() { return tr("Update required"); }
        static QString UpdateButton() { return tr("Update"); }
    };

    // The location helper's notices and the location text.
    struct Location {
        Q_DECLARE_TR_FUNCTIONS(LocationTexts)
    public:
        static QString ServicesOffMessage() {
            return tr("Location services are turned off. Turn them on in the system settings so that your "
                      "position can be recorded.");
        }
        // The failure notice's message for the manager's error code: location unknown, denied, any other.
        static QString UnknownLocationMessage() {
            return tr("Your position cannot be determined just now. Please try again in a moment.");
        }
        static QString DeniedMessage() {
            return tr("This application may not use your position. Please allow it in the location settings.");
        }
        static QString FailedMessage() {
            return tr("Your position could not be obtained. Please check the location settings.");
        }
        // The failure notice's one button, which opens the location settings (three characters).
        static QString SettingsButton() { return tr("Set"); }
        // Between longitude and latitude when no address is known (one character).
        static QString CoordinateSeparator() { return tr(","); }
        // After the location text while a fix is pending: no address yet, or an address already shown.
        static QString LocatingSuffix() { return tr(" (locating\u2026)"); }
        static QString UpdatingSuffix() { return tr(" (updating\u2026)"); }

        // The location confirmation shared by the arrival report and attendance: its title, the
        // confirm button (index 1) and the locate-again button (index 2); the cancel button is the
        // common one, the message the current location text.
        static QString ConfirmTitle() { return tr("Confirm your location"); }
        // The arrive title: the confirm button, and the order detail's arrive button.
        static QString ArriveTitle() { return tr("On site"); }
        static QString LocateAgainButton() { return tr("Locate again"); }
    };

    // Closes each part of a composed row text: the exchange records' details and the attendance
    // report's "kind; title".
    static QString PartEnd() { return tr("; "); }

    // The telephone alert of the order screens (and its options on the about screen): call the
    // number or write it a message. The URL prefixes are schemes, not translated.
    struct Phone {
        Q_DECLARE_TR_FUNCTIONS(PhoneTexts)
    public:
        static QString Title() { return tr("Contact the customer"); }
        static QString CallOption() { return tr("Call"); }
        static QString MessageOption() { return tr("Send a text message"); }
        static QString CallUrlPrefix() { return QStringLiteral("tel:"); }
        static QString MessageUrlPrefix() { return QStringLiteral("sms:"); }
    };

    // How a recorded unit is named by its first code, on the recorded-unit and exchange lists and in the
    // check before completion: the unit's own caption (one code for the whole unit), and the indoor
    // unit's on split products recorded with separate codes.
    struct UnitCaptions {
        Q_DECLARE_TR_FUNCTIONS(UnitCaptionTexts)
    public:
        static QString FirstCodeCaption() { return tr("Unit"); }
        static QString SecondCodeCaption() { return tr("Indoor"); }
        // The entry form's code rows, each with its photograph below, as the check before completion
        // names them too: indoor, second indoor, outdoor (the fourth caption is kept for the row count of
        // the form, never shown); and the first row's on a unit recorded with one code.
        static QString EntryCodeCaption(int row) {
            switch (row) {
                case 0: return tr("Indoor");
                case 1: return tr("Indoor 2");
                case 2: return tr("Outdoor");
                default: return tr("Other");
            }
        }
        static QString EntrySingleCodeCaption() { return tr("Unit"); }
    };

    // What every screen that posts units says of them.
    struct UnitRecords {
        Q_DECLARE_TR_FUNCTIONS(UnitRecordTexts)
    public:
        // A unit the order holds without the key the service keeps it under.
        static QString WithoutKey() {
            return tr("This unit is recorded, but the service did not say under which key: posted again, it would "
                      "be recorded twice. Open the order again to edit it.");
        }
        // A post whose answer did not say whether the service recorded the unit, once the order was
        // looked at: it holds the unit; it does not; it could not be loaded.
        static QString FoundRecorded() {
            return tr("The service's answer did not say whether it recorded this unit. The order shows that it "
                      "did: the unit is recorded.");
        }
        static QString FoundNotRecorded() {
            return tr("The service's answer did not say whether it recorded this unit. The order shows that it "
                      "did not: send the unit again.");
        }
        // A post of a unit the service holds under its key, whose answer was kept silent: sent again, the
        // changes go to the same unit.
        static QString AnswerLost() {
            return tr("The service's answer was lost, so it is not known whether it took these changes. Send "
                      "them again: they go to the same unit.");
        }
        // Over an answer that leaves it unknown whether the service took a post.
        static QString UnknownTitle() { return tr("Recorded or not?"); }
        static QString NotChecked() {
            return tr("The service's answer did not say whether it recorded this unit, and the order could not "
                      "be loaded to find out. Sending the unit again first looks for it in the order, so that it "
                      "is not recorded twice.");
        }
    };

    // An address handed to another application of this computer that nothing took; the message shows
    // the address.
    struct HandOff {
        Q_DECLARE_TR_FUNCTIONS(HandOffTexts)
    public:
        static QString CannotOpenTitle() { return tr("Cannot open"); }
        static QString CannotOpenMessage(const QString& address) {
            return tr("Nothing on this computer can open this address:\n%1").arg(address);
        }
    };

    // The one background of the order screens' buttons: the order detail's enabled actions, the pending
    // cards' and the record lists' companion buttons.
    static QString ButtonBackgroundImage() { return QStringLiteral("action_button.png"); }

    // The command line.
    struct CommandLine {
        Q_DECLARE_TR_FUNCTIONS(CommandLineTexts)
    public:
        static QString Usage() {
            return tr("Usage: workorders [--SETTING=VALUE ...] [--open-url URL --source-app ID]\n\n"
                      "Starts the work-order client. With --open-url, hands the URL to the client that runs\n"
                      "already (or starts one with it), as the application ID would.\n\n"
                      "Settings (an option wins over its environment variable):\n");
        }
        // One setting: its key, what it is for, the values it takes (empty: any text), its built-in
        // value and its environment variable.
        static QString Setting(const QString& key, const QString& help, const QString& values, const QString& builtIn,
                               const QString& variable) {
            return tr("  --%1=VALUE\n      %2\n      values: %3\n      built-in: %4\n      environment: %5\n")
                .arg(key, help, values.isEmpty() ? tr("any text") : values, builtIn.isEmpty() ? tr("(empty)") : builtIn,
                     variable);
        }
        static QString UnknownOption(const QString& option) {
            return tr("workorders: unknown option \"%1\". Run \"workorders --help\" for the options and settings.\n")
                .arg(option);
        }
        static QString MissingValue(const QString& key) {
            return tr("workorders: the option \"--%1\" is missing its value. Run \"workorders --help\" for how to give "
                      "it and the values it takes.\n")
                .arg(key);
        }
        // A setting's value (from its option or its environment variable) that it cannot take.
        static QString RefusedValue(const QString& key, const QString& value, const QString& values,
                                    const QString& variable) {
            return tr("workorders: the setting %1 cannot be \"%2\"; it takes %3 (set by --%1=VALUE or %4).\n")
                .arg(key, value, values, variable);
        }
        static QString ServiceAddress(const QString& url) { return tr("Using the work-order service at %1").arg(url); }
        static QString HandInRefused() { return tr("workorders: the running client did not take the URL.\n"); }
    };
};

}  // namespace app
