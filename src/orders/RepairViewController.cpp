/*
 * Edits one unit of a repair order. The form holds ten code rows (two filled by a barcode scanner,
 * two filled by multi-level pick lists), six photo slots and a post button. SetItem chooses
 * between a blank new unit and a copy of an existing one, and FillForm copies that copy into the
 * fields once, after the view first appears. PostRepair collects the fields into unit_, checks
 * them, gathers the photos, registers the post intention and locks the form. It then sends, or
 * first looks up whether an earlier save already reached the service. Replies pass through
 * app::Outcome and PostLookup; a save is written back into the order with KeepSavedUnit, and the
 * screen pops to the install detail.
 */
#include "orders/RepairViewController.h"

#include <QImage>
#include <algorithm>

#include "app/AppTexts.h"
#include "app/BarCodeInput.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/PhotoFiles.h"
#include "app/PostLookup.h"
#include "app/StoryboardIds.h"
#include "app/UnitPhotoSlots.h"
#include "orders/OrderTexts.h"
#include "platform/device/Bundle.h"
#include "platform/device/Screen.h"
#include "platform/media/BarcodeScanner.h"
#include "platform/ui/Label.h"
#include "platform/ui/Style.h"
#include "platform/ui/Toolbar.h"
#include "service/ServiceManager.h"
#include "service/ServiceTexts.h"

