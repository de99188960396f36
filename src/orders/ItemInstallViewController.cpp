/*
 * Lays out a read-only detail page for one order inside a scroll view, fetching the order through
 * the service and rebuilding the page after each successful load. ViewDidLoad creates the scroll
 * view, the action bar and the loading label, and ViewWillAppear starts a load whenever an id is
 * set. OnItemLoaded stores a fresh shared record, derives the status code, marks finished requests
 * as loaded, then calls ApplyStatus and ShowItem. ShowItem stacks a title, a bordered card and
 * caption/value rows down the page by a running y, growing rows and cards for long text and for
 * the order's lines. Every view it adds is kept in pageViews_ so the next layout can remove it
 * first.
 */
#include "orders/ItemInstallViewController.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

#include "app/CommonFiles.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/Guarded.h"
#include "app/Intentions.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "app/PhoneAlert.h"
#include "orders/ActionReturn.h"
#include "orders/OrderTexts.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Style.h"
#include "service/ServiceManager.h"

namespace orders {

namespace {

using Texts = OrderTexts::Detail;
using app::CommonTexts;

const QColor kCaptionColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
const QColor kValueColor = QColor(136, 136, 136);
constexpr double kFontSize = 14;

// The element names of the fields with a rule of their own: 1 (cut out), 3 (marked for another
// station's orders) and 15 (the order's lines are listed under it).
const QString kCutOutField = QStringLiteral("OrderCaption");
// The value shown for this field gets the other-station suffix whenever matchDiffers_ is set.
const QString kOwnerField = QStringLiteral("OrderId");
// After this field's row, AddOrderLines adds one row per order line, and the card holding it is
// made RowPitch taller for each line.
const QString kLinesField = QStringLiteral("Quantity");

// Whitespace-only counts as blank, so an id made only of spaces is treated as no id at all.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A value the service sent as a date-time is shown in the page's pattern, in the phone's time zone whatever
// offset it came with; anything else as it stands.
QString DisplayText(const QString& value) {
    // Only the leading date and hour:minute shape is checked here; a value that matches but fails
    // the ISO parse below falls back to its raw text. Static, so it is compiled once.
    static const QRegularExpression dateTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}"));
    if (!dateTime.match(value).hasMatch()) return value;
    const QDateTime time = QDateTime::fromString(value, Qt::ISODate);
    return time.isValid() ? QLocale().toString(time.toLocalTime(), Texts::DatePattern()) : value;
}

}  // namespace

ItemInstallViewController::ItemInstallViewController(QObject* parent) : ui::ViewController(parent) {
    // Any change in the requests running on this order re-applies the action bar; changes are
    // ignored while no id is set.
    connect(&app::RunningRequests::Instance(), &app::RunningRequests::Changed, this,
            [this](const app::Intention& intention) {
                if (!IsBlank(itemId_) && intention.subject == itemId_) ApplyStatus();
            });
    // Answers to actions sent from any screen are routed to TakeAnswer, and its result is handed
    // back to FollowAnswers.
    app::FollowAnswers(this, [this](const app::Intention& intention, const app::Answer& answer) {
        return TakeAnswer(intention, answer);
    });
}

// Sections are laid out in this order, and PrunedSections drops blank fields from the last one
// (installation) only, so its position matters.
QList<ItemInstallViewController::Section> ItemInstallViewController::PageDefinition() {
    using T = Texts;
    return {
        {T::OrderCaption(),
         {{kCutOutField, T::WorkCaption()},
          {QStringLiteral("ServiceType"), T::ServiceCaption()},
          {kOwnerField, T::OrderCaption()},
          {QStringLiteral("DispatchTime"), T::DispatchCaption()}}},
        {T::CustomerSection(),
         {{QStringLiteral("CustomerName"), T::NameCaption()},
          {QStringLiteral("ContactPhone"), T::PhoneCaption()},
          {QStringLiteral("OtherPhone"), T::OtherPhoneCaption()}}},
        {T::PurchaseSection(),
         {{QStringLiteral("Address"), T::AddressCaption()},
          {QStringLiteral("SaleUnit"), T::SaleUnitCaption()},
          {QStringLiteral("InvoiceNo"), T::InvoiceCaption()},
          {QStringLiteral("PurchaseTime"), T::PurchaseCaption()},
          {QStringLiteral("ShippingTime"), T::ShippingCaption()}}},
        {T::ProductSection(),
         {{QStringLiteral("ProductType"), T::ProductCaption()},
          {QStringLiteral("ProductModel"), T::ModelCaption()},
          {kLinesField, T::QuantityCaption()},
          {QStringLiteral("OrderTime"), T::OrderTimeCaption()}}},
        {T::InstallationSection(),
         {{QStringLiteral("AirSwitch"), T::AirSwitchCaption()},
          {QStringLiteral("Bracket"), T::BracketCaption()},
          {QStringLiteral("ExtendTube"), T::ExtendTubeCaption()},
          {QStringLiteral("WallHole"), T::WallHoleCaption()},
          {QStringLiteral("AirWork"), T::AirWorkCaption()},
          {QStringLiteral("Remark"), T::RemarkCaption()}}},
    };
}

