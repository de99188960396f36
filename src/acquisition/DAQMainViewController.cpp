/*
 * Edits and posts one unit of an order: its codes in up to two sections, its switches, materials
 * and photos. SetItem or SetExchangeItem picks the unit: either an element of the shared order or
 * the form's own ownUnit_ until it is posted. ViewWillAppear applies the mode and fills the form
 * once, and each switch change lays the form out again from EntryFormLayout::Plan. PostRecord
 * saves the form into the unit, checks codes across the order, collects photos, takes a
 * RunningRequests mark, then sends or first looks up an earlier post. Answers keep the unit in the
 * shared order, restore codes from snapshot_ on failure, and offer the next unit, the companion or
 * a return.
 */
#include "acquisition/DAQMainViewController.h"

#include <QImage>
#include <algorithm>

#include "acquisition/AcquisitionTexts.h"
#include "acquisition/Companion.h"
#include "acquisition/ExchangeDAQRecord.h"
#include "acquisition/UnitCounters.h"
#include "app/AppTexts.h"
#include "app/BarCodeInput.h"
#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/LocationHelper.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/PostLookup.h"
#include "app/StoryboardIds.h"
#include "app/UnitPhotoSlots.h"
#include "platform/device/Bundle.h"
#include "platform/device/Screen.h"
#include "platform/media/BarcodeScanner.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"

namespace acquisition {

namespace {

using Texts = AcquisitionTexts::Entry;
using Layout = EntryFormLayout;
using Captions = app::AppTexts::UnitCaptions;

constexpr double kBarBottom = 64;
constexpr double kPostHeight = 36;
// The button is kPostHeight tall with 8 below it, so reserving 48 leaves 4 points between the
// scroll view and the button.
constexpr double kPostRoom = 48;
constexpr double kSmallScreenPostY = 444;

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// The keyed post's outcome. A unit posted with a code is told by the form's own question, or by this
// notice once the form is gone.
void TellKeyedPost(bool ok, const QString& message, const QStringList& parts) {
    // A failure is always told with the service's message; a success with two or more parts says
    // nothing here.
    if (!ok) return app::ShowMessage(Texts::PostFailedTitle(), message);
    if (parts.size() < 2) app::ShowMessage(Texts::KeyedNoCodeTitle(), QStringLiteral(""), app::CommonTexts::Ok());
}
void TellKeyedPostWhenLeft(bool ok, const QString&, const QStringList& parts) {
    // Only a coded success is told once the form is gone; failures and uncoded successes are not
    // told here.
    if (ok && parts.size() >= 2) app::ShowMessage(Texts::KeyedDoneTitle() + parts[0], QStringLiteral(""), app::CommonTexts::Ok());
}

QString PlaceholderImage() { return QStringLiteral("daq_photo_placeholder.png"); }

template <typename Record>
auto* PhotoPathField(Record& unit, int slot) {
    using Field = decltype(&unit.PhotoPath1);
    switch (slot) {
        case 0: return &unit.PhotoPath1;
        case 1: return &unit.PhotoPath2;
        case 2: return &unit.PhotoPath3;
        case 3: return &unit.PhotoPath4;
        case 4: return &unit.PhotoPath5;
        case 5: return &unit.PhotoPath6;
        default: return Field(nullptr);
    }
}

QString PhotoPath(const service::UnitRecord& unit, int slot) {
    const QString* field = PhotoPathField(unit, slot);
    // Slots outside the six give an empty path.
    return field ? *field : QString();
}

QStringList PhotoPaths(const service::UnitRecord& unit) {
    QStringList paths;
    for (int slot = 0; slot < app::PhotoFiles::kSlotCount; ++slot) paths << PhotoPath(unit, slot);
    return paths;
}

// The fields of the record the form maps, in the order of the code fields and material fields.
template <typename Record>
auto CodeFieldsOf(Record& unit) {
    // Entries 0 to 2 are section A's codes and 3 to 5 section B's (inner, second inner, outer),
    // the same order as codeFields_ and scanButtons_.
    return std::array<decltype(&unit.InnerCode), DAQMainViewController::kCodeCount>{
        &unit.SectionACode1, &unit.SectionACode2, &unit.SectionACode3,
        &unit.InnerCode,     &unit.InnerCode2,    &unit.OuterCode};
}
template <typename Record>
auto MaterialFieldsOf(Record& unit) {
    return std::array<decltype(&unit.Remark), DAQMainViewController::kMaterialCount>{
        &unit.MaterialText1, &unit.MaterialText2, &unit.MaterialText3,
        &unit.MaterialText4, &unit.MaterialText5, &unit.Remark};
}

template <typename To, typename From>
void CopyFields(const To& to, const From& from) {
    // Both lists must have the same length at compile time; each value is written through the
    // destination's pointer.
    static_assert(std::tuple_size_v<To> == std::tuple_size_v<From>);
    for (std::size_t i = 0; i < to.size(); ++i) *to[i] = *from[i];
}

// What the form edits of a unit (and the photographs it took), carried onto the same unit as the
// service sent it again, so that its unknown elements are the service's latest.
void CarryFormValues(const service::UnitRecord& from, service::UnitRecord& to) {
    // Codes, materials, photo paths, switches and status come from the form's copy. The server key
    // and every field not listed stay as the service sent them. The linked record key is taken
    // from the form's copy only where the service's is blank.
    CopyFields(CodeFieldsOf(to), CodeFieldsOf(from));
    CopyFields(MaterialFieldsOf(to), MaterialFieldsOf(from));
    for (int slot = 0; slot < app::PhotoFiles::kSlotCount; ++slot) *PhotoPathField(to, slot) = PhotoPath(from, slot);
    to.SwitchState1 = from.SwitchState1;
    to.SwitchState2 = from.SwitchState2;
    to.SwitchState3 = from.SwitchState3;
    to.SwitchState4 = from.SwitchState4;
    to.UnitStatus = from.UnitStatus;
    if (IsBlank(to.LinkedRecordKey)) to.LinkedRecordKey = from.LinkedRecordKey;
}

// Whether two records of one order are the same unit: the same codes (a code is unique in an order).
bool SameCodes(const service::UnitRecord& one, const service::UnitRecord& other) {
    const auto ours = CodeFieldsOf(one);
    const auto theirs = CodeFieldsOf(other);
    bool anyCode = false;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Compared after trimming, field by field in place, so codes swapped between indoor and
        // outdoor do not match.
        if (ours[i]->trimmed() != theirs[i]->trimmed()) return false;
        anyCode = anyCode || !IsBlank(*ours[i]);
    }
    // Two records whose six codes are all blank are never the same unit.
    return anyCode;
}

// The codes and the companion's value: what a failed post puts back.
void CopyCodes(const service::UnitRecord& from, service::UnitRecord& to) {
    CopyFields(CodeFieldsOf(to), CodeFieldsOf(from));
    // ServerCode travels with the codes, so restoring a snapshot also undoes PostRecord clearing
    // the companion's value.
    to.ServerCode = from.ServerCode;
}

service::UnitRecord SnapshotCodes(const service::UnitRecord& unit) {
    service::UnitRecord snapshot;
    CopyCodes(unit, snapshot);
    return snapshot;
}

bool IsSmallScreen() { return app::GlobalData::Instance().GetScreenClass() == 0; }

// An alert's message with a note above it.
QString WithNote(const QString& note, const QString& message) {
    if (note.isEmpty()) return message;
    // Example: note "N" with message "M" gives "N", a blank line, then "M"; with an empty message
    // it gives just "N".
    return message.isEmpty() ? note : note + QStringLiteral("\n\n") + message;
}

// Closes the keyboard on return; the material fields have it.
class myTextDelegate : public ui::TextFieldDelegate {
public:
    bool ShouldReturn(ui::TextField* field) override {
        field->ResignFirstResponder();
        return false;
    }
};

}  // namespace

