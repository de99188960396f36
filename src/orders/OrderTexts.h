#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace orders {

// The fixed texts of the work-order screens, one section per screen; texts several screens share sit at
// the top. Alert roles every screen shares are in app::CommonTexts.
struct OrderTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderTexts)
public:
    // The refresh button of the order submenu and of the order detail.
    static QString RefreshTitle() { return tr("Refresh"); }

    // The main menu.
    struct MainMenu {
        Q_DECLARE_TR_FUNCTIONS(MainMenu)
    public:
        static QString CellId() { return QStringLiteral("MainMenuCell"); }

        static QString AttendanceTitle() { return tr("Attendance"); }
        static QString AttendanceSubtitle() { return tr("Check in and check out"); }
        static QString WorkOrdersTitle() { return tr("Work orders"); }

        // The attendance row's subtitle from today's summary (checked in and out: no text).
        static QString NotCheckedIn() { return tr("Not checked in today"); }
        static QString CheckedOutOnly() { return tr("Checked out, no check-in today"); }
        static QString CheckedInOnly() { return tr("Checked in, not yet checked out"); }

        // The work-orders row's subtitle: "<n> new, <m> in progress".
        static QString NewOrdersSuffix() { return tr(" new"); }
        static QString CountSeparator() { return tr(", "); }
        static QString List2Suffix() { return tr(" in progress"); }

        static QString NoSummary() { return tr("Today's attendance is still being loaded. Please try again in a moment."); }
        static QString ReturnFailedTitle() { return tr("Cannot return"); }
        static QString ReturnFailedMessage() { return tr("The application that opened this one could not be opened."); }
        static QString VersionFailedTitle() { return tr("Version check failed"); }
        static QString UpdateRequiredTitle() { return tr("Update required"); }
        static QString UpdateRequiredButton() { return tr("Update now"); }
        static QString UpdateOfferedTitle() { return tr("New version available"); }
        static QString UpdateOfferedCancel() { return tr("Later"); }
        static QString UpdateOfferedButton() { return tr("Update"); }

        // The header: "<name><suffix>", "<prefix><store>", then today's date.
        static QString NameSuffix() { return tr(", welcome"); }
        static QString StorePrefix() { return tr("Store: "); }
        // The date line: today in the first pattern, the weekday's name in the fixed culture, today in the
        // second pattern. Patterns are not translated: they are formats.
        static QString DateCulture() { return QStringLiteral("en_US"); }
        static QString DatePattern1() { return QStringLiteral("yyyy-MM-dd'  '"); }
        static QString DatePattern2() { return QStringLiteral("'  'HH:mm"); }

        // Bundle images.
        static QString AttendanceIcon() { return QStringLiteral("icon_attendance.png"); }
        static QString WorkOrdersIcon() { return QStringLiteral("icon_orders.png"); }
        static QString ProfileButtonImage() { return QStringLiteral("bar_profile.png"); }
        static QString ReturnButtonImage() { return QStringLiteral("bar_return.png"); }
        static QString ArrowImage() { return QStringLiteral("menu_arrow.png"); }
        static QString BandImage() { return QStringLiteral("menu_band.png"); }
        // The one-point line under menu rows; the order lists use it too.
        static QString LineImage() { return QStringLiteral("menu_line.png"); }
    };

    // The order submenu.
    struct Submenu {
        Q_DECLARE_TR_FUNCTIONS(Submenu)
    public:
        static QString CellId() { return QStringLiteral("OrderSubmenuCell"); }

        static QString NewOrdersTitle() { return tr("New orders"); }
        static QString List2Title() { return tr("Orders in progress"); }
        static QString List4Title() { return tr("Completed orders"); }
        static QString List2Icon() { return QStringLiteral("icon_list2.png"); }
        static QString List4Icon() { return QStringLiteral("icon_list4.png"); }

        static QString RefreshedMessage() { return tr("The order counts are up to date."); }
    };

    // The photo review.
    struct Review {
        Q_DECLARE_TR_FUNCTIONS(Review)
    public:
        static QString Title() { return tr("Photograph"); }
        static QString KeepButton() { return tr("Keep"); }
        static QString RetakeButton() { return tr("Take again"); }
        static QString ButtonImage() { return QStringLiteral("signin_button.png"); }
    };

    // The order detail page.
    struct Detail {
        Q_DECLARE_TR_FUNCTIONS(Detail)
    public:
        static QString InitialLoading() { return tr("Waiting for the order"); }
        static QString Loading() { return tr("Loading..."); }
        // After every caption.
        static QString CaptionSuffix() { return tr(":"); }
        // After the order number when the order belongs to another station's technicians.
        static QString OtherStationSuffix() { return tr(" (other station)"); }
        // The service's order caption carries the work description between these two markers.
        static QString CutOutOpen() { return QStringLiteral("]"); }
        static QString CutOutClose() { return QStringLiteral("["); }
        // A format, not translated.
        static QString DatePattern() { return QStringLiteral("yyyy-MM-dd HH:mm"); }
        static QString SingleLineCaption() { return tr("Item:"); }
        static QString NumberedLineCaption() { return tr("Item "); }
        static QString CountCaption() { return tr("Qty"); }
        static QString RefreshedMessage() { return tr("The order is up to date."); }
        // On the page when the load that was to show an action's outcome failed: the outcome was told.
        static QString NotUpdated() { return tr("Not updated: tap %1").arg(RefreshTitle()); }
        static QString LoadErrorTitle() { return tr("Cannot load"); }

        // Section titles 2 to 5; the first section is titled by the order number's caption.
        static QString CustomerSection() { return tr("Customer"); }
        static QString PurchaseSection() { return tr("Site & sale"); }
        static QString ProductSection() { return tr("Products"); }
        static QString InstallationSection() { return tr("Installation"); }

        // Field captions, short enough for the 70 points before the value.
        static QString WorkCaption() { return tr("Work"); }
        static QString ServiceCaption() { return tr("Service"); }
        static QString OrderCaption() { return tr("Order"); }
        static QString DispatchCaption() { return tr("Sent"); }
        static QString NameCaption() { return tr("Name"); }
        static QString PhoneCaption() { return tr("Phone"); }
        static QString OtherPhoneCaption() { return tr("Phone 2"); }
        static QString AddressCaption() { return tr("Address"); }
        static QString SaleUnitCaption() { return tr("Shop"); }
        static QString InvoiceCaption() { return tr("Invoice"); }
        static QString PurchaseCaption() { return tr("Bought"); }
        static QString ShippingCaption() { return tr("Shipped"); }
        static QString ProductCaption() { return tr("Product"); }
        static QString ModelCaption() { return tr("Model"); }
        static QString QuantityCaption() { return tr("Units"); }
        static QString OrderTimeCaption() { return tr("Ordered"); }
        static QString AirSwitchCaption() { return tr("Switch"); }
        static QString BracketCaption() { return tr("Bracket"); }
        static QString ExtendTubeCaption() { return tr("Tubing"); }
        static QString WallHoleCaption() { return tr("Holes"); }
        static QString AirWorkCaption() { return tr("Tasks"); }
        static QString RemarkCaption() { return tr("Remark"); }

        // A field whose element name holds this after its first character is dialled.
        static QString TelephoneMarker() { return QStringLiteral("phone"); }
        // Its alert and addresses: app::AppTexts::Phone, shared with the pending cards.
    };

    // The order detail's action bar and the checks before completion. The arrive button's title is
    // app::AppTexts::Location::ArriveTitle, shared with the location confirmation.
    struct Actions {
        Q_DECLARE_TR_FUNCTIONS(Actions)
    public:
        static QString Accept() { return tr("Accept"); }
        static QString Refuse() { return tr("Refuse"); }
        static QString Record() { return tr("Record"); }
        static QString Complete() { return tr("Complete"); }
        static QString Change() { return tr("Change"); }
        // Enabled, a button has app::AppTexts::ButtonBackgroundImage.
        static QString DisabledButtonImage() { return QStringLiteral("action_button_disabled.png"); }
        static QString DonePrefix() { return tr("\u2713 "); }

        static QString AcceptQuestion() { return tr("Accept this order?"); }
        // Said only when no screen showing the order is in sight when the accept is answered: otherwise the
        // list the order moves to tells it.
        static QString AcceptDone() { return tr("The order is accepted."); }
        static QString AlreadyArrived() { return tr("Your arrival at this order is already reported."); }
        static QString NotLoaded() { return tr("The order is not loaded yet. Please wait a moment."); }
        static QString Reporting() { return tr("Reporting..."); }
        static QString Reported() { return tr("Reported"); }
        static QString ArrivalDone() { return tr("Your arrival is reported."); }
        static QString CompleteQuestion() { return tr("Complete this order?"); }
        static QString ChoiceTitle() { return tr("Complete the order"); }
        static QString ChoiceMessage() { return tr("Complete with the customer's satisfaction code, or directly?"); }
        static QString CodedCompletion() { return tr("With code"); }
        static QString DirectCompletion() { return tr("Directly"); }
        // Also the coded completion's, once the technician has left its screen.
        static QString CompletionDone() { return tr("The order is completed."); }
        static QString CompletionStartFailed() { return tr("Cannot start the completion"); }
        // A coded completion that started after the technician left the order: the code screen needs it.
        static QString CompletionStartedLeft() {
            return tr("The completion has started and the customer has a satisfaction code. To enter it, open the "
                      "order again, tap %1 and choose %2: the customer gets no second code.")
                .arg(Complete(), CodedCompletion());
        }

        // The unit check before completion. Labels: caption, opening bracket, code, closing bracket; the
        // first two captions are the record lists' (app::AppTexts::UnitCaptions).
        static QString ThirdCodeCaption() { return tr("Outdoor unit["); }
        static QString OpenBracket() { return QStringLiteral("["); }
        static QString CloseBracket() { return QStringLiteral("]"); }
        static QString UnitsMissing() { return tr("Not every unit of this order is recorded yet."); }
        // What a unit lacks: its label, then the caption of the field or the photograph on the screen that
        // records it (a section code is one of the old unit's on the entry form).
        static QString CodeMissing() { return tr("%1: the code \u201c%2\u201d is missing."); }
        static QString SectionCodeMissing() { return tr("%1: the old unit's code \u201c%2\u201d is missing."); }
        static QString PhotoMissing() { return tr("%1: the photograph \u201c%2\u201d is missing."); }
        // The refusal's button that opens the repair record it names.
        static QString OpenRepairRecord() { return tr("Open record"); }
    };

    // A send button's caption while its request runs (change and completion screens).
    static QString SendingCaption() { return tr("Sending..."); }

    // The two order lists: the pending cards and the grouped lists by day.
    struct Lists {
        Q_DECLARE_TR_FUNCTIONS(Lists)
    public:
        static QString PendingCellId() { return QStringLiteral("MyPendingCell"); }
        static QString GroupedCellId() { return QStringLiteral("SubItemCell"); }

        static QString PendingMode1Title() { return tr("New orders"); }
        static QString PendingMode2Title() { return tr("To work on"); }
        static QString GroupedMode1Title() { return tr("New by day"); }
        static QString GroupedMode2Title() { return tr("In progress"); }
        // Mode 4 and any unknown mode, on both lists.
        static QString Mode4Title() { return tr("Completed"); }

        // The summary: "<prefix><total><suffix>", then one "<type prefix><count><count suffix>" per type.
        static QString TotalPrefix() { return tr("Total: "); }
        static QString TotalSuffix() { return tr(" orders"); }
        static QString TypeBPrefix() { return tr("Express "); }
        static QString TypeAPrefix() { return tr("Installation "); }
        static QString ExchangePrefix() { return tr("Exchange "); }
        static QString RepairPrefix() { return tr("Repair "); }
        static QString CountSuffix() { return QStringLiteral(""); }

        // The pending card.
        static QString NamePrefix() { return tr("Customer: "); }
        static QString PhonePrefix() { return tr("Tel: "); }
        static QString AddressPrefix() { return tr("Address: "); }
        static QString TimePrefix() { return tr("Appointment: "); }
        static QString OpenTitle() { return tr("Open order >"); }
        static QString AcceptTitle() { return tr("Accept"); }
        static QString RefuseTitle() { return tr("Refuse"); }

        // A grouped row without title: "<name><separator><phone>".
        static QString NamePhoneSeparator() { return tr("  "); }

        // Section titles and card times (eleven characters); a format, not translated.
        static QString DatePattern() { return QStringLiteral("MM-dd HH:mm"); }

        // Row icons by order type: express, installation, repair (grouped rows only), any other.
        static QString Icon1() { return QStringLiteral("row_icon_express.png"); }
        static QString Icon2() { return QStringLiteral("row_icon_install.png"); }
        static QString Icon3() { return QStringLiteral("row_icon_repair.png"); }
        static QString Icon4() { return QStringLiteral("row_icon_other.png"); }
    };

    // The refusal screen.
    struct Refuse {
        Q_DECLARE_TR_FUNCTIONS(Refuse)
    public:
        static QString Title() { return tr("Refuse"); }
        static QString Prompt() { return tr("Why do you refuse this order?"); }
        // The four reasons; the last one lets the technician type the reason. The titles open with wide
        // spaces that leave room for the check box; they are not part of the reason sent.
        static QString Reason1() { return tr("\u2003\u2003Customer cannot be reached"); }
        static QString Reason2() { return tr("\u2003\u2003Outside my service area"); }
        static QString Reason3() { return tr("\u2003\u2003Appointment time not possible"); }
        static QString Reason4() { return tr("\u2003\u2003Other reason (type it below)"); }
        static QString RemovedCharacter() { return QStringLiteral("\u2003"); }
        static QString SendTitle() { return tr("Refuse order"); }
        static QString NoReason() { return tr("Please choose or type a reason for refusing."); }
        static QString Done() { return tr("The order was refused."); }
        static QString UncheckedImage() { return QStringLiteral("check_off.png"); }
        static QString CheckedImage() { return QStringLiteral("check_on.png"); }
    };

    // The change-request screen.
    struct Change {
        Q_DECLARE_TR_FUNCTIONS(Change)
    public:
        static QString Title() { return tr("Change"); }
        static QString Tip() { return tr("Describe the change you need (time, address, product...)"); }
        static QString SendTitle() { return tr("Send request"); }
        static QString EmptyRequest() { return tr("Please describe the change you need."); }
        static QString Done() { return tr("Your change request was sent."); }
    };

    // The coded completion screen.
    struct Complete {
        Q_DECLARE_TR_FUNCTIONS(Complete)
    public:
        static QString Title() { return tr("Complete"); }
        static QString CodePlaceholder() { return tr("Customer's satisfaction code"); }
        static QString SendTitle() { return tr("Complete"); }
        static QString FailureTitle() { return tr("Completion failed"); }
        // The hint alert: "<lead><separator><hint><closing>".
        static QString HintTitle() { return tr("Completion"); }
        static QString LeadWithMessage() { return tr("The customer has been sent a satisfaction code."); }
        static QString LeadWithoutMessage() { return tr("Ask the customer for the satisfaction code."); }
        static QString HintSeparator() { return tr("\n"); }
        static QString HintClosing() { return tr("\nEnter the code below to complete the order."); }
    };

    // The repair record.
    struct Repair {
        Q_DECLARE_TR_FUNCTIONS(Repair)
    public:
        static QString Title() { return tr("Repair"); }

        // Field captions, in form order.
        static QString InnerCodeCaption() { return tr("Indoor code"); }
        static QString OuterCodeCaption() { return tr("Outdoor code"); }
        static QString TroubleCaption() { return tr("Fault"); }
        static QString ItemCaption() { return tr("Repaired item"); }
        static QString OldCodeCaption() { return tr("Old unit code"); }
        static QString NewCodeCaption() { return tr("New unit code"); }
        static QString OldCompressorCaption() { return tr("Old compressor"); }
        static QString NewCompressorCaption() { return tr("New compressor"); }
        static QString ItemCodeCaption() { return tr("Item code"); }
        static QString RemarkCaption() { return tr("Remark"); }
        static QString ChoosePlaceholder() { return tr("Tap to choose"); }
        static QString PickerDone() { return tr("Done"); }

        // The photo slots, in slot order.
        static QString PhotosCaption() { return tr("Photographs"); }
        static QStringList PhotoCaptions() {
            return {tr("Indoor unit"), tr("Outdoor unit"), tr("Repair 1"), tr("Repair 2"), tr("Other 1"), tr("Other 2")};
        }

        static QString PostButton() { return tr("Save repair record"); }
        static QString NoFaultMessage() { return tr("Please choose the fault."); }
        static QString NoItemMessage() { return tr("Please choose the repaired item."); }
        static QString SavedTitle() { return tr("Repair record saved"); }
        static QString FailedTitle() { return tr("Repair record not saved"); }
        static QString ButtonImage() { return QStringLiteral("signin_button.png"); }
    };
};


}  // namespace orders