QString ItemInstallViewController::CutOut(const QString& value) {
    // indexOf finds the first occurrence of each marker. For example, with an opening marker of
    // length 2 found at 3 and a closing one at 9, start is 5 and the 4 characters from 5 are
    // returned.
    const int open = int(value.indexOf(Texts::CutOutOpen()));
    const int close = int(value.indexOf(Texts::CutOutClose()));
    if (open < 0 || close < 0 || close < open) return value;
    const int start = open + int(Texts::CutOutOpen().size());
    return value.mid(start, close - start);
}

bool ItemInstallViewController::IsTelephoneField(const QString& fieldName) {
    // The name is lowercased and searched from index 1, so the marker only counts when it follows
    // at least one character; a name that begins with it is not a telephone field.
    return fieldName.toLower().indexOf(Texts::TelephoneMarker(), 1) > 0;
}

QStringList ItemInstallViewController::TelephoneNumbers(const QString& value) {
    const QString trimmed = value.trimmed();
    QStringList parts;
    // Splitting on single spaces gives empty parts for runs of spaces; the 5-character minimum
    // drops them along with short pieces.
    for (const QString& part : trimmed.split(QLatin1Char(' '))) {
        if (part.size() >= 5) parts.append(part);
    }
    // For example, "12345 678901 99" gives the two long parts, but "12345 99" has only one, so the
    // whole trimmed string is returned as a single number, spaces included; an empty value gives
    // one empty entry.
    if (parts.size() >= 2) return parts.mid(0, 2);
    return {trimmed};
}

QList<ItemInstallViewController::Section> ItemInstallViewController::PrunedSections(
    const QList<Section>& sections, const service::ItemRecord& record) {
    // Works on a copy. A section left with no fields stays in the list, and ShowItem skips it.
    QList<Section> shown = sections;
    if (shown.isEmpty()) return shown;
    QList<Field>& last = shown.last().fields;
    last.removeIf([&](const Field& field) { return IsBlank(record.FieldText(field.first)); });
    return shown;
}

// ---- Life cycle ----

void ItemInstallViewController::ViewDidLoad() {
    // Base first, so RootView exists before anything is added to it.
    ui::ViewController::ViewDidLoad();
    // The layout offset lengthens the scroll area for taller screens.
    const int offset = app::GlobalData::Instance().GetLayoutOffset();
    // The page fills the screen between the navigation bar and the action bar.
    content_ = new ui::ScrollView(QRectF(0, 64, 320, 430 + offset - 64));
    RootView()->AddSubview(content_);
    BuildActionBar();
    // BuildPage removes every subview of content_, so the loading label must be added after it, or
    // it would be removed at once.
    BuildPage();
    WireActionButtons();

    NavigationItem()->SetBackBarButtonItem(new ui::BarButtonItem(QStringLiteral(""), ui::BarButtonItem::Style::Plain, {}));
    auto* refresh = new ui::BarButtonItem(OrderTexts::RefreshTitle(), ui::BarButtonItem::Style::Done,
                                          app::Guarded(this, [this] { RefreshItem(); }));
    // The bar's default tint: white would not read on this client's light bar.
    NavigationItem()->SetRightBarButtonItem(refresh);

    // AddPageLabel appends to pageViews_, which is why the list is cleared on the next line.
    loadingLabel_ = AddPageLabel(QRectF(120, 15, 200, 20), Texts::InitialLoading(), kFontSize, kCaptionColor);
    pageViews_.clear();  // the loading label stays through every layout
}