DAQMainViewController::DAQMainViewController(QObject* parent) : ui::ViewController(parent) {}

DAQMainViewController::~DAQMainViewController() = default;

// ---- Opening ----

void DAQMainViewController::SetItem(std::shared_ptr<service::ItemRecord> order, bool isNew, int index) {
    isNewUnit_ = isNew;
    item_ = std::move(order);
    unitPosition_ = -1;
    ownUnit_ = service::UnitRecord();
    // An index outside the order leaves unitPosition_ at -1, so the form edits its own empty unit.
    if (item_ && index >= 0 && index < item_->Units.size()) {
        unitPosition_ = index;
        // Kept as opened; PostRecord compares the unit's indoor code against it before sending a
        // companion value along.
        openedInnerCode_ = item_->Units[index].InnerCode;
    }
    // unitIndex_ numbers the header of a new unit. It is set only for a new unit, and even when
    // the index is outside the order.
    if (isNew) unitIndex_ = index;
    ApplyProductTypeFlags();
}

void DAQMainViewController::SetExchangeItem(std::shared_ptr<service::ItemRecord> order, int lineIndex) {
    item_ = std::move(order);
    unitPosition_ = -1;
    ownUnit_ = service::UnitRecord();
    // An out-of-range line index becomes -1; the form then edits its own empty unit with no linked
    // key.
    exchangeLine_ = item_ && lineIndex >= 0 && lineIndex < item_->Lines.size() ? lineIndex : -1;
    if (exchangeLine_ >= 0) {
        const service::OrderLine& line = item_->Lines[exchangeLine_];
        // The unit the line's row shows, found as the row finds it; else the unit recorded for the line's
        // key (a blank line key links to no unit).
        if (const std::optional<int> shown = MyExchangeDAQListDataSource::FindUnitForLine(*item_, line.LineUnitKey)) {
            unitPosition_ = *shown;
        } else if (!IsBlank(line.LineKey)) {
            for (int i = 0; i < item_->Units.size(); ++i) {
                // There is no break: when several units are linked to the key, the last one wins.
                if (item_->Units[i].LinkedRecordKey == line.LineKey) unitPosition_ = i;
            }
        }
        if (unitPosition_ >= 0) {
            openedInnerCode_ = item_->Units[unitPosition_].InnerCode;
        } else {
            // The line has no unit yet, so the own unit carries the line's key into its post.
            ownUnit_.LinkedRecordKey = line.LineKey;
        }
    }
    ApplyProductTypeFlags();
}

const service::UnitRecord& DAQMainViewController::Unit() const {
    // Falls back to ownUnit_ also when the order has shrunk below unitPosition_.
    return unitPosition_ >= 0 && item_ && unitPosition_ < item_->Units.size() ? item_->Units[unitPosition_] : ownUnit_;
}

// The same record, writable: either an element of the order held through a non-const shared
// pointer, or the ownUnit_ member.
service::UnitRecord& DAQMainViewController::EditedUnit() { return const_cast<service::UnitRecord&>(Unit()); }

void DAQMainViewController::ApplyProductTypeFlags() {
    const QString product = item_ ? item_->ProductType : QString();
    const bool markerA = product.contains(service::ProductMarkerA);
    const bool markerB = product.contains(service::ProductMarkerB);
    // Only turns single-code mode on, when neither marker is in the product type; this never turns
    // it off.
    if (!markerA && !markerB) singleCodeMode_ = true;
    markerAProduct_ = markerA;
    splitProduct_ = markerA || markerB;
    longCodes_ = product.contains(service::ProductMarkerC);
}

int DAQMainViewController::TotalUnitCount() const { return item_ ? UnitCounters::TotalUnitCount(*item_) : 0; }

int DAQMainViewController::RecordedUnitCount() const { return item_ ? UnitCounters::RecordedUnitCount(*item_) : 0; }

// The hidden back button doubles as the posting flag; SetLocked hides and shows it.
bool DAQMainViewController::IsPosting() { return NavigationItem()->HidesBackButton(); }

// ---- Life cycle ----

void DAQMainViewController::ViewDidLoad() {
    ui::View* view = RootView();
    view->SetBackgroundColor(Qt::white);
    const double height = device::Screen::MainBounds().height();
    scrollView_ = new ui::ScrollView(QRectF(0, kBarBottom, 320, height - kBarBottom - kPostRoom), view);
    btPost_ = new ui::Button(ui::Button::Type::System, QRectF(10, height - kPostHeight - 8, 300, kPostHeight), view);
    btPost_->SetTitle(Texts::PostButton(), ui::Button::State::Normal);
    app::CommonFiles::AddGrayBorder(btPost_);

    BuildForm();
    // A post of this unit from another form, started or ended, shows here too.
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this, [this] { ShowPostState(); });
    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
    app::LocationHelper& location = app::LocationHelper::Instance();
    // Updates start only when location is enabled; otherwise only the alert is shown.
    if (location.LocationDisabled()) {
        location.ShowLocationDisabledAlert();
    } else {
        location.StartUpdating();
    }
}

void DAQMainViewController::ViewWillAppear(bool animated) {
    ui::ViewController::ViewWillAppear(animated);
    // ApplyMode runs first, because FillForm and the layout read the section flags it sets.
    ApplyMode();
    // Filled only on the first appearance, so coming back from the camera or the scanner keeps
    // what was typed.
    if (!formFilled_) {
        formFilled_ = true;
        FillForm();
    }
    ShowPostState();
    // Laid out again for its modes on every appearance.
    RelayoutForm();
}

void DAQMainViewController::ViewDidLayoutSubviews() {
    ui::ViewController::ViewDidLayoutSubviews();
    RelayoutForm();
    // The disabled titles show while the button is disabled. For a new unit, the normal title set
    // here on each layout replaces the one ApplyMode gives exchange lines.
    btPost_->SetTitle(Texts::PostingButton(), ui::Button::State::Disabled);
    if (isNewUnit_) {
        btPost_->SetTitle(Texts::PostNewButton(), ui::Button::State::Normal);
        btPost_->SetTitle(Texts::PostingNewButton(), ui::Button::State::Disabled);
    }
    // On a small screen, the button's top is put back to kSmallScreenPostY after each layout.
    PlacePostButtonForSmallScreen();
}

void DAQMainViewController::DidReceiveMemoryWarning() {
    // The view is kept: the form is half filled in while the camera, the scanner or the review is on top.
    if (btPost_) PlacePostButtonForSmallScreen();
}

void DAQMainViewController::PlacePostButtonForSmallScreen() {
    if (!IsSmallScreen()) return;
    QRectF frame = btPost_->Frame();
    frame.moveTop(kSmallScreenPostY);
    btPost_->SetFrame(frame);
}

void DAQMainViewController::ApplyMode() {
    if (!item_) return;
    if (item_->OrderType == service::OrderTypeExchange) {
        sectionAEnabled_ = true;
        sectionBEnabled_ = true;
        // A bad line index keeps both sections on and leaves the title and the button text
        // unchanged.
        if (exchangeLine_ < 0 || exchangeLine_ >= item_->Lines.size()) return;
        const QString kind = item_->Lines[exchangeLine_].LineKind;
        // Lines of kind B or C use section A only.
        if (kind == service::LineKindB || kind == service::LineKindC) sectionBEnabled_ = false;
        SetTitle(kind + Texts::ExchangeTitleSuffix());
        // Example: a line kind "Installation" gives the title "Installation: codes".
        btPost_->SetTitle(app::CommonTexts::Confirm() + Texts::ConfirmLineSeparator() + kind, ui::Button::State::Normal);
        return;
    }
    sectionBEnabled_ = true;
    // Every other order type uses section B only.
    sectionAEnabled_ = false;
    SetTitle(item_->OrderType + Texts::OrderTitleSuffix());
}