namespace orders {

namespace {

using Texts = OrderTexts::Repair;

// Whitespace-only text counts as blank.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A save's outcome, told even when the technician has left the screen meanwhile.
void TellSave(bool ok, const QString& message) {
    // A successful save shows only the title, with an empty message.
    if (ok) return app::ShowMessage(Texts::SavedTitle(), QStringLiteral(""), app::CommonTexts::Ok());
    app::ShowMessage(Texts::FailedTitle(), message, app::CommonTexts::Dismiss());
}

// The layout below the navigation bar, for a 320-point-wide screen. The post button sits at the bottom;
// on a 480-point screen it moves to y 444.
constexpr double kBarBottom = 64;
constexpr double kPostHeight = 36;
// 444 is 480 minus the 36-point button height: on that screen the button ends at the bottom edge,
// without the 8-point margin PostTop leaves.
constexpr double kSmallScreenPostTop = 444;
// Row tops are 6 + row × 36; row 9 starts at 330, and the codes block is 10 × 36 + 8 = 368 tall.
constexpr double kRowPitch = 36;
constexpr double kFieldHeight = 30;
constexpr double kFieldLeft = 110;
// Fields start at 110, so a full field ends at 292, leaving 8 points inside the 300-wide block.
constexpr double kFullFieldWidth = 182;
// Wide enough to show a 22-character code whole at the smallest readable size, beside a square scan
// button.
constexpr double kScanFieldWidth = 148;
// The scan button spans 262 to 292, ending where a full field ends; a 148-wide scan field ends at
// 258, leaving a 4-point gap.
constexpr double kScanButtonSize = 30;
constexpr int kFormRows = 10;
// Slot columns start at 12, 108 and 204, and the third ends at 288. Rows start at 32 and 144, and
// each caption sits 86 points below its slot's top.
constexpr double kPhotoSize = 84;
constexpr double kPhotoPitch = 96;
constexpr double kPhotoRowPitch = 112;
// Tall rows leave room for the wrapping labels that ViewForRow builds.
constexpr double kPickerRowHeight = 60;

// Example: on a 568-point-high screen the post button's top is 568 − 36 − 8 = 524.
double PostTop() { return device::Screen::MainBounds().height() - kPostHeight - 8; }

// The photo-path field of each slot, in slot order.
constexpr std::array<QString service::UnitRecord::*, app::PhotoFiles::kSlotCount> kPhotoPaths = {
    &service::UnitRecord::PhotoPath1, &service::UnitRecord::PhotoPath2, &service::UnitRecord::PhotoPath3,
    &service::UnitRecord::PhotoPath4, &service::UnitRecord::PhotoPath5, &service::UnitRecord::PhotoPath6};

// A picker field takes no typing or pasting: only its picker fills it.
class CombTextDelegate : public app::CommonFiles::TextFieldDele {
public:
    // Refusing every change blocks typing, pasting and deleting alike.
    bool ShouldChangeCharacters(ui::TextField* /*field*/, ui::TextRange /*range*/, const QString& /*text*/) override {
        return false;
    }
};

}  // namespace

// ---- RepairPickViewModel ----

RepairPickViewModel::RepairPickViewModel(std::shared_ptr<service::PickListModel> model) : model_(std::move(model)) {}

// One column per level: a MaxLevel of 2 gives three columns.
int RepairPickViewModel::NumberOfComponents(ui::PickerView* /*picker*/) { return model_->MaxLevel() + 1; }

int RepairPickViewModel::RowsInComponent(ui::PickerView* /*picker*/, int component) {
    return model_->GetCount(component);
}

// Each row gets a new label with unlimited lines; a row the model lacks shows an empty label.
ui::View* RepairPickViewModel::ViewForRow(ui::PickerView* /*picker*/, int row, int component) {
    auto* label = new ui::Label;
    label->SetLines(0);
    label->SetFont(ui::Style::Font(15));
    label->SetTextAlignment(ui::Label::Alignment::Center);
    const std::optional<service::PickListItem> item = model_->GetItem(component, row);
    label->SetText(item ? item->Name : QString());
    return label;
}

// Rows in deeper columns depend on the selection above, so each deeper column is reloaded and its
// current row is written back to the model. A negative row is clamped to 0. Picking in column 0 of
// a three-level list reloads columns 1 and 2.
void RepairPickViewModel::Selected(ui::PickerView* picker, int row, int component) {
    model_->SelectRow(component, row);
    for (int deeper = component + 1; deeper <= model_->MaxLevel(); ++deeper) {
        picker->ReloadComponent(deeper);
        model_->SelectRow(deeper, std::max(0, picker->SelectedRowInComponent(deeper)));
    }
}

double RepairPickViewModel::RowHeightForComponent(ui::PickerView* /*picker*/, int /*component*/) {
    return kPickerRowHeight;
}

// ---- RepairViewController ----

RepairViewController::RepairViewController(QObject* parent) : ui::ViewController(parent) {}

RepairViewController::~RepairViewController() = default;

// Starts a new unit: a blank record, index -1, and a post that appends.
void RepairViewController::SetItem(std::shared_ptr<service::ItemRecord> order) {
    item_ = std::move(order);
    unit_ = service::UnitRecord();
    unitIndex_ = -1;
    isNewUnit_ = true;
}

void RepairViewController::SetItem(std::shared_ptr<service::ItemRecord> order, int unitIndex) {
    // A null order or an out-of-range index falls back to a new unit; for example, index 3 in an
    // order with 3 units.
    if (!order || unitIndex < 0 || unitIndex >= order->Units.size()) {
        SetItem(std::move(order));
        return;
    }
    item_ = std::move(order);
    // Edits go to this copy; the order's unit changes only in KeepSavedUnit.
    unit_ = item_->Units.at(unitIndex);
    unitIndex_ = unitIndex;
    isNewUnit_ = false;
}

// Ignored until BuildForm has created the slots.
void RepairViewController::SetPhoto(int slot, const QString& path) {
    if (photoSlots_) photoSlots_->SetPhoto(slot, path);
}

ui::Button* RepairViewController::PhotoButton(int slot) const {
    return photoSlots_ ? photoSlots_->Button(slot) : nullptr;
}

void RepairViewController::ViewDidLoad() {
    SetTitle(Texts::Title());
    BuildForm();
    SetupScanner();
    LoadPickLists();
    WireTextDelegates();
    btPost_->AddTouchUpInside(app::Guarded(this, [this] { PostRepair(); }));
    // Screen class 0 moves the post button to y 444, and ShowPostState leaves its enabled state
    // alone there.
    if (app::GlobalData::Instance().GetScreenClass() == 0) {
        QRectF frame = btPost_->Frame();
        frame.moveTop(kSmallScreenPostTop);
        btPost_->SetFrame(frame);
    }
    // A save of this unit from another screen, started or ended, shows here too.
    ShowPostState();
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this, [this] { ShowPostState(); });
    // The content ends at y 648 (photos top 388 plus a 260-point block), inside the 800 points
    // given.
    scrollView_->SetContentSize(QSizeF(320, 800));
}