void ItemInstallViewController::BuildPage() {
    const int screenClass = app::GlobalData::Instance().GetScreenClass();
    // A baseline height (930 for screen class 0, else 830); ShowItem later extends it to fit the
    // page but never makes it shorter.
    content_->SetContentSize(QSizeF(320, screenClass == 0 ? 930 : 830));
    pageSections_ = PageDefinition();
    content_->RemoveAllSubviews();
    pageViews_.clear();
    content_->SetBackgroundColor(Qt::white);
    app::CommonFiles::AddBackgroundImage(content_);
}

void ItemInstallViewController::ViewWillAppear(bool animated) {
    // The order is fetched again on every appearance, before the base call; a blank id skips the
    // fetch.
    if (!IsBlank(itemId_)) LoadItem(itemId_);
    ui::ViewController::ViewWillAppear(animated);
    LoadPickLists();
}

void ItemInstallViewController::LoadPickLists() {
    // Only the cache matters here: the repair screen offers these lists later.
    auto& service = service::ServiceManager::Instance();
    // Both callbacks ignore their results; only the service's own caching of the lists is wanted.
    service.GetItemCodes(false, [](bool, const QString&, const std::shared_ptr<const service::PickListModel>&) {});
    service.GetTroubleCodes(false, [](bool, const QString&, const std::shared_ptr<const service::PickListModel>&) {});
}

void ItemInstallViewController::DidReceiveMemoryWarning() {
    // Decided before the base call, which may release the views; only a loaded but hidden view
    // releases anything.
    const bool releasing = IsViewLoaded() && !IsVisible();
    ui::ViewController::DidReceiveMemoryWarning();
    if (!releasing) return;
    // The views went with the base call; the next load builds them again.
    pageViews_.clear();
    // The sections are rebuilt by BuildPage when the view loads again.
    pageSections_.clear();
    content_.clear();
    loadingLabel_.clear();
    actionBar_.clear();
    btnAccept_.clear();
    btnRefuse_.clear();
    btnArrive_.clear();
    btnRecord_.clear();
    btnComplete_.clear();
    btnChange_.clear();
}

// ---- Loading ----

void ItemInstallViewController::LoadItem(const QString& orderId) { Load(orderId, LoadKind::Showing); }

void ItemInstallViewController::RefreshItem() {
    // Nothing to refresh before an id is set; the flag then stays unset.
    if (IsBlank(itemId_)) return;
    Load(itemId_, LoadKind::Refresh);
    // Consumed by OnItemLoaded on a successful load that is not an AfterAction load, which then
    // shows the refreshed notice.
    refreshRequested_ = true;
}

void ItemInstallViewController::Load(const QString& orderId, LoadKind kind) {
    if (loadingLabel_) loadingLabel_->SetText(Texts::Loading());
    // Stamped before the request goes out, so it marks the earliest moment the fetched record can
    // reflect.
    const quint64 stamp = app::RunningRequests::Instance().Stamp();
    service::ServiceManager::Instance().GetOrder(
        orderId, app::Guarded(this, [this, kind, stamp](bool ok, const QString& message,
                                                               const std::optional<service::ItemRecord>& record) {
            OnItemLoaded(ok, message, record, kind, stamp);
        }));
}

void ItemInstallViewController::OnItemLoaded(bool ok, const QString& message,
                                             const std::optional<service::ItemRecord>& record, LoadKind kind,
                                             quint64 stamp) {
    // Cleared first; the failure path may set the not-updated text again.
    if (loadingLabel_) loadingLabel_->SetText(QString());
    if (!ok || !record) {
        // The action it was to show was told already: one tap, one alert.
        if (kind == LoadKind::AfterAction) {
            if (loadingLabel_) loadingLabel_->SetText(Texts::NotUpdated());
        } else {
            app::ShowMessage(CommonTexts::FailureTitle(), message, CommonTexts::Dismiss());
        }
        ApplyStatus();  // the bar as it was, not left waiting for this load
        return;
    }
    // A new record each time: a screen opened on the previous load keeps the one it was given.
    item_ = std::make_shared<service::ItemRecord>(*record);
    // Header's KindCodes mapping; a missing status gives 6.
    statusCode_ = KindCodes::FromText(item_->StatusText);
    // Status 4 is completed, so any coded completion kept for this order is dropped.
    if (statusCode_ == 4) DropStartedCompletion(item_->OrderId);  // no code is awaited any more
    // What succeeded on the order before this load started now shows in it.
    app::RunningRequests::Instance().Loaded(itemId_, stamp);
    // The record is stored even with no view; the page is only drawn when the view exists.
    if (IsViewLoaded()) {
        ApplyStatus();
        ShowItem(*item_);
    }
    // An AfterAction load leaves the flag set for a later load.
    if (refreshRequested_ && kind != LoadKind::AfterAction) {
        refreshRequested_ = false;
        app::ShowMessage(CommonTexts::NoticeTitle(), Texts::RefreshedMessage(), CommonTexts::Ok());
    }
    // std::exchange reads and clears the flag in one step, so the code entry is tried on one load
    // only, even when nothing was kept to take.
    if (std::exchange(openStartedOnLoad_, false)) {
        if (const auto started = app::GlobalData::Instance().TakeStartedCompletion(app::Intentions::Complete(itemId_))) {
            OnCompletionPrompt(true, started->message, started->hint, started->extra);
        }
    }
}