// ---- The form ----

ui::View* DAQMainViewController::BuildCodeRow(ui::View* parent, const QRectF& frame, int row, int field) {
    auto* rowView = new ui::View(frame, parent);
    auto* caption = new ui::Label(QRectF(10, 10, 85, 21), rowView);
    caption->SetFontSize(15);
    caption->SetTextAlignment(ui::Label::Alignment::Right);
    caption->SetText(Captions::EntryCodeCaption(row) + Texts::CaptionSuffix());
    auto* text = new ui::TextField(QRectF(95, 8, 150, 30), rowView);
    text->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    auto* scan = new ui::Button(QRectF(250, 8, 45, 30), rowView);
    scan->SetBackgroundImage(device::Bundle::Image(app::BarCodeInput::ScanIconImage()), ui::Button::State::Normal);
    // field indexes codeFields_ and scanButtons_. The captions of fields 0 and 3 are kept so
    // RelayoutForm can retitle the first row of each section.
    codeFields_[field] = text;
    scanButtons_[field] = scan;
    if (field == 0) firstCaptionA_ = caption;
    if (field == 3) firstCaptionB_ = caption;
    return rowView;
}

ui::Switch* DAQMainViewController::BuildSwitchRow(ui::View* block, double y, const QString& text, double labelWidth) {
    (new ui::Label(QRectF(10, y + 6, labelWidth, 21), block))->SetText(text);
    return new ui::Switch(QRectF(250, y, ui::Switch::kWidth, ui::Switch::kHeight), block);
}

void DAQMainViewController::BuildForm() {
    scrollView_->RemoveAllSubviews();
    headerLabel_ = new ui::Label(QRectF(0, 0, 320, 21));
    headerLabel_->SetTextAlignment(ui::Label::Alignment::Center);
    headerLabel_->SetText(Texts::HeaderText());
    scrollView_->AddSubview(headerLabel_);

    // Blocks start at their built frames; RelayoutForm moves and hides them.
    for (int block = 0; block < Layout::kBlockCount; ++block) blocks_[block] = new ui::View(Layout::BuiltFrame(block));

    auto* titleA = new ui::Label(QRectF(0, 0, 320, 21), blocks_[Layout::SectionATitleBlock]);
    titleA->SetTextAlignment(ui::Label::Alignment::Center);
    titleA->SetText(Texts::SectionATitle());
    for (int row = 0; row < Layout::kRowCount; ++row) {
        // Section A's rows stack 37 apart inside one box as fields 0 to 2. Section B's rows each
        // get their own block as fields 3 to 5, each with a photo button under it.
        rowsA_[row] = BuildCodeRow(blocks_[Layout::SectionABox], QRectF(0, 37 * row, 304, 40), row, row);
    }
    auto* tipA = new ui::Label(QRectF(0, 0, 320, 21), blocks_[Layout::SectionATipBlock]);
    tipA->SetTextAlignment(ui::Label::Alignment::Center);
    tipA->SetText(Texts::SectionATip());

    for (int row = 0; row < Layout::kRowCount; ++row) {
        ui::View* block = blocks_[Layout::UnitRow0 + row];
        BuildCodeRow(block, QRectF(0, 0, 304, 40), row, 3 + row);
        photoButtons_[row] = new ui::Button(QRectF(100, 45, 120, 70), block);
    }

    ui::View* photos = blocks_[Layout::PhotosBlock];
    (new ui::Label(QRectF(10, 11, 120, 21), photos))->SetText(Texts::PhotosLabel());
    photosSwitch_ = new ui::Switch(QRectF(250, 5, ui::Switch::kWidth, ui::Switch::kHeight), photos);
    // Photo buttons 3 to 5 sit side by side in the photos block, after the three under section B's
    // rows.
    for (int k = 0; k < 3; ++k) photoButtons_[3 + k] = new ui::Button(QRectF(10 + 100 * k, 40, 90, 80), photos);

    ui::View* materials = blocks_[Layout::MaterialsBlock];
    (new ui::Label(QRectF(10, 11, 120, 21), materials))->SetText(Texts::MaterialsLabel());
    materialsSwitch_ = new ui::Switch(QRectF(250, 5, ui::Switch::kWidth, ui::Switch::kHeight), materials);
    for (int k = 0; k < kMaterialCount; ++k) {
        auto* caption = new ui::Label(QRectF(6, 45 + 35 * k, 80, 21), materials);
        caption->SetFontSize(15);
        caption->SetTextAlignment(ui::Label::Alignment::Right);
        caption->SetText(Texts::MaterialCaption(k) + Texts::CaptionSuffix());
        materialFields_[k] = new ui::TextField(QRectF(90, 40 + 35 * k, 210, 30), materials);
        materialFields_[k]->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    }

    standardSwitch_ = BuildSwitchRow(blocks_[Layout::StandardBlock], 0, Texts::StandardLabel(), 180);
    secondIndoorSwitch_ = BuildSwitchRow(blocks_[Layout::SecondIndoorBlock], 0, Texts::SecondIndoorLabel(), 120);
    singleCodeSwitch_ = BuildSwitchRow(blocks_[Layout::SingleCodeBlock], 0, Texts::SingleCodeLabel(), 120);
    optionSwitch1_ = BuildSwitchRow(blocks_[Layout::OptionsBlock], 0, Texts::Option1Label(), 120);
    optionSwitch2_ = BuildSwitchRow(blocks_[Layout::OptionsBlock], 40, Texts::Option2Label(), 120);
    noOuterSwitch_ = BuildSwitchRow(blocks_[Layout::UnitKindBlock], 0, Texts::NoOuterLabel(), 120);
    outerOnlySwitch_ = BuildSwitchRow(blocks_[Layout::UnitKindBlock], 40, Texts::OuterOnlyLabel(), 120);

    for (int block : {1, 3, 4, 5, 6, 7}) {
        blocks_[block]->SetBorder(QColor(Qt::lightGray), 1, 8);
        blocks_[block]->SetClipsToBounds(true);
    }
    for (ui::View* block : blocks_) scrollView_->AddSubview(block);

    // Text delegates: one bar-code delegate per code field, a return-closes delegate per material field.
    for (ui::TextField* field : codeFields_) app::BarCodeInput::Wire(field);
    for (ui::TextField* field : materialFields_) field->SetDelegate(std::make_unique<myTextDelegate>());

    WireSwitches();

    scanner_ = app::BarCodeInput::CreateScanner(this);
    for (int i = 0; i < kCodeCount; ++i) {
        scanButtons_[i]->AddTouchUpInside(app::Guarded(this, [this, i] {
            SaveForm();
            // The form is saved first so its values survive the scanner screen. The caption index
            // i % 3 gives fields 3 to 5 the captions of fields 0 to 2.
            app::BarCodeInput::ScanCode(this, scanner_, scanButtons_[i], codeFields_[i],
                                        Captions::EntryCodeCaption(i % 3) + Texts::CaptionSuffix() + QLatin1Char(' ') +
                                            app::BarCodeInput::RescanQuestion());
        }));
    }

    // The photo slots are given SaveForm, a reader of the shown unit's path and a writer into the
    // edited unit. A slot with no field is dropped by the writer's null check.
    photoSlots_ = new app::UnitPhotoSlots(
        this, [this] { SaveForm(); }, [this](int slot) { return PhotoPath(Unit(), slot); },
        [this](int slot, const QString& path) {
            if (QString* field = PhotoPathField(EditedUnit(), slot)) *field = path;
        });
    for (int slot = 0; slot < app::PhotoFiles::kSlotCount; ++slot) photoSlots_->SetButton(slot, photoButtons_[slot]);

    btPost_->AddTouchUpInside(app::Guarded(this, [this] { PostRecord(); }));
}