void RepairViewController::BuildForm() {
    ui::View* view = RootView();
    app::CommonFiles::AddBackgroundImage(view);
    const double postTop = PostTop();
    // The scroll view fills the space from the bar's bottom to 6 points above the post button.
    scrollView_ = new ui::ScrollView(QRectF(0, kBarBottom, 320, postTop - kBarBottom - 6), view);

    // The codes block.
    // Blocks go in through AddSubview, which puts them into the scrolling content.
    view1_ = new ui::View(QRectF(10, 10, 300, kFormRows * kRowPitch + 8));
    scrollView_->AddSubview(view1_);
    view1_->SetBackgroundColor(Qt::white);
    textInnerBarcode_ = AddRow(view1_, 0, Texts::InnerCodeCaption(), kScanFieldWidth);
    textOutterBarcode_ = AddRow(view1_, 1, Texts::OuterCodeCaption(), kScanFieldWidth);
    troubleCodes_.field = AddRow(view1_, 2, Texts::TroubleCaption(), kFullFieldWidth);
    itemCodes_.field = AddRow(view1_, 3, Texts::ItemCaption(), kFullFieldWidth);
    textOldCode_ = AddRow(view1_, 4, Texts::OldCodeCaption(), kFullFieldWidth);
    textNewCode_ = AddRow(view1_, 5, Texts::NewCodeCaption(), kFullFieldWidth);
    textOldCompressorCode_ = AddRow(view1_, 6, Texts::OldCompressorCaption(), kFullFieldWidth);
    textNewCompressorCode_ = AddRow(view1_, 7, Texts::NewCompressorCaption(), kFullFieldWidth);
    textItemCode_ = AddRow(view1_, 8, Texts::ItemCodeCaption(), kFullFieldWidth);
    textRemark_ = AddRow(view1_, 9, Texts::RemarkCaption(), kFullFieldWidth);
    // Only the two picker fields get the choose placeholder.
    for (ui::TextField* field : {troubleCodes_.field.data(), itemCodes_.field.data()}) {
        field->SetPlaceholder(Texts::ChoosePlaceholder());
    }
    const double scanLeft = kFieldLeft + kFullFieldWidth - kScanButtonSize;
    btScan1_ = new ui::Button(QRectF(scanLeft, 6, kScanButtonSize, kFieldHeight), view1_);
    btScan2_ = new ui::Button(QRectF(scanLeft, 6 + kRowPitch, kScanButtonSize, kFieldHeight), view1_);
    // The icon is wider than the square button: shown whole in its proportions, not stretched.
    for (ui::Button* scan : {btScan1_.data(), btScan2_.data()}) {
        scan->SetImage(device::Bundle::Image(app::BarCodeInput::ScanIconImage()), ui::Button::State::Normal);
    }

    // The photographs block: two rows of three slots, each captioned below.
    const double photosTop = view1_->Frame().bottom() + 10;
    view2_ = new ui::View(QRectF(10, photosTop, 300, 32 + 2 * kPhotoRowPitch + 4));
    scrollView_->AddSubview(view2_);
    view2_->SetBackgroundColor(Qt::white);
    auto* photosCaption = new ui::Label(QRectF(8, 4, 284, 24), view2_);
    photosCaption->SetText(Texts::PhotosCaption());
    photosCaption->SetFontSize(14, true);
    // The slots reach unit_ only through these callbacks: one collects the fields, and the others
    // read and write a slot's photo path.
    photoSlots_ = new app::UnitPhotoSlots(
        this, [this] { CollectFields(); }, [this](int slot) { return GetPhotoPath(slot); },
        [this](int slot, const QString& path) { SetPhotoPath(slot, path); });
    const QStringList captions = Texts::PhotoCaptions();
    for (int slot = 0; slot < app::PhotoFiles::kSlotCount; ++slot) {
        // slot % 3 picks the column and slot / 3 picks the row, so slot 4 sits at left 108, top
        // 144.
        const double left = 12 + (slot % 3) * kPhotoPitch;
        const double top = 32 + (slot / 3) * kPhotoRowPitch;
        auto* button = new ui::Button(QRectF(left, top, kPhotoSize, kPhotoSize), view2_);
        app::CommonFiles::AddGrayBorder(button);
        photoSlots_->SetButton(slot, button);
        auto* caption = new ui::Label(QRectF(left - 6, top + kPhotoSize + 2, kPhotoSize + 12, 20), view2_);
        // value gives an empty caption when the list holds fewer than six.
        caption->SetText(captions.value(slot));
        caption->SetFontSize(12);
        caption->SetTextAlignment(ui::Label::Alignment::Center);
    }
    for (ui::View* block : {view1_.data(), view2_.data()}) {
        app::CommonFiles::AddGrayBorder(block);
        block->SetClipsToBounds(true);
    }

    // The post button is a child of the root view, not of a scroll block, so SetFormLocked's loop
    // never touches it; ShowPostState sets its state instead.
    btPost_ = new ui::Button(QRectF(20, postTop, 280, kPostHeight), view);
    btPost_->SetTitle(Texts::PostButton(), ui::Button::State::Normal);
    btPost_->SetBackgroundImage(device::Bundle::Image(Texts::ButtonImage()), ui::Button::State::Normal);
}

