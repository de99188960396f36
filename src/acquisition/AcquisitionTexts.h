#pragma once

#include <QCoreApplication>
#include <QString>

namespace acquisition {

// The fixed texts of the data-acquisition screens, one section per screen; texts several of them share
// sit at the top. Alert roles every screen shares are in app::CommonTexts.
struct AcquisitionTexts {
    Q_DECLARE_TR_FUNCTIONS(AcquisitionTexts)
public:
    // The button that opens the companion application (after a post, and on the list rows).
    static QString CompanionButton() { return tr("Open companion"); }
    // The title of the alert after a value handed back by the companion was sent.
    static QString ValueSentTitle() { return tr("Value sent"); }
    // The button that goes on to the next unit of the order.
    static QString NextUnitButton() { return tr("Next unit"); }
    // A value handed back for a unit the service has not told its key: it would reach no unit.
    static QString ValueWithoutKeyMessage() {
        return tr("The service has not said under which key it holds this unit, so the value cannot be sent for "
                  "it. Open the order again, then open the companion on this unit once more.");
    }

    // The summary's recorded units and the exchange lines: what their rows and companion buttons share.
    struct RecordLists {
        Q_DECLARE_TR_FUNCTIONS(RecordListTexts)
    public:
        // The captions of a unit's first code are app::AppTexts::UnitCaptions. Between a caption and its
        // value:
        static QString CaptionSeparator() { return tr(": "); }
        static QString ServerCodePrefix() { return tr("Work code "); }
        // The companion button's failure alert (its message is the failure's own).
        static QString CompanionErrorTitle() { return tr("Cannot open the companion"); }
        static QString RowGoneMessage() { return tr("This row is no longer in the list."); }
    };

    // The data-acquisition summary of an order.
    struct Summary {
        Q_DECLARE_TR_FUNCTIONS(SummaryTexts)
    public:
        static QString Title() { return tr("Units"); }
        static QString AllCountCaption() { return tr("Units in this order"); }
        static QString RecordedCaption() { return tr("Recorded"); }
        static QString RecordingCaption() { return tr("Still to record"); }
        static QString RecordButton() { return tr("Record a unit"); }
        static QString ViewButton() { return tr("Recorded units"); }
        static QString AllRecordedMessage() { return tr("Every unit of this order is recorded."); }
    };

    // The recorded units of an order.
    struct Recorded {
        Q_DECLARE_TR_FUNCTIONS(RecordedTexts)
    public:
        static QString CellId() { return QStringLiteral("RecordedUnitCell"); }
        static QString Title() { return tr("Recorded"); }
        static QString OuterCodePrefix() { return tr("Outdoor "); }
        // Between the fault part and the item part of a row's detail.
        static QString DetailSeparator() { return tr(" | "); }
    };

    // The lines of an exchange order.
    struct Exchange {
        Q_DECLARE_TR_FUNCTIONS(ExchangeTexts)
    public:
        static QString CellId() { return QStringLiteral("ExchangeLineCell"); }
        static QString Title() { return tr("Exchange"); }
        // The section title, followed by the number of lines.
        static QString HeaderText() { return tr("Lines: "); }
        // A row's title: the prefix, the line's number when there are several, then its title.
        static QString RowPrefix() { return tr("Line "); }
        // A row's detail: the prefix, then each recorded code.
        static QString DetailPrefix() { return tr("Recorded: "); }
        static QString SectionAPrefix() { return tr("Old "); }
        static QString ThirdCodePrefix() { return tr("Old outdoor "); }
        static QString IndoorPrefix() { return tr("New "); }
        static QString OutdoorPrefix() { return tr("New outdoor "); }
        static QString NotToRecordMessage() { return tr("This line needs no unit record."); }
    };

    // The entry form of one unit.
    struct Entry {
        Q_DECLARE_TR_FUNCTIONS(AcquisitionTexts::Entry)
    public:
        // The code rows' captions are app::AppTexts::UnitCaptions: the check before completion names
        // them too.
        static QString StandardCaption() { return tr("Indoor:"); }
        static QString CaptionSuffix() { return tr(":"); }
        static QString MaterialCaption(int field) {
            switch (field) {
                case 0: return tr("Switch");
                case 1: return tr("Bracket");
                case 2: return tr("Pipe");
                case 3: return tr("Holes");
                case 4: return tr("Air work");
                default: return tr("Remark");
            }
        }
        static QString HeaderText() { return tr("Unit record"); }
        // Unit {1} of {2}.
        static QString HeaderFormat() { return tr("Unit %1 of %2"); }
        // Over the two code sections of an exchange: the old unit's (section A), then the new unit's
        // (section B, under the old unit's box).
        static QString SectionATitle() { return tr("Codes of the old unit"); }
        static QString SectionATip() { return tr("Codes of the new unit"); }
        static QString PhotosLabel() { return tr("More photos"); }
        static QString MaterialsLabel() { return tr("Materials"); }
        static QString StandardLabel() { return tr("Indoor and outdoor"); }
        static QString SecondIndoorLabel() { return tr("2nd indoor"); }
        static QString SingleCodeLabel() { return tr("One code"); }
        static QString Option1Label() { return tr("Ceiling"); }
        static QString Option2Label() { return tr("Ducted"); }
        static QString NoOuterLabel() { return tr("No outdoor"); }
        static QString OuterOnlyLabel() { return tr("Outdoor only"); }
        // The title: the exchange line's kind or the order's type, then one of these; and the space
        // between the confirm text and the line's kind on the post button ("Confirm Installation").
        static QString ExchangeTitleSuffix() { return tr(": codes"); }
        static QString OrderTitleSuffix() { return tr(" unit"); }
        static QString ConfirmLineSeparator() { return tr(" "); }

        static QString PostButton() { return tr("Post"); }
        static QString PostingButton() { return tr("Posting..."); }
        static QString PostNewButton() { return tr("Post this unit"); }
        static QString PostingNewButton() { return tr("Posting the unit..."); }

        static QString MissingCodeAMessage() { return tr("Enter or scan the first code of the old unit."); }
        static QString MissingCodeBMessage() { return tr("Enter or scan the unit's first code."); }
        static QString CodePrefix() { return tr("The code "); }
        static QString DuplicateSuffix() { return tr(" appears more than once in this order."); }
        static QString LengthSuffix() { return tr(" does not have the length of a unit code."); }

        static QString PostFailedTitle() { return tr("Not posted"); }
        // "Unit {n} posted" over the more-units alert.
        static QString MoreUnitsTitlePrefix() { return tr("Unit "); }
        static QString MoreUnitsTitleSuffix() { return tr(" posted"); }
        static QString KeyedTitleSuffix() { return tr(" posted, code "); }
        static QString MoreUnitsMessage() { return tr("There are more units to record on this order."); }
        static QString StayButton() { return tr("Stay"); }
        static QString DoneTitle() { return tr("Unit posted"); }
        static QString KeyedDoneTitle() { return tr("Unit posted, code "); }
        static QString KeyedNoCodeTitle() { return tr("Unit posted without a code"); }
        static QString ValueSentReturnButton() { return tr("Back"); }
    };
};

}  // namespace acquisition