void DAQMainViewController::WireSwitches() {
    for (ui::Switch* control : {photosSwitch_, materialsSwitch_, standardSwitch_, singleCodeSwitch_,
                                secondIndoorSwitch_, noOuterSwitch_, outerOnlySwitch_}) {
        // Each handler passes which switch changed, so one method serves all seven; the two option
        // switches are not wired.
        control->SetValueChangedHandler(app::Guarded(this, [this, control] { OnSwitchChanged(control); }));
    }
}

void DAQMainViewController::OnSwitchChanged(ui::Switch* changed) {
    const bool on = changed->IsOn();
    if (changed == photosSwitch_) {
        photosExpanded_ = on;
    } else if (changed == materialsSwitch_) {
        materialsExpanded_ = on;
    } else if (changed == standardSwitch_) {
        // Turning standard on clears both other modes; turning it off changes no mode.
        if (on) {
            secondIndoorSwitch_->SetOn(false);
            singleCodeSwitch_->SetOn(false);
            secondIndoorMode_ = singleCodeMode_ = false;
        }
    } else if (changed == singleCodeSwitch_) {
        singleCodeMode_ = on;
        if (on && secondIndoorMode_) {
            secondIndoorSwitch_->SetOn(false);
            secondIndoorMode_ = false;
        }
        // Any change to single code or second indoor turns standard off, even a change that turns
        // the mode off.
        standardSwitch_->SetOn(false);
    } else if (changed == secondIndoorSwitch_) {
        secondIndoorMode_ = on;
        if (on && singleCodeMode_) {
            singleCodeMode_ = false;
            singleCodeSwitch_->SetOn(false);
        }
        standardSwitch_->SetOn(false);
    } else if (changed == noOuterSwitch_) {
        // No outdoor and outdoor only exclude each other; turning either one off leaves the other
        // as it is.
        if (on) outerOnlySwitch_->SetOn(false);
    } else if (changed == outerOnlySwitch_) {
        if (on) noOuterSwitch_->SetOn(false);
    }
    // Every change, even one that sets no mode, lays the form out again.
    RelayoutForm();
}

EntryFormLayout::Modes DAQMainViewController::CurrentModes() const {
    EntryFormLayout::Modes modes;
    modes.exchangeOrder = item_ && item_->OrderType == service::OrderTypeExchange;
    if (modes.exchangeOrder && exchangeLine_ >= 0 && exchangeLine_ < item_->Lines.size()) {
        const QString kind = item_->Lines[exchangeLine_].LineKind;
        modes.oldUnitLine = kind == service::LineKindB || kind == service::LineKindC;
    }
    modes.sectionA = sectionAEnabled_;
    modes.sectionB = sectionBEnabled_;
    modes.singleCode = singleCodeMode_;
    modes.secondIndoor = secondIndoorMode_;
    modes.splitProduct = splitProduct_;
    modes.markerAProduct = markerAProduct_;
    modes.longCodes = longCodes_;
    // A switch not yet built counts as off.
    modes.noOuter = noOuterSwitch_ && noOuterSwitch_->IsOn();
    modes.outerOnly = outerOnlySwitch_ && outerOnlySwitch_->IsOn();
    modes.isNewUnit = isNewUnit_;
    modes.photosExpanded = photosExpanded_;
    modes.materialsExpanded = materialsExpanded_;
    modes.smallScreen = IsSmallScreen();
    return modes;
}

void DAQMainViewController::RelayoutForm() {
    if (!scrollView_) return;
    const EntryFormLayout plan = EntryFormLayout::Plan(CurrentModes());
    headerLabel_->SetHidden(plan.headerHidden);
    for (int block = 0; block < Layout::kBlockCount; ++block) {
        blocks_[block]->SetHidden(plan.blockHidden[block]);
        if (blocks_[block]->Frame() != plan.blockFrame[block]) blocks_[block]->SetFrame(plan.blockFrame[block]);
    }
    for (int row = 0; row < Layout::kRowCount; ++row) {
        rowsA_[row]->SetHidden(plan.rowAHidden[row]);
        QRectF frame = rowsA_[row]->Frame();
        if (frame.y() != plan.rowAY[row]) {
            frame.moveTop(plan.rowAY[row]);
            rowsA_[row]->SetFrame(frame);
        }
    }
    // With single captions, the first row of both sections reads the single-code caption plus ":";
    // otherwise it reads "Indoor:".
    const QString firstCaption =
        plan.singleCaptions ? Captions::EntrySingleCodeCaption() + Texts::CaptionSuffix() : Texts::StandardCaption();
    firstCaptionA_->SetText(firstCaption);
    firstCaptionB_->SetText(firstCaption);
    // Only a new unit shows the "Unit n of m" header.
    if (isNewUnit_) ShowHeader();
    scrollView_->SetContentSize(QSizeF(320, plan.contentHeight));
}

void DAQMainViewController::ShowHeader() {
    // Example: unitIndex_ 0 in an order of 3 units gives "Unit 1 of 3".
    headerLabel_->SetText(Texts::HeaderFormat().arg(unitIndex_ + 1).arg(TotalUnitCount()));
}

void DAQMainViewController::FillForm() {
    if (!scrollView_) return;
    // A copy, so filling never changes the unit.
    service::UnitRecord unit = Unit();
    const auto codes = CodeFieldsOf(unit);
    for (int i = 0; i < kCodeCount; ++i) codeFields_[i]->SetText(*codes[i]);
    const auto materials = MaterialFieldsOf(unit);
    for (int i = 0; i < kMaterialCount; ++i) materialFields_[i]->SetText(*materials[i]);
    // Switches are set from the record only for the product kinds that use them; the others keep
    // their current state.
    if (splitProduct_) {
        singleCodeSwitch_->SetOn(unit.SwitchState1);
        singleCodeMode_ = unit.SwitchState1;
    }
    if (markerAProduct_) {
        secondIndoorSwitch_->SetOn(unit.SwitchState2);
        secondIndoorMode_ = unit.SwitchState2;
    }
    if (longCodes_) {
        optionSwitch1_->SetOn(unit.SwitchState3);
        optionSwitch2_->SetOn(unit.SwitchState4);
    }
    if (splitProduct_) {
        noOuterSwitch_->SetOn(unit.UnitStatus == service::UnitStatusNoOuter);
        outerOnlySwitch_->SetOn(unit.UnitStatus == service::UnitStatusOuterOnly);
        // With neither mode on, standard is shown on.
        if (!singleCodeMode_ && !secondIndoorMode_) standardSwitch_->SetOn(true);
    }
    photoSlots_->ShowStoredPhotos(device::Bundle::Image(PlaceholderImage()));
}