ui::TextField* RepairViewController::AddRow(ui::View* block, int row, const QString& caption, double fieldWidth) {
    const double top = 6 + row * kRowPitch;
    auto* label = new ui::Label(QRectF(8, top, kFieldLeft - 10, kFieldHeight), block);
    label->SetText(caption);
    label->SetFontSize(12);
    auto* field = new ui::TextField(QRectF(kFieldLeft, top, fieldWidth, kFieldHeight), block);
    field->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    field->SetFontSize(13);
    return field;
}

void RepairViewController::SetupScanner() {
    scanner_ = app::BarCodeInput::CreateScanner(this);
    // The button and field pointers are captured per call, so each scan button fills its own
    // field.
    const auto wire = [this](ui::Button* button, ui::TextField* field) {
        button->AddTouchUpInside(app::Guarded(this, [this, button, field] {
            app::BarCodeInput::ScanCode(this, scanner_, button, field, app::BarCodeInput::RescanQuestion());
        }));
    };
    wire(btScan1_, textInnerBarcode_);
    wire(btScan2_, textOutterBarcode_);
}

void RepairViewController::LoadPickLists() {
    // The models exist before AttachPicker, which shares them with the pickers' view models.
    itemCodes_.model = std::make_shared<service::PickListModel>();
    troubleCodes_.model = std::make_shared<service::PickListModel>();
    AttachPicker(troubleCodes_);
    AttachPicker(itemCodes_);
    // A cached list answers before the call returns.
    service::ServiceManager& service = service::ServiceManager::Instance();
    service.GetItemCodes(false, app::Guarded(this, [this](bool ok, const QString& message, const auto& list) {
                             OnCodeList(itemCodes_, ok, message, list);
                         }));
    service.GetTroubleCodes(false, app::Guarded(this, [this](bool ok, const QString& message, const auto& list) {
                                OnCodeList(troubleCodes_, ok, message, list);
                            }));
}

// The delegate set here is replaced by CombTextDelegate in WireTextDelegates, which ViewDidLoad
// runs after LoadPickLists.
void RepairViewController::AttachPicker(CodePicker& picker) {
    picker.field->SetDelegate(std::make_unique<app::CommonFiles::TextFieldDele>());
    picker.picker = new ui::PickerView(QRectF(0, 0, ui::PickerView::kDefaultWidth, ui::PickerView::kDefaultHeight));
    picker.picker->SetBackgroundColor(Qt::white);
    picker.picker->SetModel(std::make_shared<RepairPickViewModel>(picker.model));
    picker.field->SetInputView(picker.picker);

    const double width = RootView()->Frame().width();
    auto* toolbar = new ui::Toolbar(QRectF(0, 0, width, 30));
    // Points at a member of this controller, so it stays valid for as long as the Done button's
    // handler can run.
    CodePicker* which = &picker;
    picker.done = new ui::BarButtonItem(Texts::PickerDone(), ui::BarButtonItem::Style::Done,
                                        app::Guarded(this, [this, which] { OnPickerDone(*which); }), this);
    // The flexible space pushes Done to the right edge.
    toolbar->SetItems({ui::BarButtonItem::FlexibleSpace(), picker.done});
    picker.field->SetInputAccessoryView(toolbar);
}

