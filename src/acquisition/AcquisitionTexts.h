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
};

}  // namespace acquisition