void DAQMainViewController::SaveForm() {
    if (!scrollView_) return;
    service::UnitRecord& unit = EditedUnit();
    const auto codes = CodeFieldsOf(unit);
    // A hidden switch counts as off, whatever its state.
    const auto switchState = [](ui::Switch* control) { return !control->IsHidden() && control->IsOn(); };
    if (sectionAEnabled_) {
        for (int row = 0; row < Layout::kRowCount; ++row) {
            *codes[row] = rowsA_[row]->IsHidden() ? QStringLiteral("") : codeFields_[row]->Text().trimmed();
        }
        unit.SwitchState1 = switchState(singleCodeSwitch_);
    }
    if (sectionBEnabled_) {
        for (int row = 0; row < Layout::kRowCount; ++row) {
            *codes[3 + row] =
                blocks_[Layout::UnitRow0 + row]->IsHidden() ? QStringLiteral("") : codeFields_[3 + row]->Text().trimmed();
        }
        const auto materials = MaterialFieldsOf(unit);
        for (int i = 0; i < kMaterialCount; ++i) *materials[i] = materialFields_[i]->Text().trimmed();
        unit.SwitchState1 = switchState(singleCodeSwitch_);
        unit.SwitchState2 = switchState(secondIndoorSwitch_);
        unit.SwitchState3 = switchState(optionSwitch1_);
        unit.SwitchState4 = switchState(optionSwitch2_);
    }
    // Status returns to default on every save. Only a split product outside single-code mode takes
    // no outdoor or outdoor only, and no outdoor is checked first.
    unit.UnitStatus = service::UnitStatusDefault;
    if (splitProduct_ && !singleCodeMode_) {
        if (noOuterSwitch_->IsOn()) {
            unit.UnitStatus = service::UnitStatusNoOuter;
        } else if (outerOnlySwitch_->IsOn()) {
            unit.UnitStatus = service::UnitStatusOuterOnly;
        }
    }
}

void DAQMainViewController::NewUnit() {
    // Drops the position so the next post appends a new unit; the order's units are left
    // untouched.
    unitPosition_ = -1;
    ownUnit_ = service::UnitRecord();
    FillForm();
}

void DAQMainViewController::SetPhoto(int slot, const QString& path) {
    if (photoSlots_) photoSlots_->SetPhoto(slot, path);
}

void DAQMainViewController::Ask(const QString& title, const QString& message, const QString& cancel,
                                const QStringList& others, int goesAhead, std::function<void(int index)> handler) {
    auto* alert = new ui::AlertView(title, message, cancel, others);
    // In the handlers passed here, index 0 is the cancel button and the others buttons follow in
    // order from 1.
    alert->SetKeyButtons(0, goesAhead);
    alert->SetClickedHandler(app::Guarded(this, std::move(handler)));
    alert->Show();
}

// ---- Codes and posting ----

DAQMainViewController::CodeList DAQMainViewController::CollectCodes(const service::ItemRecord& order,
                                                                    int formUnitPosition,
                                                                    const service::UnitRecord& unit, bool sectionA,
                                                                    bool sectionB) {
    CodeList codes;
    // Blank codes are not counted. Equal texts add to one entry's count, kept in order of first
    // sight; comparison is untrimmed.
    const auto add = [&codes](const QString& code) {
        if (IsBlank(code)) return;
        for (auto& entry : codes) {
            if (entry.first == code) {
                ++entry.second;
                return;
            }
        }
        codes.append({code, 1});
    };
    const bool exchange = order.OrderType == service::OrderTypeExchange;
    for (int i = 0; i < order.Units.size(); ++i) {
        const service::UnitRecord& other = order.Units[i];
        // The form's own unit is skipped as stored in the order; its codes come from the form's
        // values below.
        if (i == formUnitPosition) continue;
        // In an exchange order, units linked to no line are left out of the check.
        if (exchange && IsBlank(other.LinkedRecordKey)) continue;
        // Every code that is there counts, also an outdoor-only unit's outdoor code.
        for (const QString& code : {other.SectionACode1, other.SectionACode2, other.SectionACode3, other.InnerCode,
                                    other.InnerCode2, other.OuterCode}) {
            add(code);
        }
    }
    // Only the sections shown are checked for the form's unit. Example: "X" in another unit and in
    // InnerCode gives the entry ("X", 2).
    if (sectionA) {
        for (const QString& code : {unit.SectionACode1, unit.SectionACode2, unit.SectionACode3}) add(code);
    }
    if (sectionB) {
        for (const QString& code : {unit.InnerCode, unit.InnerCode2, unit.OuterCode}) add(code);
    }
    return codes;
}

DAQMainViewController::CodeProblem DAQMainViewController::CheckCodes(const CodeList& codes, bool longCodes,
                                                                     QString* code) {
    for (const auto& [text, count] : codes) {
        const qsizetype length = text.size();
        // Example: with long codes, lengths 11, 13 and 20 to 22 pass and 12 fails; without long
        // codes, only 13 passes.
        const bool lengthAccepted = longCodes ? (length == 11 || length == 13 || (length >= 20 && length <= 22))
                                              : length == 13;
        if (count > 1 || !lengthAccepted) {
            if (code) *code = text;
            // The first entry at fault in list order decides, and a duplicate of the wrong length
            // is told as a duplicate.
            return count > 1 ? CodeProblem::Duplicate : CodeProblem::Length;
        }
    }
    return CodeProblem::None;
}

bool DAQMainViewController::ValidateCodes() {
    QString code;
    // Reads Unit(), so SaveForm must run first, as PostRecord does.
    const CodeProblem problem = CheckCodes(
        CollectCodes(*item_, unitPosition_, Unit(), sectionAEnabled_, sectionBEnabled_), longCodes_, &code);
    if (problem == CodeProblem::None) return true;
    const QString suffix = problem == CodeProblem::Duplicate ? Texts::DuplicateSuffix() : Texts::LengthSuffix();
    app::ShowMessage(app::CommonTexts::AlertTitle(), Texts::CodePrefix() + code + suffix, app::CommonTexts::Ok());
    return false;
}

app::Intention DAQMainViewController::PostIntention() const {
    return app::Intentions::PostUnit(item_ ? item_->OrderId : QString(), Unit());
}

void DAQMainViewController::ShowPostState() {
    // Disabled while a post of this unit runs from any form; on a small screen, the enabled state
    // is left unchanged.
    if (btPost_ && !IsSmallScreen()) btPost_->SetEnabled(!app::RunningRequests::Instance().IsRunning(PostIntention()));
}

void DAQMainViewController::SetLocked(bool locked) {
    ShowPostState();
    NavigationItem()->SetHidesBackButton(locked);
    // Scan buttons and photo slots follow the lock.
    for (ui::Button* scan : scanButtons_) scan->SetEnabled(!locked);
    photoSlots_->SetPosting(locked);
}

