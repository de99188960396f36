#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace acquisition {

// The data-acquisition summary of an order: how many units it needs, how many are recorded and how many
// are still to record; one button records the next unit, another lists the recorded ones. A repair order
// shows only its recorded count and records through the repair screen.
class DAQSumViewController : public ui::ViewController, public app::OrderScreen {
    Q_OBJECT
public:
    // What the summary shows for an order.
    struct Counts {
        int total = 0;
        int recorded = 0;
        QString recording;         // still to record, or the over-recorded mark
        bool canRecord = false;    // a unit is still to record (repair orders always can)
        bool viewEnabled = false;  // at least one unit is recorded
        bool totalsHidden = false; // a repair order
    };
    static Counts CountsFor(const service::ItemRecord& order);

    explicit DAQSumViewController(QObject* parent = nullptr);

    void SetItem(std::shared_ptr<service::ItemRecord> order) override;
    std::shared_ptr<service::ItemRecord> Item() const { return item_; }

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;

    ui::Button* RecordButton() const { return btRecord_; }
    ui::Button* ViewButton() const { return btView_; }
    ui::Label* ItemCountLabel() const { return lbItemCount_; }
    ui::Label* RecordedLabel() const { return lbRecorded_; }
    ui::Label* RecordingLabel() const { return lbRecording_; }

private:
    void ShowCounts();
    void OnRecordTapped();
    void OnViewTapped();

    std::shared_ptr<service::ItemRecord> item_;
    QPointer<ui::View> contentView_;
    QPointer<ui::Button> btRecord_;
    QPointer<ui::Button> btView_;
    QPointer<ui::Label> lbItemCount_;
    QPointer<ui::Label> lbRecorded_;
    QPointer<ui::Label> lbRecording_;
    QPointer<ui::Label> tipAllCount_;
    QPointer<ui::Label> tipRecording_;
};

}  // namespace acquisition
