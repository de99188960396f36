/*
 * Shows an order's unit counts in a white, bordered three-row box, with a Record and a View button
 * below it. ViewDidLoad builds the labels and buttons, and ViewWillAppear fills them through
 * ShowCounts. Each tap works the counts out again with the static CountsFor, so it acts on the
 * order as it stands. Record pushes the repair screen for a repair order or the entry form while
 * units remain, and otherwise shows an alert. View pushes the list of recorded units.
 */
#include "acquisition/DAQSumViewController.h"

#include "acquisition/AcquisitionTexts.h"
#include "acquisition/UnitCounters.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Guarded.h"
#include "app/Navigation.h"
#include "app/StoryboardIds.h"
#include "platform/device/Bundle.h"
#include "platform/ui/Style.h"
#include "service/RememberedSignIn.h"
#include "service/ServiceValues.h"

namespace acquisition {

namespace {

using Texts = AcquisitionTexts::Summary;

// Each caption and number row is 44 points tall, so the three-row box is 132 points high.
constexpr double kRowHeight = 44;

ui::Label* AddLabel(ui::View* parent, double y, double x, double width, const QString& text) {
    auto* label = new ui::Label(QRectF(x, y, width, kRowHeight), parent);
    label->SetFont(ui::Style::Font(16));
    label->SetText(text);
    return label;
}

// The number sits at x 190 and is 95 wide, so it ends at 285, inside the 300-wide box and to the
// right of the 175-wide captions.
ui::Label* AddNumber(ui::View* parent, double y) {
    ui::Label* label = AddLabel(parent, y, 190, 95, QString());
    label->SetFont(ui::Style::Font(20, true));
    label->SetTextAlignment(ui::Label::Alignment::Right);
    return label;
}

ui::Button* AddButton(ui::View* parent, double y, const QString& title) {
    auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(20, y, 280, 40), parent);
    button->SetTitle(title, ui::Button::State::Normal);
    button->SetTitleColor(Qt::white, ui::Button::State::Normal);
    button->SetFont(ui::Style::Font(16));
    button->SetBackgroundImage(device::Bundle::Image(app::AppTexts::ButtonBackgroundImage()),
                               ui::Button::State::Normal);
    return button;
}

}  // namespace

DAQSumViewController::Counts DAQSumViewController::CountsFor(const service::ItemRecord& order) {
    Counts counts;
    // Lines that need no unit are not counted, as the entry form counts them: the summary never offers
    // a unit that the order does not have.
    counts.total = UnitCounters::TotalUnitCount(order);
    counts.recorded = int(order.Units.size());
    // With 5 units needed and 3 recorded this shows "2". With 3 needed and 4 recorded it shows the
    // RememberOffText text rather than a negative count.
    counts.recording = counts.recorded <= counts.total ? QString::number(counts.total - counts.recorded)
                                                       : service::RememberedSignIn::RememberOffText();
    counts.viewEnabled = counts.recorded >= 1;
    counts.totalsHidden = order.OrderType == service::OrderTypeRepair;
    // A non-repair order with 3 of 3 recorded gets false here, so Record shows the all-recorded
    // alert.
    counts.canRecord = counts.totalsHidden || counts.recorded < counts.total;
    return counts;
}

DAQSumViewController::DAQSumViewController(QObject* parent) : ui::ViewController(parent) {}

void DAQSumViewController::SetItem(std::shared_ptr<service::ItemRecord> order) { item_ = std::move(order); }

void DAQSumViewController::ViewDidLoad() {
    SetTitle(Texts::Title());
    // The back button pushed screens show has an empty title.
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
    ui::View* root = RootView();
    root->SetBackgroundColor(ui::Style::LightGrayColor().lighter(115));

    contentView_ = new ui::View(QRectF(10, 84, 300, 3 * kRowHeight), root);
    contentView_->SetBackgroundColor(Qt::white);
    contentView_->SetBorder(ui::Style::LightGrayColor(), 1, 8);
    contentView_->SetClipsToBounds(true);
    tipAllCount_ = AddLabel(contentView_, 0, 15, 175, Texts::AllCountCaption());
    lbItemCount_ = AddNumber(contentView_, 0);
    AddLabel(contentView_, kRowHeight, 15, 175, Texts::RecordedCaption());
    lbRecorded_ = AddNumber(contentView_, kRowHeight);
    tipRecording_ = AddLabel(contentView_, 2 * kRowHeight, 15, 175, Texts::RecordingCaption());
    lbRecording_ = AddNumber(contentView_, 2 * kRowHeight);

    // The box ends at 84 + 132 = 216, so Record sits at 240 and View at 294; each is 40 tall,
    // leaving 14 points between them.
    btRecord_ = AddButton(root, 84 + 3 * kRowHeight + 24, Texts::RecordButton());
    btView_ = AddButton(root, 84 + 3 * kRowHeight + 78, Texts::ViewButton());
    btView_->AddTouchUpInside(app::Guarded(this, [this] { OnViewTapped(); }));
    btRecord_->AddTouchUpInside(app::Guarded(this, [this] { OnRecordTapped(); }));
}

void DAQSumViewController::ViewWillAppear(bool animated) {
    ui::ViewController::ViewWillAppear(animated);
    ShowCounts();
}

void DAQSumViewController::ShowCounts() {
    // Labels exist only after ViewDidLoad; before that there is nothing to fill.
    if (!IsViewLoaded()) return;
    // Without an order every count is zero and View is disabled.
    const Counts counts = item_ ? CountsFor(*item_) : Counts();
    lbItemCount_->SetText(QString::number(counts.total));
    lbRecorded_->SetText(QString::number(counts.recorded));
    lbRecording_->SetText(counts.recording);
    btView_->SetEnabled(counts.viewEnabled);
    // A repair order hides the total and still-to-record rows, caption and number, and keeps only
    // the recorded row.
    for (ui::Label* label : {lbItemCount_.data(), tipAllCount_.data(), tipRecording_.data(), lbRecording_.data()}) {
        label->SetHidden(counts.totalsHidden);
    }
}

void DAQSumViewController::OnRecordTapped() {
    if (!item_ || !NavigationController()) return;
    // The counts are worked out again here rather than kept from ShowCounts, so units recorded
    // since the screen appeared are counted.
    const Counts counts = CountsFor(*item_);
    if (counts.totalsHidden) {
        app::PushRole<app::OrderScreen>(this, app::StoryboardIds::Repair(),
                                        [this](app::OrderScreen& repair) { repair.SetItem(item_); });
    } else if (counts.canRecord) {
        app::PushRole<app::UnitEntryScreen>(this, app::StoryboardIds::DAQMain(), [&](app::UnitEntryScreen& form) {
            form.SetItem(item_, true, counts.recorded);
        });
    } else {
        app::ShowMessage(app::CommonTexts::AlertTitle(), Texts::AllRecordedMessage(), app::CommonTexts::Ok());
    }
}

void DAQSumViewController::OnViewTapped() {
    if (!item_) return;
    app::PushRole<app::OrderScreen>(this, app::StoryboardIds::DAQRecorded(),
                                    [this](app::OrderScreen& list) { list.SetItem(item_); });
}

}  // namespace acquisition