void DAQMainViewController::PostRecord() {
    // IsPosting stops a second tap while this form's post runs.
    if (!item_ || !scrollView_ || IsPosting()) return;
    // A unit in the order is there because the service has it: without its key, posted as new it would be
    // recorded twice.
    if (unitPosition_ >= 0 && IsBlank(Unit().ServerKey)) {
        app::ShowMessage(app::CommonTexts::AlertTitle(), app::AppTexts::UnitRecords::WithoutKey(), app::CommonTexts::Ok());
        return;
    }
    // The first code row in sight must hold a code: the outdoor row when the indoor rows are hidden.
    if (sectionAEnabled_) {
        // With row 0 hidden, the outdoor row, field 2, is checked; the second test also refuses
        // when that row is hidden.
        const int first = rowsA_[0]->IsHidden() ? 2 : 0;
        if (IsBlank(codeFields_[first]->Text()) || rowsA_[first]->IsHidden()) {
            app::ShowMessage(app::CommonTexts::AlertTitle(), Texts::MissingCodeAMessage(), app::CommonTexts::Ok());
            return;
        }
    }
    if (sectionBEnabled_) {
        const int first = blocks_[Layout::UnitRow0]->IsHidden() ? Layout::UnitRow2 : Layout::UnitRow0;
        if (IsBlank(codeFields_[first]->Text()) || blocks_[first]->IsHidden()) {
            app::ShowMessage(app::CommonTexts::AlertTitle(), Texts::MissingCodeBMessage(), app::CommonTexts::Ok());
            return;
        }
    }
    // Taken before SaveForm, so a refused check or a failed post can put the unit's earlier codes
    // back.
    snapshot_ = SnapshotCodes(Unit());
    SaveForm();
    if (!ValidateCodes()) {
        // The unit in the order gets its earlier codes back, while the fields still show what was
        // typed.
        CopyCodes(*snapshot_, EditedUnit());
        snapshot_.reset();
        return;
    }
    service::UnitRecord& unit = EditedUnit();
    QString unreadable;
    const std::optional<QList<service::ImageAttachment>> photos =
        app::PhotoFiles::CollectPhotos(PhotoPaths(unit), &unreadable);
    if (!photos) {
        // An unreadable photo is told and handled as a failed post, which restores the codes;
        // nothing has been sent.
        app::ShowMessage(Texts::PostFailedTitle(), unreadable);
        OnPostReply(false, unreadable);
        return;
    }
    // Another form may be posting this unit already.
    app::RequestMark mark = app::RunningRequests::Instance().StartOrTell(PostIntention());
    if (!mark) {
        CopyCodes(*snapshot_, EditedUnit());
        snapshot_.reset();
        return;
    }
    // Locked once the post is sure to go: one refused before sending took no photograph's place.
    SetLocked(true);
    // A keyed post needs the global setting on and an order of type B.
    const bool keyed = app::GlobalData::Instance().AltPostEnabled() && item_->OrderType == service::OrderTypeB;
    // The companion's value was given for the indoor code the unit had when opened.
    if (!keyed && !IsBlank(openedInnerCode_) && !IsBlank(unit.ServerCode) &&
        openedInnerCode_.trimmed() != unit.InnerCode.trimmed()) {
        // Example: opened with indoor code "A" and changed to "B", the unit's companion value is
        // cleared before sending.
        unit.ServerCode = QStringLiteral("");
    }
    // The post holds the order pointer and a copy of the unit, so answers can still update the
    // order after the form is gone.
    const SentPost post{item_, unitPosition_, exchangeLine_, unit, keyed};
    // An earlier post of this unit left it unknown whether the service has it: the order tells first.
    if (IsBlank(unit.ServerKey) && app::PostLookup::IsUnknown(mark->Of())) {
        LookUpPost(this, post, std::move(mark), *photos);
        return;
    }
    SendPost(std::move(mark), post, *photos);
}

void DAQMainViewController::SendPost(app::RequestMark mark, const SentPost& post,
                                     const QList<service::ImageAttachment>& photos) {
    // Posted as new, the unit may be on the service after an answer that does not say so.
    const auto unknown = [unit = post.unit](bool ok, const QString& message) {
        // When this returns true, the answer is handled by looking the unit up in the order
        // instead of being told.
        return app::PostLookup::LeavesUnknown(unit, ok, message);
    };
    // The form is held through a QPointer; the copied post serves whether or not the form is still
    // there.
    const auto silent = [form = QPointer<DAQMainViewController>(this), post] { OnSilentAnswer(form, post); };
    service::ServiceManager& manager = service::ServiceManager::Instance();
    if (post.keyed) {
        auto reply = app::Outcome(
            this,
            [unknown](bool ok, const QString& message, const QStringList& parts) {
                if (!unknown(ok, message)) TellKeyedPost(ok, message, parts);
            },
            [this, post, unknown](bool ok, const QString& message, const QStringList& parts) {
                if (unknown(ok, message)) return LookUpPost(this, post, nullptr);
                OnKeyedPostReply(ok, message, parts);
            },
            // A post that lands after the form is gone still puts the unit it sent in the order the lists
            // count from.
            [post, unknown](bool ok, const QString& message, const QStringList& parts) {
                if (unknown(ok, message)) return LookUpPost(nullptr, post, nullptr);
                TellKeyedPostWhenLeft(ok, message, parts);
                if (!ok) return;
                const bool coded = parts.size() >= 2;
                // In a keyed answer, parts[0] is the code and parts[1] the key; with fewer than
                // two parts, the unit is kept with neither.
                KeepInOrder(post.order, post.position, post.unit, post.exchangeLine, coded ? parts[1] : QString(),
                            coded ? parts[0] : QString());
            });
        manager.SubmitUnitRecordWithKey(post.order->OrderId, post.unit, photos,
                                        app::Ending(std::move(mark), app::PostLookup::OrWhenDropped(reply, silent)));
        return;
    }
    auto reply = app::Outcome(
        this,
        [unknown](bool ok, const QString& message) {
            if (!ok && !unknown(ok, message)) app::ShowMessage(Texts::PostFailedTitle(), message);
        },
        [this, post, unknown](bool ok, const QString& message) {
            if (unknown(ok, message)) return LookUpPost(this, post, nullptr);
            OnPostReply(ok, message);
        },
        [post, unknown](bool ok, const QString& message) {
            if (unknown(ok, message)) return LookUpPost(nullptr, post, nullptr);
            if (!ok) return;
            app::ShowMessage(Texts::DoneTitle(), QStringLiteral(""), app::CommonTexts::Ok());
            KeepInOrder(post.order, post.position, post.unit, post.exchangeLine,
                        message.isNull() ? QStringLiteral("") : message, QString());
        });
    manager.SubmitUnitRecord(post.order->OrderId, post.unit, photos,
                             app::Ending(std::move(mark), app::PostLookup::OrWhenDropped(reply, silent)));
}

void DAQMainViewController::OnSilentAnswer(QPointer<DAQMainViewController> form, const SentPost& post) {
    // With a blank key, the post may have made a new unit, so the order is asked.
    if (IsBlank(post.unit.ServerKey)) return LookUpPost(form, post, nullptr);
    // A unit posted under its key goes to the same unit when it is sent again.
    app::PostLookup::TellAnswerLost();
    if (form) form->Unlock();
}

void DAQMainViewController::LookUpPost(QPointer<DAQMainViewController> form, const SentPost& post,
                                       app::RequestMark mark,
                                       const std::optional<QList<service::ImageAttachment>>& photos) {
    app::PostLookup::Then then;
    // With the form still open, the form takes the found unit. Otherwise the unit is put into the
    // order here and the technician is told.
    then.recorded = [form, post](const service::UnitRecord& served) {
        if (form) return form->OnFoundRecorded(post, served);
        KeepInOrder(post, served);
        app::ShowMessage(Texts::DoneTitle(), app::AppTexts::UnitRecords::FoundRecorded(), app::CommonTexts::Ok());
    };
    // A resend is possible only while the form lives and photos were given; lookups started from
    // an answer pass none.
    if (form && photos) {
        then.send = [form, post, photos = *photos](app::RequestMark again) {
            if (form) form->SendPost(std::move(again), post, photos);
        };
    }
    then.notRecordedTitle = Texts::PostFailedTitle();
    then.unlock = [form] {
        if (form) form->Unlock();
    };
    // A served unit matches when its codes equal the posted unit's and its key is not already
    // taken in the order.
    const auto matches = [order = post.order, unit = post.unit](const service::UnitRecord& served) {
        return IsServedAs(*order, unit, served);
    };
    app::PostLookup::LookUp(app::Intentions::PostUnit(post.order->OrderId, post.unit), std::move(mark),
                            post.order->OrderId, matches, std::move(then));
}

