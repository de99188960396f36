/*
 * Builds the about screen, a plain table of five rows with fixed titles and with subtitles taken
 * from the settings or a short fallback. The controller makes the rows once in ViewDidLoad. It
 * hands the table a source that reads them back through a guarded pointer, so once the controller
 * is gone the source gives empty rows and no action. Choosing a row asks ActionFor whether to
 * offer opening a web address, a telephone alert, or nothing.
 */
#include "account/AboutViewController.h"

#include "account/AccountForm.h"
#include "account/AccountTexts.h"
#include "app/AppConfig.h"
#include "app/CommonTexts.h"
#include "app/HandOff.h"
#include "app/Navigation.h"
#include "app/PhoneAlert.h"

namespace account {

namespace {

using Texts = AccountTexts::About;

// A row whose subtitle has fewer characters than this offers no action, whatever its title.
constexpr qsizetype kMinimumActionLength = 6;
constexpr double kRowHeight = 50;

// An empty or all-blank setting gives the short subtitle instead, so no row shows a blank detail.
QString SubtitleOr(const QString& setting) {
    const QString trimmed = setting.trimmed();
    return trimmed.isEmpty() ? Texts::ShortSubtitle() : trimmed;
}

}  // namespace

// ---- AboutTableSource ----

AboutTableSource::AboutTableSource(AboutViewController* owner) : owner_(owner) {}

int AboutTableSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    return AboutViewController::kRowCount;
}

ui::TableViewCell* AboutTableSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    // With the owner gone the cell id is empty and the item default, so the table still gets a
    // cell, just a blank one.
    const QString cellId = owner_ ? owner_->CellId() : QString();
    ui::TableViewCell* cell = tableView->DequeueReusableCell(cellId);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Value1, cellId);
        // Room for a whole web address beside its title.
        cell->DetailTextLabel()->SetFontSize(13);
    }
    // value() gives a default item for a row outside the list, so an unexpected row shows empty
    // texts instead of failing.
    const app::TableItem item = owner_ ? owner_->AboutRows().value(indexPath.row) : app::TableItem();
    cell->TextLabel()->SetText(item.Title);
    cell->DetailTextLabel()->SetText(item.Subtitle);
    return cell;
}

void AboutTableSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    if (!owner_) return;
    const QList<app::TableItem>& rows = owner_->AboutRows();
    switch (ActionFor(rows, indexPath.row)) {
        case Action::OpenAddress: return owner_->OfferAddress(rows.at(indexPath.row).Subtitle);
        case Action::Telephone: return owner_->OfferTelephone(rows.at(indexPath.row).Subtitle);
        case Action::None: return;
    }
}

AboutTableSource::Action AboutTableSource::ActionFor(const QList<app::TableItem>& rows, int row) {
    // Fewer than five rows never act, because the website row index and last() below assume the
    // full list.
    if (row < 0 || row >= rows.size() || rows.size() < AboutViewController::kRowCount) return Action::None;
    const app::TableItem& item = rows.at(row);
    if (item.Subtitle.size() < kMinimumActionLength) return Action::None;
    // Matching goes by title, not position: a long enough subtitle on the website row's title
    // opens the address, and on the first or last row's title (hotline, complaints) offers a call;
    // rows 1 and 2 act only if their titles equal one of those.
    if (item.Title == rows.at(AboutViewController::kWebsiteRow).Title) return Action::OpenAddress;
    if (item.Title == rows.first().Title || item.Title == rows.last().Title) return Action::Telephone;
    return Action::None;
}

// ---- AboutViewController ----

AboutViewController::AboutViewController(QObject* parent) : ui::ViewController(parent) { SetTitle(Texts::Title()); }

void AboutViewController::LoadView() {
    ui::View* view = AccountForm::NewRootView();
    // The table starts below the bars at kTop and fills the rest of the root view.
    myTable_ = new ui::TableView(view->Bounds().adjusted(0, AccountForm::kTop, 0, 0), ui::TableView::TableStyle::Plain, view);
    myTable_->SetRowHeight(kRowHeight);
    SetRootView(view);
}

void AboutViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    // The cell id and rows are set before SetSource, since the table may ask the source for cells
    // as soon as it has one.
    cellId_ = Texts::CellId();
    aboutRows_ = MakeRows();
    myTable_->SetSource(std::make_shared<AboutTableSource>(this));
}

QList<app::TableItem> AboutViewController::MakeRows() {
    return {
        app::TableItem{Texts::HotlineTitle(), SubtitleOr(app::AppConfig::AboutTelephone()), {}},
        app::TableItem{Texts::TrainingTitle(), Texts::ShortSubtitle(), {}},
        app::TableItem{Texts::ManualTitle(), Texts::ShortSubtitle(), {}},
        app::TableItem{Texts::WebsiteTitle(), SubtitleOr(app::AppConfig::AboutWebAddress()), {}},
        app::TableItem{Texts::ComplaintsTitle(), SubtitleOr(app::AppConfig::AboutSecondTelephone()), {}},
    };
}

void AboutViewController::OfferAddress(const QString& address) {
    // The address is captured by value, so confirming still opens it after the row or screen is
    // gone.
    app::ShowQuestion(Texts::OpenAddressTitle(), QString(), app::CommonTexts::Confirm(),
                      [address] { app::OpenAddress(address); });
}

void AboutViewController::OfferTelephone(const QString& number) {
    app::ShowPhoneAlert(number, Texts::TelephoneTitle());
}

}  // namespace account