void RepairViewController::OnPickerDone(CodePicker& picker) {
    picker.field->ResignFirstResponder();
    // The shown name goes into the text and the code into the accessibility hint; CollectFields
    // reads the hint.
    if (const std::optional<Choice> choice = ChoiceOnDone(*picker.model)) {
        picker.field->SetText(choice->text);
        picker.field->SetAccessibilityHint(choice->code);
    }
}

std::optional<RepairViewController::Choice> RepairViewController::ChoiceOnDone(const service::PickListModel& model) {
    const std::optional<service::PickListItem> item = model.GetLastSelectedItem();
    // The placeholder row or an empty selection gives no choice, and the field keeps its content.
    if (!item || item->Name == service::ServiceTexts::PlaceholderName()) return std::nullopt;
    Choice choice{item->Name, item->Code};
    // A blank name at level 2 or deeper shows its parent's name, while the code stays the deeper
    // item's. Example: a blank level-2 item shows the level-1 name.
    if (IsBlank(item->Name) && item->Level >= 2) {
        if (const std::optional<service::PickListItem> above = model.GetSelectedItem(item->Level - 1)) {
            choice.text = above->Name;
        }
    }
    return choice;
}

std::optional<QString> RepairViewController::SelectStoredCode(service::PickListModel& model, const QString& code) {
    const std::optional<service::PickListItem> item = model.SelectByCode(code);
    if (!item) return std::nullopt;
    // Here a blank name at level 1 or deeper borrows the name one level above.
    if (IsBlank(item->Name) && item->Level >= 1) {
        if (const std::optional<service::PickListItem> above = model.GetSelectedItem(item->Level - 1)) {
            return above->Name;
        }
    }
    return item->Name;
}

void RepairViewController::OnCodeList(CodePicker& picker, bool ok, const QString& message,
                                      const std::shared_ptr<const service::PickListModel>& list) {
    if (!list) {
        // The picker keeps its placeholder; one notice is enough when both lists fail.
        if (!ok && !listFailureShown_) {
            listFailureShown_ = true;
            app::ShowMessage(app::CommonTexts::FailureTitle(), message);
        }
        return;
    }
    // Copied into the screen's own model, which the picker fields already share.
    picker.model->CopyFrom(*list);
    // A new model shows every column of the list, not only the first.
    picker.picker->SetModel(std::make_shared<RepairPickViewModel>(picker.model));
    SyncPicker(picker);
}

void RepairViewController::SyncPicker(CodePicker& picker) {
    const QString code = picker.field->AccessibilityHint();
    // A blank code, or a list with a single level, leaves the field as it is.
    if (IsBlank(code) || picker.model->MaxLevel() < 1) return;
    const std::optional<QString> text = SelectStoredCode(*picker.model, code);
    if (!text) {
        // A code the list does not hold is shown as it is, and kept.
        picker.field->SetText(code);
        return;
    }
    picker.field->SetText(*text);
    // Every column shows its new list before its row is marked.
    picker.picker->ReloadAllComponents();
    for (int level = 0; level <= picker.model->MaxLevel(); ++level) {
        const int count = picker.model->GetCount(level);
        // The stored row is clamped to the column's last row, and empty columns are skipped.
        if (count > 0) picker.picker->SelectRow(std::min(picker.model->GetSelectedRow(level), count - 1), level, true);
    }
}

void RepairViewController::WireTextDelegates() {
    app::CommonFiles::SetTextDelegates(view1_);
    app::CommonFiles::SetTextDelegates(view2_);
    app::BarCodeInput::Wire(textInnerBarcode_);
    app::BarCodeInput::Wire(textOutterBarcode_);
    // Replaces the delegate from AttachPicker, so the picker fields cannot be typed into.
    itemCodes_.field->SetDelegate(std::make_unique<CombTextDelegate>());
    troubleCodes_.field->SetDelegate(std::make_unique<CombTextDelegate>());
}

void RepairViewController::ViewDidAppear(bool animated) {
    ui::ViewController::ViewDidAppear(animated);
    // formFilled_ limits this to the first appearance, so edits survive the screen appearing
    // again.
    FillForm();
}

// The base handler is not called, so this screen releases nothing on a memory warning.
void RepairViewController::DidReceiveMemoryWarning() {}