void DAQMainViewController::OnFoundRecorded(const SentPost& post, const service::UnitRecord& served) {
    SetLocked(false);
    const QString note = app::AppTexts::UnitRecords::FoundRecorded();
    // A blank served key becomes null, so KeepInOrder keeps the unit without a key.
    const QString key = IsBlank(served.ServerKey) ? QString() : served.ServerKey;
    // learnKey is false because the order was just read, so no second fetch is started.
    if (!post.keyed) return OnPosted(key, note, false);
    if (!key.isNull() && !IsBlank(served.ServerCode)) return OnKeyedPosted(served.ServerCode, key, note);
    snapshot_.reset();
    // A keyed post found without a key or a code is kept with whatever key there was, and no code.
    KeepPostedUnit(key, QString(), false);
    app::ShowMessage(Texts::KeyedNoCodeTitle(), note, app::CommonTexts::Ok());
}

void DAQMainViewController::Unlock() {
    SetLocked(false);
    // A null message restores the codes and never reloads the order.
    OnPostFailed(QString());
}

void DAQMainViewController::OnPostFailed(const QString& message) {
    if (snapshot_) CopyCodes(*snapshot_, EditedUnit());
    snapshot_.reset();
    // A failure whose message holds the service's reload marker also reloads the order.
    if (!message.isNull() && message.contains(service::ReloadMarker)) ReloadOrder();
}

int DAQMainViewController::KeepInOrder(const std::shared_ptr<service::ItemRecord>& order, int position,
                                       const service::UnitRecord& posted, int exchangeLine, const QString& key,
                                       const QString& code, bool learnKey) {
    if (position < 0) {
        // A unit not yet in the order is appended, and its new position is returned for the form
        // to follow.
        order->Units.append(posted);
        position = int(order->Units.size()) - 1;
    }
    // A position past the end changes nothing.
    if (position >= order->Units.size()) return position;
    service::UnitRecord& unit = order->Units[position];
    if (!key.isNull()) {
        // A key already held is never overwritten, and neither is the code in that case.
        if (IsBlank(unit.ServerKey)) {
            unit.ServerKey = key;
            if (!code.isNull()) unit.ServerCode = code;
        }
        // The exchange line learns the unit's key only when it has none of its own.
        if (order->OrderType == service::OrderTypeExchange && exchangeLine >= 0 &&
            exchangeLine < order->Lines.size() && IsBlank(order->Lines[exchangeLine].LineUnitKey)) {
            order->Lines[exchangeLine].LineUnitKey = key;
        }
    }
    // A key that is still blank, null or empty, is learned from the service's order in the
    // background, but only when learnKey asks for it.
    if (IsBlank(unit.ServerKey) && learnKey) {
        // Posted again without its key, the unit would be recorded twice: it is held until the key is known.
        LearnHeldKeys(order, posted, order->OrderType == service::OrderTypeExchange ? exchangeLine : -1);
    }
    return position;
}

int DAQMainViewController::KeepInOrder(const SentPost& post, const service::UnitRecord& served) {
    // Found without a key, the unit is held as it is: the order was just asked.
    const QString key = IsBlank(served.ServerKey) ? QString() : served.ServerKey;
    // A served code is kept only for keyed posts.
    const QString code = post.keyed && !IsBlank(served.ServerCode) ? served.ServerCode : QString();
    return KeepInOrder(post.order, post.position, post.unit, post.exchangeLine, key, code, false);
}

bool DAQMainViewController::IsServedAs(const service::ItemRecord& order, const service::UnitRecord& unit,
                                       const service::UnitRecord& served) {
    return SameCodes(unit, served) && app::PostLookup::KeyNotTaken(order, served);
}

void DAQMainViewController::LearnHeldKeys(const std::shared_ptr<service::ItemRecord>& order,
                                          const service::UnitRecord& posted, int exchangeLine) {
    // The order as the service has it holds the unit under its key, found by the unit's codes (unique in an
    // order). Until it is found, nothing changes: the unit stays held.
    service::ServiceManager::Instance().GetOrder(
        order->OrderId, [order, posted, exchangeLine](bool ok, const QString&,
                                                      const std::optional<service::ItemRecord>& served) {
            if (!ok || !served) return;
            // Every blank-keyed unit of the order is matched, not only the posted one; the first
            // matching served candidate with a key wins.
            for (service::UnitRecord& unit : order->Units) {
                if (!IsBlank(unit.ServerKey)) continue;
                for (const service::UnitRecord& candidate : served->Units) {
                    if (IsBlank(candidate.ServerKey) || !IsServedAs(*order, unit, candidate)) continue;
                    unit.ServerKey = candidate.ServerKey;
                    if (IsBlank(unit.ServerCode)) unit.ServerCode = candidate.ServerCode;
                    for (service::OrderLine& line : order->Lines) {
                        // Lines linked through the unit's record key get its key when they have
                        // none.
                        if (!IsBlank(unit.LinkedRecordKey) && line.LineKey == unit.LinkedRecordKey &&
                            IsBlank(line.LineUnitKey)) {
                            line.LineUnitKey = unit.ServerKey;
                        }
                    }
                    // A line without a key of its own knows its unit only by the unit's key.
                    if (exchangeLine >= 0 && exchangeLine < order->Lines.size() && SameCodes(unit, posted) &&
                        IsBlank(order->Lines[exchangeLine].LineUnitKey)) {
                        order->Lines[exchangeLine].LineUnitKey = unit.ServerKey;
                    }
                    break;
                }
            }
        });
}

void DAQMainViewController::KeepPostedUnit(const QString& key, const QString& code, bool learnKey) {
    if (unitPosition_ < 0) {
        // The own unit moves into the order. From here the form edits that element, and ownUnit_
        // is emptied.
        unitPosition_ = KeepInOrder(item_, unitPosition_, ownUnit_, exchangeLine_, key, code, learnKey);
        ownUnit_ = service::UnitRecord();
    } else {
        KeepInOrder(item_, unitPosition_, Unit(), exchangeLine_, key, code, learnKey);
    }
    // The posted indoor code becomes what a later post compares the unit's indoor code against.
    openedInnerCode_ = Unit().InnerCode;
}

void DAQMainViewController::OnPostReply(bool ok, const QString& message) {
    SetLocked(false);
    if (!ok) {
        OnPostFailed(message);
        return;
    }
    // A null message becomes empty, so a success always passes a non-null key.
    OnPosted(message.isNull() ? QStringLiteral("") : message);
}

void DAQMainViewController::OnPosted(const QString& key, const QString& note, bool learnKey) {
    snapshot_.reset();
    KeepPostedUnit(key, QString(), learnKey);

    const bool companion = CanLaunchCompanionApp();
    // Example: a new unit at index 1 of 3 gives 1 < 2, so the more-units alert is shown; at index
    // 2, the done alert is shown.
    if (isNewUnit_ && unitIndex_ < TotalUnitCount() - 1) {
        QStringList buttons{AcquisitionTexts::NextUnitButton()};
        if (companion) buttons << AcquisitionTexts::CompanionButton();
        Ask(Texts::MoreUnitsTitlePrefix() + QString::number(unitIndex_ + 1) + Texts::MoreUnitsTitleSuffix(),
            WithNote(note, Texts::MoreUnitsMessage()), Texts::StayButton(), buttons, 1, [this](int index) {
                // Index 0 is Stay and does nothing; 1 goes to the next unit and 2 opens the
                // companion.
                if (index == 1) NextUnit();
                if (index == 2) LaunchCompanionApp();
            });
        return;
    }
    QStringList buttons;
    if (companion) buttons << AcquisitionTexts::CompanionButton();
    // The companion is offered beside OK, not instead of it: Return acknowledges.
    Ask(Texts::DoneTitle(), WithNote(note, QStringLiteral("")), app::CommonTexts::Ok(), buttons, 0, [this](int index) {
        // Any other index is the companion button, which is there only when the companion can be
        // launched.
        if (index == 0) {
            ReturnAfterPost();
        } else {
            LaunchCompanionApp();
        }
    });
}