// ---- The page ----

ui::Label* ItemInstallViewController::AddPageLabel(const QRectF& frame, const QString& text, double pointSize,
                                                   const QColor& color) {
    // Every label made here lands in pageViews_, so the next ShowItem removes it.
    auto* label = new ui::Label(frame);
    label->SetFontSize(pointSize);
    label->SetTextColor(color);
    label->SetText(text);
    content_->AddSubview(label);
    pageViews_.append(label);
    return label;
}

void ItemInstallViewController::ShowItem(const service::ItemRecord& record) {
    // Nothing is drawn while the view is not loaded or has been released.
    if (!content_) return;
    // Views already deleted show up as null QPointers and are skipped.
    for (const QPointer<ui::View>& view : std::as_const(pageViews_)) {
        if (view) view->RemoveFromSuperview();
    }
    pageViews_.clear();

    const QList<Section> sections = PrunedSections(pageSections_, record);
    int y = 8;
    for (const Section& section : sections) {
        if (section.fields.isEmpty()) continue;
        // A title 33 tall (RowHeight * 3 / 2), then y moves down 29.
        AddPageLabel(QRectF(20, y, 100, RowHeight * 3 / 2), section.title, 16, Qt::black);
        y += RowPitch;

        const bool linesSection =
            std::any_of(section.fields.begin(), section.fields.end(), [](const Field& f) { return f.first == kLinesField; });
        // 29 per field plus 10 padding: the three customer fields give 97, and four product fields
        // with two order lines give 126 + 58 = 184.
        int cardHeight = RowPitch * int(section.fields.size()) + 10;
        if (linesSection) cardHeight += RowPitch * int(record.Lines.size());
        auto* card = new ui::View(QRectF(12, y, 296, cardHeight));
        card->SetBackgroundColor(Qt::white);
        card->SetBorder(Qt::lightGray, 1, 8);
        card->SetClipsToBounds(true);
        content_->AddSubview(card);
        pageViews_.append(card);
        // y moves down only 7 (29 - 22), so the first row sits 7 inside the card's top.
        y += RowPitch - RowHeight;

        for (const Field& field : section.fields) {
            AddPageLabel(QRectF(20, y, 100, RowHeight), field.second + Texts::CaptionSuffix(), kFontSize, kCaptionColor);
            const QString value = record.FieldText(field.first);
            if (IsTelephoneField(field.first)) {
                AddTelephoneButtons(value, y);
            } else {
                ui::Label* label = AddPageLabel(QRectF(90, y, 200, RowHeight), QString(), kFontSize, kValueColor);
                // A null value (field absent) leaves the label empty; an empty string still goes
                // through the formatting.
                if (!value.isNull()) {
                    // The cut-out field is trimmed to its marked part before any date formatting.
                    const QString text = DisplayText(field.first == kCutOutField ? CutOut(value) : value);
                    const double measured = ui::Label::MeasureText(text, label->Font(), 200).height();
                    if (measured > RowHeight) {
                        // With a measured height of 40, grown is 40 + 5 - 22 = 23: the label
                        // becomes 45 tall, and y and the card both move down 23.
                        const int grown = int(measured + 5 - RowHeight);
                        label->SetLines(0);
                        label->SetFrame(QRectF(90, y, 200, measured + 5));
                        y += grown;
                        cardHeight += grown;
                    }
                    label->SetText(text);
                }
                // Applied even when the value is null, so the label then shows only the suffix.
                if (field.first == kOwnerField && matchDiffers_) label->SetText(label->Text() + Texts::OtherStationSuffix());
            }
            if (field.first == kLinesField) {
                int extraHeight = 0;
                // The base RowPitch per line is already in cardHeight; extraHeight adds only the
                // overflow of long line descriptions.
                y = AddOrderLines(record, y, extraHeight);
                cardHeight += extraHeight;
            }
            y += RowPitch;
        }
        // The card's final height is set once every row, grown rows included, is placed.
        card->SetFrame(QRectF(12, card->Frame().y(), 296, cardHeight));
        y += 5;
    }
    // The page ends below its last card, however long the order is.
    const int screenClass = app::GlobalData::Instance().GetScreenClass();
    content_->SetContentSize(QSizeF(320, std::max(screenClass == 0 ? 930 : 830, y + 10)));
}