void RepairViewController::FillForm() {
    if (isNewUnit_ || formFilled_) return;
    textInnerBarcode_->SetText(unit_.InnerCode);
    textOutterBarcode_->SetText(unit_.OuterCode);
    textOldCode_->SetText(unit_.OldCode);
    textNewCode_->SetText(unit_.NewCode);
    textItemCode_->SetText(unit_.ItemCode);
    textRemark_->SetText(unit_.Remark);
    textOldCompressorCode_->SetText(unit_.OldCompressorCode);
    textNewCompressorCode_->SetText(unit_.NewCompressorCode);
    // The stored codes go into the hints; SyncPicker turns them into names. If a list is not
    // loaded yet, OnCodeList syncs it once it arrives.
    itemCodes_.field->SetAccessibilityHint(unit_.ItemText);
    troubleCodes_.field->SetAccessibilityHint(unit_.TroubleText);
    SyncPicker(itemCodes_);
    SyncPicker(troubleCodes_);
    photoSlots_->ShowStoredPhotos(QImage());
    formFilled_ = true;
}

void RepairViewController::CollectFields() {
    // The barcodes are kept untrimmed, unlike the other codes; the two pick fields give their
    // codes from the hints.
    unit_.InnerCode = textInnerBarcode_->Text();
    unit_.OuterCode = textOutterBarcode_->Text();
    unit_.TroubleText = troubleCodes_.field->AccessibilityHint();
    unit_.ItemText = itemCodes_.field->AccessibilityHint();
    unit_.OldCode = textOldCode_->Text().trimmed();
    unit_.NewCode = textNewCode_->Text().trimmed();
    unit_.OldCompressorCode = textOldCompressorCode_->Text().trimmed();
    unit_.NewCompressorCode = textNewCompressorCode_->Text().trimmed();
    unit_.ItemCode = textItemCode_->Text().trimmed();
    unit_.Remark = textRemark_->Text().trimmed();
}

QString RepairViewController::GetPhotoPath(int slot) const {
    // A slot out of range reads as an empty path.
    return app::PhotoFiles::IsSlot(slot) ? unit_.*kPhotoPaths[slot] : QString();
}

void RepairViewController::SetPhotoPath(int slot, const QString& path) {
    if (app::PhotoFiles::IsSlot(slot)) unit_.*kPhotoPaths[slot] = path;
}

void RepairViewController::PostRepair() {
    // A unit in the order is there because the service has it: without its key, posted as new it would be
    // recorded twice.
    if (!isNewUnit_ && IsBlank(unit_.ServerKey)) {
        app::ShowMessage(app::CommonTexts::AlertTitle(), app::AppTexts::UnitRecords::WithoutKey(), app::CommonTexts::Ok());
        return;
    }
    // Holds the barcodes from before CollectFields, so a refused post can put them back into
    // unit_.
    service::UnitRecord snapshot;
    snapshot.InnerCode = unit_.InnerCode;
    snapshot.OuterCode = unit_.OuterCode;
    CollectFields();
    if (IsBlank(unit_.TroubleText)) {
        app::ShowMessage(app::CommonTexts::AlertTitle(), Texts::NoFaultMessage(), app::CommonTexts::Ok());
        RestoreCodes(snapshot);
        return;
    }
    if (IsBlank(unit_.ItemText)) {
        app::ShowMessage(app::CommonTexts::AlertTitle(), Texts::NoItemMessage(), app::CommonTexts::Ok());
        RestoreCodes(snapshot);
        return;
    }
    QStringList paths;
    for (int slot = 0; slot < app::PhotoFiles::kSlotCount; ++slot) paths.append(GetPhotoPath(slot));
    QString unreadable;
    // Gives nullopt when a photo cannot be read, with the reason in unreadable.
    const std::optional<QList<service::ImageAttachment>> photos = app::PhotoFiles::CollectPhotos(paths, &unreadable);
    if (!photos) {
        TellSave(false, unreadable);
        // Unlocks the form and restores the barcodes, as a failed reply would.
        OnPostReply(false, unreadable, snapshot);
        return;
    }
    // The save under way, from this screen or one opened on the unit again, answers first: a second tap
    // (the button stays enabled on a 480-point screen) sends nothing.
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(PostIntention());
    if (!mark) {
        RestoreCodes(snapshot);
        return;
    }
    // Locked once the post is sure to go: one refused before sending took no photograph's place.
    SetFormLocked(true);
    // Position -1 means append. The save carries its own copies of the order, unit and snapshot,
    // so its replies do not depend on the screen.
    const SentSave save{item_, isNewUnit_ ? -1 : unitIndex_, unit_, snapshot};
    // An earlier save of this unit left it unknown whether the service has it: the order tells first.
    if (IsBlank(unit_.ServerKey) && app::PostLookup::IsUnknown(mark->Of())) {
        LookUpSave(this, save, std::move(mark), *photos);
        return;
    }
    SendSave(std::move(mark), save, *photos);
}

