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

    // The summary's recorded units and the exchange lines: what their rows and companion buttons share.
    struct RecordLists {
        Q_DECLARE_TR_FUNCTIONS(RecordListTexts)
    public:
        // The two captions of a unit's first code: the unit's own (one code for the whole unit), and the
        // indoor unit's on split products recorded with separate codes.
        static QString FirstCodeCaption() { return tr("Unit"); }
        static QString SecondCodeCaption() { return tr("Indoor"); }
        // Between a caption and its value.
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
};

}  // namespace acquisition