void DAQMainViewController::OnKeyedPostReply(bool ok, const QString& message, const QStringList& parts) {
    SetLocked(false);
    if (!ok) {
        OnPostFailed(message);
        return;
    }
    if (parts.size() < 2) {
        // The service has the unit now, under a key it did not tell.
        snapshot_.reset();
        // Kept without a key; KeepInOrder decides from learnKey whether to learn it.
        KeepPostedUnit();
        return;
    }
    OnKeyedPosted(parts[0], parts[1]);
}

void DAQMainViewController::OnKeyedPosted(const QString& code, const QString& key, const QString& note) {
    snapshot_.reset();
    KeepPostedUnit(key, code);
    if (isNewUnit_ && unitIndex_ < TotalUnitCount() - 1) {
        Ask(Texts::MoreUnitsTitlePrefix() + QString::number(unitIndex_ + 1) + Texts::KeyedTitleSuffix() + code,
            WithNote(note, Texts::MoreUnitsMessage()), Texts::StayButton(), {AcquisitionTexts::NextUnitButton()}, 1,
            [this](int index) {
                // Any index but Stay goes on to the next unit.
                if (index != 0) NextUnit();
            });
        return;
    }
    app::ShowMessage(Texts::KeyedDoneTitle() + code, WithNote(note, QStringLiteral("")), app::CommonTexts::Ok());
    // The alert is shown and the return made at once, without waiting for OK.
    ReturnAfterPost();
}

void DAQMainViewController::NextUnit() {
    NewUnit();
    // The index is advanced after NewUnit empties the form; ShowHeader then counts from the new
    // index.
    ++unitIndex_;
    ShowHeader();
    // The new unit starts from its own switches: laid out again for its modes.
    RelayoutForm();
}

void DAQMainViewController::ReloadOrder() {
    if (!item_) return;
    service::ServiceManager::Instance().GetOrder(
        item_->OrderId,
        app::Guarded(this, [this](bool ok, const QString& message, const std::optional<service::ItemRecord>& order) {
            if (!ok || !order) {
                app::ShowMessage(app::CommonTexts::FailureTitle(), message);
                return;
            }
            // The form keeps its unit: found again by its server key among the reloaded units, with what
            // the technician entered carried onto it; a unit the service does not have stays the form's own.
            const service::UnitRecord edited = Unit();
            // Only the units are replaced; the lines and the order's other values stay as they
            // were.
            item_->Units = order->Units;
            unitPosition_ = -1;
            if (!IsBlank(edited.ServerKey)) {
                for (int i = 0; i < item_->Units.size(); ++i) {
                    // The last match wins. A blank edited key finds nothing, and the form keeps
                    // the unit as its own.
                    if (item_->Units[i].ServerKey == edited.ServerKey) unitPosition_ = i;
                }
            }
            if (unitPosition_ >= 0) {
                CarryFormValues(edited, item_->Units[unitPosition_]);
            } else {
                ownUnit_ = edited;
            }
        }));
}

void DAQMainViewController::ReturnAfterPost() {
    ui::NavigationController* navigation = NavigationController();
    if (!navigation || !item_) return;
    const bool unitsLeft = RecordedUnitCount() < TotalUnitCount();
    for (ui::ViewController* screen : navigation->ViewControllers()) {
        // The first matching screen in the stack's list is chosen: with units left, the exchange
        // record or the summary, otherwise the install screen. When none matches, the form stays.
        const bool target = unitsLeft ? app::IsOfIdentifier(app::StoryboardIds::ExchangeDAQRecord(), screen) ||
                                            app::IsOfIdentifier(app::StoryboardIds::DAQSum(), screen)
                                      : app::IsOfIdentifier(app::StoryboardIds::ItemInstall(), screen);
        if (target) {
            app::PopTo(this, screen);
            return;
        }
    }
}

// ---- The companion application ----

bool DAQMainViewController::CanLaunchCompanionApp() const {
    if (!item_) return false;
    const bool orderKind = item_->OrderType == service::OrderTypeB ||
                           (item_->OrderType == service::OrderTypeExchange && sectionBEnabled_);
    const QString& serverCode = Unit().ServerCode;
    // Example: an order of type B with the companion enabled, a split product and no server code
    // is offered the companion. Once the unit holds a code other than the relaunch code, it is
    // not.
    return orderKind && app::GlobalData::Instance().CompanionAppEnabled() && splitProduct_ &&
           (IsBlank(serverCode) || serverCode == service::RelaunchCode);
}

void DAQMainViewController::LaunchCompanionApp() {
    if (item_) Companion::Launch(*item_, Unit(), app::StoryboardIds::DAQMain());
}

void DAQMainViewController::LookupAndSubmit(const QString& code, const QString& value) {
    const QString innerCode = Unit().InnerCode;
    // Only a value handed back for the indoor code the form shows, compared after trimming, is
    // sent.
    if (!item_ || innerCode.isNull() || code.isNull() || innerCode.trimmed() != code.trimmed()) return;
    app::RequestMark mark = Companion::StartSending(item_->OrderId, Unit(), value);
    if (!mark) return;
    // The value is put on the unit before the answer comes.
    EditedUnit().ServerCode = value;
    const QString key = Unit().ServerKey;
    auto reply = app::Outcome(this, app::TellFailure(QStringLiteral("")),
                              [this, value, key](bool ok, const QString&) { OnCompanionValueSent(ok, value, key); },
                              app::TellSuccess(AcquisitionTexts::ValueSentTitle(), value));
    service::ServiceManager::Instance().SubmitCompanionValue(item_->OrderId, key, value,
                                                            app::Ending(std::move(mark), std::move(reply)));
}

// A blank key never names the shown unit.
bool DAQMainViewController::ShowsUnit(const QString& key) const { return !IsBlank(key) && Unit().ServerKey == key; }

void DAQMainViewController::OnCompanionValueSent(bool ok, const QString& value, const QString& key) {
    // A failed send changes nothing here.
    if (!ok) return;
    // The form has gone on to another unit since: the value is only told.
    if (!ShowsUnit(key)) return app::ShowMessage(AcquisitionTexts::ValueSentTitle(), value);
    if (isNewUnit_ && unitIndex_ < TotalUnitCount() - 1) {
        // Another value's alert may have moved the form on before this one is answered.
        Ask(AcquisitionTexts::ValueSentTitle(), value, Texts::ValueSentReturnButton(),
            {AcquisitionTexts::NextUnitButton()}, 1, [this, key](int index) {
                // Checked again when the button is pressed, since the form may have moved to
                // another unit by then.
                if (!ShowsUnit(key)) return;
                if (index == 0) {
                    ReturnAfterPost();
                } else {
                    NextUnit();
                }
            });
        return;
    }
    app::ShowMessage(AcquisitionTexts::ValueSentTitle(), value);
    ReturnAfterPost();
}

}  // namespace acquisition