void RepairViewController::SendSave(app::RequestMark mark, const SentSave& save,
                                    const QList<service::ImageAttachment>& photos) {
    // Saved as new, the unit may be on the service after an answer that does not say so.
    const auto unknown = [unit = save.unit](bool ok, const QString& message) {
        return app::PostLookup::LeavesUnknown(unit, ok, message);
    };
    // The outcome is told even when the technician has left the screen meanwhile; a saved unit still
    // joins the order the lists count from.
    auto reply = app::Outcome(
        this,
        [unknown](bool ok, const QString& message) {
            if (!unknown(ok, message)) TellSave(ok, message);
        },
        [this, save, unknown](bool ok, const QString& message) {
            if (unknown(ok, message)) return LookUpSave(this, save, nullptr);
            OnPostReply(ok, message, save.snapshot);
        },
        [save, unknown](bool ok, const QString& message) {
            if (unknown(ok, message)) return LookUpSave(nullptr, save, nullptr);
            if (ok) KeepSavedUnit(save.order.get(), save.position, save.unit, message);
        });
    // The QPointer is null by the time the answer comes if the screen is gone, and OnSilentAnswer
    // checks it.
    const auto silent = [screen = QPointer<RepairViewController>(this), save] { OnSilentAnswer(screen, save); };
    service::ServiceManager::Instance().SubmitUnitRecord(
        save.order ? save.order->OrderId : QString(), save.unit, photos,
        app::Ending(std::move(mark), app::PostLookup::OrWhenDropped(std::move(reply), silent)));
}

void RepairViewController::OnSilentAnswer(QPointer<RepairViewController> screen, const SentSave& save) {
    // Without a key, only a lookup can tell whether the unit was saved.
    if (IsBlank(save.unit.ServerKey)) return LookUpSave(screen, save, nullptr);
    // A unit saved under its key goes to the same unit when it is sent again.
    app::PostLookup::TellAnswerLost();
    if (screen) screen->Unlock(save.snapshot);
}

void RepairViewController::LookUpSave(QPointer<RepairViewController> screen, const SentSave& save,
                                      app::RequestMark mark,
                                      const std::optional<QList<service::ImageAttachment>>& photos) {
    app::PostLookup::Then then;
    then.recorded = [screen, save](const service::UnitRecord& served) {
        // A blank key becomes a null QString, so KeepSavedUnit leaves the unit's key unset.
        const QString key = IsBlank(served.ServerKey) ? QString() : served.ServerKey;
        app::ShowMessage(Texts::SavedTitle(), app::AppTexts::UnitRecords::FoundRecorded(), app::CommonTexts::Ok());
        // The screen stores the unit itself when it is still there; otherwise the order is updated
        // directly.
        if (screen) return screen->OnSaved(key);
        KeepSavedUnit(save.order.get(), save.position, save.unit, key);
    };
    // A resend is offered only with a live screen and photos; the calls from SendSave's replies
    // pass none.
    if (screen && photos) {
        then.send = [screen, save, photos = *photos](app::RequestMark again) {
            if (screen) screen->SendSave(std::move(again), save, photos);
        };
    }
    then.notRecordedTitle = Texts::FailedTitle();
    then.unlock = [screen, snapshot = save.snapshot] {
        if (screen) screen->Unlock(snapshot);
    };
    // A record matches only while the order is still set and IsServedAs accepts it.
    const auto matches = [order = save.order, unit = save.unit](const service::UnitRecord& served) {
        return order && IsServedAs(*order, unit, served);
    };
    const QString orderId = save.order ? save.order->OrderId : QString();
    app::PostLookup::LookUp(app::Intentions::PostUnit(orderId, save.unit), std::move(mark), orderId, matches,
                            std::move(then));
}