void ItemInstallViewController::AddTelephoneButtons(const QString& value, double y) {
    // An empty value still yields one empty entry, so one empty button is drawn; OnPhoneButton
    // ignores its tap.
    const QStringList numbers = TelephoneNumbers(value.isNull() ? QString() : value);
    // The values' right margin in their card (12 to 308), as wide as the captions' left one.
    constexpr double kRowEnd = 300;
    double x = 90;
    for (int i = 0; i < numbers.size(); ++i) {
        // 100 points each, or what a longer number needs up to the card's margin; a number that still
        // does not fit is drawn smaller rather than cut.
        const double needed = ui::Label::MeasureText(numbers[i], ui::Style::Font(kFontSize), 0).width() + 2;
        // With x at 90 and a first number needing 80, the width is 100 and x becomes 194; a second
        // number needing 120 gets min(120, 300 - 194) = 106.
        const double width = std::min(std::max(100.0, needed), kRowEnd - x);
        auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(x, y, width, RowHeight));
        button->SetFontSize(kFontSize);
        button->SetAdjustsFontSizeToFitWidth(true);
        x += width + 4;
        button->SetTitleColor(Qt::blue, ui::Button::State::Normal);
        button->SetContentHorizontalAlignment(ui::Button::Alignment::Left);
        button->SetTitle(numbers[i], ui::Button::State::Normal);
        // Each button captures its own number by value.
        button->AddTouchUpInside(app::Guarded(this, [this, number = numbers[i]] { OnPhoneButton(number); }));
        content_->AddSubview(button);
        pageViews_.append(button);
    }
}

int ItemInstallViewController::AddOrderLines(const service::ItemRecord& record, int y, int& extraHeight) {
    const int count = int(record.Lines.size());
    for (int k = 1; k <= count; ++k) {
        const service::OrderLine& line = record.Lines[k - 1];
        // Each line's row sits one pitch below the previous one, so the first line sits just under
        // the quantity row.
        const int r = y + RowPitch;
        // A lone line gets the plain caption; otherwise each caption is numbered from 1.
        const QString caption = count == 1 ? Texts::SingleLineCaption()
                                           : Texts::NumberedLineCaption() + QString::number(k) + Texts::CaptionSuffix();
        AddPageLabel(QRectF(20, r, 100, RowHeight), caption, kFontSize, kCaptionColor);
        ui::Label* description = AddPageLabel(QRectF(90, r, 142, RowHeight), QString(), kFontSize, kValueColor);
        int extra = 0;
        const QString text = line.FieldText(LineDescriptionField());
        if (!text.isNull()) {
            const double measured = ui::Label::MeasureText(text, description->Font(), 142).height();
            if (measured > RowHeight) {
                // With a measured height of 40, extra is 40 - 22 + 5 = 23, and the description
                // label becomes 45 tall.
                extra = int(measured) - RowHeight + 5;
                description->SetLines(0);
                description->SetFrame(QRectF(90, r, 142, measured + 5));
            }
            description->SetText(text);
        }
        // Left of the phone's place (280): in this font a count like "1 set" would run over the card's edge.
        AddPageLabel(QRectF(236, r, 30, RowHeight), Texts::CountCaption(), kFontSize, kCaptionColor);
        // The count is shown as it stands, with no measuring or wrapping.
        AddPageLabel(QRectF(264, r, 42, RowHeight), line.FieldText(LineCountField()), kFontSize, kValueColor);
        extraHeight += extra;
        // The returned y is past the last line; the caller then adds its usual RowPitch for the
        // row it is on.
        y += RowPitch + extra;
    }
    return y;
}

void ItemInstallViewController::OnPhoneButton(const QString& number) {
    // Blank numbers, such as the one from an empty telephone value, open no alert.
    if (IsBlank(number)) return;
    // The same alert as the pending list's cards.
    app::ShowPhoneAlert(number);
}

}  // namespace orders