// A key fills only a blank ServerKey. Position -1 appends and returns the new index, so 2 units
// give index 2; an out-of-range position returns -1 and changes nothing.
int RepairViewController::KeepSavedUnit(service::ItemRecord* order, int position, service::UnitRecord unit,
                                        const QString& key) {
    if (!order) return -1;
    if (IsBlank(unit.ServerKey) && !key.isNull()) unit.ServerKey = key;
    if (position < 0) {
        order->Units.append(unit);
        return int(order->Units.size()) - 1;
    }
    if (position >= order->Units.size()) return -1;
    order->Units[position] = unit;
    return position;
}

bool RepairViewController::IsServedAs(const service::ItemRecord& order, const service::UnitRecord& unit,
                                      const service::UnitRecord& served) {
    using Unit = service::UnitRecord;
    // Compares the ten form fields after trimming; photo paths and the key are not compared.
    for (QString Unit::*field : {&Unit::InnerCode, &Unit::OuterCode, &Unit::TroubleText, &Unit::ItemText, &Unit::OldCode,
                                 &Unit::NewCode, &Unit::OldCompressorCode, &Unit::NewCompressorCode, &Unit::ItemCode,
                                 &Unit::Remark}) {
        if ((unit.*field).trimmed() != (served.*field).trimmed()) return false;
    }
    return app::PostLookup::KeyNotTaken(order, served);
}

void RepairViewController::Unlock(const service::UnitRecord& snapshot) {
    SetFormLocked(false);
    RestoreCodes(snapshot);
}

void RepairViewController::OnPostReply(bool ok, const QString& message, const service::UnitRecord& snapshot) {
    if (!ok) return Unlock(snapshot);
    // The reply message is used as the service key; a null message becomes an empty one.
    OnSaved(message.isNull() ? QStringLiteral("") : message);
}

void RepairViewController::OnSaved(const QString& key) {
    SetFormLocked(false);
    // From now on the screen edits the unit it appended, under the key the service gave it: a later post
    // replaces it.
    if (IsBlank(unit_.ServerKey) && !key.isNull()) unit_.ServerKey = key;
    // The kept index becomes the screen's unit, so a later post replaces it instead of appending.
    if (const int kept = KeepSavedUnit(item_.get(), isNewUnit_ ? -1 : unitIndex_, unit_, key); kept >= 0) {
        unitIndex_ = kept;
        isNewUnit_ = false;
    }
    BackToItem();
}

// Only the two barcodes are restored; the other collected fields stay in unit_.
void RepairViewController::RestoreCodes(const service::UnitRecord& snapshot) {
    unit_.InnerCode = snapshot.InnerCode;
    unit_.OuterCode = snapshot.OuterCode;
}

app::Intention RepairViewController::PostIntention() const {
    // Built from the order id and the current unit_, the same way for the start check and for the
    // button state.
    return app::Intentions::PostUnit(item_ ? item_->OrderId : QString(), unit_);
}

void RepairViewController::ShowPostState() {
    // Screen class 0 is skipped, so there the button stays enabled while a save runs.
    if (btPost_ && app::GlobalData::Instance().GetScreenClass() != 0) {
        btPost_->SetEnabled(!app::RunningRequests::Instance().IsRunning(PostIntention()));
    }
}

// Each button and text field directly inside each scroll block follows the lock; labels are
// untouched, and the back button is hidden while locked.
void RepairViewController::SetFormLocked(bool locked) {
    ShowPostState();
    NavigationItem()->SetHidesBackButton(locked);
    photoSlots_->SetPosting(locked);
    for (ui::View* block : scrollView_->Subviews()) {
        for (ui::View* control : block->Subviews()) {
            if (auto* button = qobject_cast<ui::Button*>(control)) button->SetEnabled(!locked);
            if (auto* field = qobject_cast<ui::TextField*>(control)) field->SetEnabled(!locked);
        }
    }
}

void RepairViewController::BackToItem() {
    // If no screen with the ItemInstall id is in the stack, nothing happens.
    if (ui::ViewController* detail = app::FindFromBottom(this, app::StoryboardIds::ItemInstall())) {
        app::PopTo(this, detail);
    }
}

}  // namespace orders
