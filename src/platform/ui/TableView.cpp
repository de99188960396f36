/*
 * Lays out a scrolling table whose section counts, titles and row heights come from a shared
 * source, and makes cells only for rows that are in sight or close to it. ReloadData reads every
 * count and height. LayoutSections turns the heights into prefix sums for each section. Relayout
 * places the headers, sizes the scroll content and calls ShowVisibleRows, which binary-searches
 * those sums, recycles cells that have left the window and asks the source for the missing ones.
 * Cells are pooled by identifier and, where possible, go back to the row they last showed. Cell
 * taps return to CellTapped, which keeps a single selected row and tells the source.
 */
#include "platform/ui/TableView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/ScrollView.h"
#include "platform/ui/Style.h"

namespace ui {

namespace {

constexpr double kMargin = 15;
// Heights of header bands in points. A plain section has a band only when it has a title; a
// grouped section always has one, taller with a title, and the first section gets a larger gap.
constexpr double kPlainHeaderHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kGroupedFirstGap = 35;
constexpr double kGroupedGap = 18;

// How much of the cell's right side each standard accessory takes.
double AccessoryWidth(TableViewCell::AccessoryType accessory) {
    switch (accessory) {
        case TableViewCell::AccessoryType::None: return 0;
        case TableViewCell::AccessoryType::DisclosureIndicator: return 33;
        case TableViewCell::AccessoryType::Checkmark: return 39;
        case TableViewCell::AccessoryType::DetailDisclosureButton: return 67;
    }
    return 0;
}

// A chevron 13 points tall, centred on `middle`, with its point 1.5 points short of `right`.
void DrawChevron(QPainter& painter, double right, double middle) {
    painter.setPen(QPen(Style::SeparatorColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF points[] = {{right - 8, middle - 6.5}, {right - 1.5, middle}, {right - 8, middle + 6.5}};
    painter.drawPolyline(points, 3);
}

// A checkmark 14 points wide that ends at `right`, dipping 5 points below the middle and rising 6
// above it.
void DrawCheckmark(QPainter& painter, double right, double middle) {
    painter.setPen(QPen(Style::TintColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF points[] = {{right - 14, middle}, {right - 9, middle + 5}, {right, middle - 6}};
    painter.drawPolyline(points, 3);
}

void DrawInfoButton(QPainter& painter, const QPointF& center) {
    painter.setPen(QPen(Style::TintColor(), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(center, 10.5, 10.5);
    painter.setFont(Style::Font(15, true));
    painter.drawText(QRectF(center.x() - 10, center.y() - 10, 20, 20), Qt::AlignCenter, QStringLiteral("i"));
}

}  // namespace

// ---- TableViewCell ----

TableViewCell::TableViewCell(CellStyle style, const QString& reuseIdentifier)
    : View(QRectF(0, 0, 320, TableView::kDefaultRowHeight)), style_(style), reuseIdentifier_(reuseIdentifier) {
    // The white background covers the table behind the cell. All subviews are made here; the style
    // only changes how the two labels look and whether the detail shows.
    SetBackgroundColor(Qt::white);
    contentView_ = new View(Bounds(), this);
    imageView_ = new ui::ImageView(QRectF(), contentView_);
    textLabel_ = new ui::Label(QRectF(), contentView_);
    detailLabel_ = new ui::Label(QRectF(), contentView_);
    // Value1 puts a grey, right-aligned detail beside the text. Value2 turns the text into a
    // small, bold, right-aligned caption in the tint, with the detail after it.
    switch (style) {
        case CellStyle::Default:
            detailLabel_->SetHidden(true);
            break;
        case CellStyle::Subtitle:
            detailLabel_->SetFont(Style::Font(12));
            break;
        case CellStyle::Value1:
            detailLabel_->SetTextColor(Style::GrayColor());
            detailLabel_->SetTextAlignment(Label::Alignment::Right);
            break;
        case CellStyle::Value2:
            textLabel_->SetFont(Style::Font(12, true));
            textLabel_->SetTextColor(Style::TintColor());
            textLabel_->SetTextAlignment(Label::Alignment::Right);
            detailLabel_->SetFont(Style::Font(15));
            break;
    }
}

void TableViewCell::SetAccessory(AccessoryType accessory) {
    accessory_ = accessory;
    SetNeedsLayout();
    update();
}

void TableViewCell::SetAccessoryView(View* view) {
    // Setting the same view again does nothing. A replaced view is removed from the cell, and the
    // new one is added to the cell itself rather than to contentView_.
    if (accessoryView_ == view) return;
    if (accessoryView_) accessoryView_->RemoveFromSuperview();
    accessoryView_ = view;
    if (view) AddSubview(view);
    SetNeedsLayout();
    update();
}

void TableViewCell::SetSelectionStyle(Selection style) {
    selection_ = style;
    update();
}

void TableViewCell::SetSelected(bool selected, bool /*animated*/) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

// Example: a width of 320 with a disclosure indicator leaves 320 - 33 = 287 for the content. A
// custom accessory view 40 points wide instead sits at x 320 - 15 - 40 = 265, and the content ends
// 5 points before it, at 260.
void TableViewCell::LayoutContent() {
    const double width = Bounds().width();
    const double height = Bounds().height();
    double contentWidth = width - AccessoryWidth(accessory_);
    if (accessoryView_) {
        const QSizeF size = accessoryView_->Frame().size();
        const double x = width - kMargin - size.width();
        accessoryView_->SetFrame(QRectF(QPointF(x, (height - size.height()) / 2), size));
        contentWidth = x - 5;
    }
    contentView_->SetFrame(QRectF(0, 0, std::max(0.0, contentWidth), height));

    double x = kMargin;
    const QImage image = imageView_->Image();
    imageView_->SetHidden(image.isNull());
    if (!image.isNull()) {
        QSizeF size = image.size();
        // An image taller than the row is scaled down to the row's height, keeping its aspect
        // ratio. The text then starts one margin after the image.
        if (size.height() > height) size.scale(size.width(), height, Qt::KeepAspectRatio);
        imageView_->SetFrame(QRectF(QPointF(x, (height - size.height()) / 2), size));
        x += size.width() + kMargin;
    }
    // Example: with content 287 wide and no image, the text gets 287 - 15 - 15 = 257.
    const double textWidth = std::max(0.0, contentWidth - kMargin - x);

    switch (style_) {
        case CellStyle::Default:
            textLabel_->SetFrame(QRectF(x, 0, textWidth, height));
            break;
        case CellStyle::Subtitle: {
            // Text and detail as one block, centred; without a detail the text alone is centred.
            const double textHeight = textLabel_->SizeThatFits(QSizeF(textWidth, 0)).height();
            const double detailHeight =
                detailLabel_->Text().isEmpty() ? 0 : detailLabel_->SizeThatFits(QSizeF(textWidth, 0)).height();
            const double top = std::max(0.0, (height - textHeight - detailHeight) / 2);
            textLabel_->SetFrame(QRectF(x, top, textWidth, textHeight));
            detailLabel_->SetFrame(QRectF(x, top + textHeight, textWidth, detailHeight));
            break;
        }
        case CellStyle::Value1: {
            const double textNeeds = textLabel_->SizeThatFits(QSizeF(0, 0)).width();
            const double detailNeeds = detailLabel_->SizeThatFits(QSizeF(0, 0)).width();
            // Both at their width when they fit; otherwise the detail gets at most half.
            double detailWidth = detailNeeds;
            // Example: the text has 200 points, the text needs 150 and the detail 80. Since 150 +
            // 8 + 80 > 200, the detail gets min(80, 100) = 80 and the text gets 200 - 80 - 8 =
            // 112.
            if (textNeeds + 8 + detailNeeds > textWidth) detailWidth = std::min(detailNeeds, textWidth / 2);
            detailLabel_->SetFrame(QRectF(x + textWidth - detailWidth, 0, detailWidth, height));
            textLabel_->SetFrame(QRectF(x, 0, std::max(0.0, textWidth - detailWidth - 8), height));
            break;
        }
        case CellStyle::Value2: {
            // The caption column is at most 67 points wide, with a 6-point gap before the detail.
            const double caption = std::min(67.0, textWidth);
            textLabel_->SetFrame(QRectF(x, 0, caption, height));
            detailLabel_->SetFrame(QRectF(x + caption + 6, 0, std::max(0.0, textWidth - caption - 6), height));
            break;
        }
    }
}

// This paints over the view's own background and under the subviews, in order: the shading for
// selection or press (unless the style is None), then the separator, then any standard accessory.
void TableViewCell::paintEvent(QPaintEvent* event) {
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if ((selected_ || pressed_) && selection_ != Selection::None) painter.fillRect(bounds, Style::SelectionColor());
    if (separator_) {
        // The separator starts at the text's left edge when an image shows, and otherwise at the
        // margin.
        const double left = imageView_->IsHidden() ? kMargin : textLabel_->Frame().left();
        painter.fillRect(QRectF(left, bounds.height() - 1, bounds.width() - left, 1), Style::SeparatorColor());
    }
    // A custom accessory view takes the place of the drawn accessory.
    if (accessoryView_) return;
    const double right = bounds.width() - kMargin;
    const double middle = bounds.height() / 2;
    switch (accessory_) {
        case AccessoryType::None: break;
        case AccessoryType::DisclosureIndicator: DrawChevron(painter, right, middle); break;
        case AccessoryType::Checkmark: DrawCheckmark(painter, right, middle); break;
        case AccessoryType::DetailDisclosureButton:
            DrawChevron(painter, right, middle);
            // The info button's centre is 8 + 15 + 10.5 points left of the chevron's right end,
            // which is beyond the chevron and includes the circle's own radius.
            DrawInfoButton(painter, QPointF(right - 8 - 15 - 10.5, middle));
            break;
    }
}

void TableViewCell::mousePressEvent(QMouseEvent* event) {
    // A press only shades the cell. The tap counts on release, and only if the pointer is still
    // inside the cell, so dragging off cancels it.
    event->accept();
    pressed_ = true;
    update();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    pressed_ = false;
    update();
    // table_ is set in MakeCell; a cell that no table has placed reports nothing.
    if (rect().contains(event->position().toPoint()) && table_) table_->CellTapped(this);
}

// ---- TableViewHeader ----

TableViewHeader::TableViewHeader(const QString& title, bool grouped) : grouped_(grouped) {
    // Grouped titles are small grey text on the table's background; plain headers are bold text on
    // a band in the bar colour.
    label_ = new ui::Label(QRectF(), this);
    label_->SetText(title);
    if (grouped) {
        label_->SetFont(Style::Font(13));
        label_->SetTextColor(Style::GrayColor());
    } else {
        label_->SetFont(Style::Font(14, true));
        SetBackgroundColor(Style::BarColor());
    }
}

void TableViewHeader::LayoutContent() {
    const QRectF bounds = Bounds();
    const double width = std::max(0.0, bounds.width() - 2 * kMargin);
    // A grouped section's title sits just above its rows.
    if (grouped_) {
        // Example: a 38-point grouped band puts its 22-point label at y 10, ending 6 points above
        // the rows; a shorter band clamps y at 0.
        label_->SetFrame(QRectF(kMargin, std::max(0.0, bounds.height() - 28), width, 22));
    } else {
        label_->SetFrame(QRectF(kMargin, 0, width, bounds.height()));
    }
}

// ---- TableViewSource ----

double TableViewSource::GetHeightForRow(TableView* tableView, const IndexPath&) { return tableView->RowHeight(); }

// ---- TableView ----

namespace {
// Rows this far above and below the visible part have their cells ready, so a small scroll shows no gap.
constexpr double kPrefetchMargin = 60;
// Pooled cells of one identifier kept beyond the number the table shows; more are released.
constexpr int kSparePooled = 4;
}  // namespace

// The scroll view fills the table, and its handler brings rows in as the user scrolls. It does
// nothing while Relayout is moving things (placing_) or while a reload is pending, because those
// paths show the rows themselves.
TableView::TableView(const QRectF& frame, TableStyle style, View* superview) : View(frame, superview), style_(style) {
    SetBackgroundColor(style == TableStyle::Grouped ? Style::BarColor() : QColor(Qt::white));
    scroll_ = new ScrollView(Bounds(), this);
    scroll_->SetScrollHandler([this] {
        if (!placing_ && !pending_) ShowVisibleRows();
    });
}

TableView::~TableView() = default;

// Setting a source only marks it as pending. The load happens at the next layout pass, or at the
// first query that goes through EnsureLoaded.
void TableView::SetSource(std::shared_ptr<TableViewSource> source) {
    source_ = std::move(source);
    pending_ = true;
    SetNeedsLayout();
}

// Lets const queries see current data. A pending source is loaded; a stale geometry, or bounds
// that differ from the last placed size, are laid out again.
void TableView::EnsureLoaded() const {
    auto* self = const_cast<TableView*>(this);
    if (pending_) {
        self->ReloadData();
    } else if (geometryStale_ || placedSize_ != Bounds().size()) {
        self->Relayout();
    }
}

// A null factory is allowed; DequeueReusableCell then makes a Default-style cell for this
// identifier.
void TableView::RegisterCellClass(const QString& identifier, CellFactory factory) {
    factories_.insert(identifier, std::move(factory));
}

TableViewCell* TableView::DequeueReusableCell(const QString& identifier) {
    auto pooled = pool_.find(identifier);
    if (pooled != pool_.end()) {
        pooled->removeAll(nullptr);
        // The cell that showed this row before comes back to it; otherwise the one pooled longest.
        qsizetype index = 0;
        // asking_ is set only while MakeCell asks the source for a cell. Otherwise the loop does
        // not run and the cell pooled longest, at index 0, is taken.
        for (qsizetype i = 0; asking_ && i < pooled->size(); ++i) {
            if (pooled->at(i)->lastRow_ == asking_) {
                index = i;
                break;
            }
        }
        if (!pooled->isEmpty()) return pooled->takeAt(index);
    }
    const auto factory = factories_.constFind(identifier);
    // An identifier that is neither pooled nor registered gives null. If the source returns that
    // null, MakeCell warns and makes a plain cell instead.
    if (factory == factories_.constEnd()) return nullptr;
    TableViewCell* cell = *factory ? (*factory)() : new TableViewCell(TableViewCell::CellStyle::Default, identifier);
    if (!cell) return nullptr;
    // Stamping the identifier on the cell lets Recycle put it back into this pool.
    cell->reuseIdentifier_ = identifier;
    return cell;
}

void TableView::Recycle(TableViewCell* cell) {
    if (!cell) return;
    // A recycled cell loses its selection and press state and is hidden, but it stays in the
    // content view. It always goes on recycled_, and into a pool only when it has an identifier.
    cell->SetSelected(false);
    cell->pressed_ = false;
    cell->hide();
    recycled_.append(cell);
    if (!cell->reuseIdentifier_.isEmpty()) pool_[cell->reuseIdentifier_].append(cell);
}

void TableView::ReleaseUnused() {
    // Cells without an identifier cannot be dequeued; those the source did not hand out again go.
    const QList<QPointer<TableViewCell>> recycled = std::exchange(recycled_, {});
    for (const auto& cell : recycled) {
        if (cell && cell->reuseIdentifier_.isEmpty() && !IndexPathForCell(cell)) cell->deleteLater();
    }
    // A source that makes new cells instead of dequeuing them would fill the pool without end.
    const qsizetype keep = qsizetype(visible_.size()) + kSparePooled;
    for (auto pooled = pool_.begin(); pooled != pool_.end(); ++pooled) {
        pooled->removeAll(nullptr);
        while (pooled->size() > keep) pooled->takeFirst()->deleteLater();
    }
}

TableViewCell* TableView::MakeCell(const std::shared_ptr<TableViewSource>& source, const IndexPath& indexPath) {
    // asking_ is set only around GetCell, so a DequeueReusableCell call made from inside the
    // source can prefer this row's previous cell.
    asking_ = indexPath;
    TableViewCell* cell = source->GetCell(this, indexPath);
    asking_.reset();
    if (!cell) {
        qWarning("TableView: the source gave no cell for section %d, row %d", indexPath.section, indexPath.row);
        // A Default cell without an identifier is made so that the row still shows something.
        cell = new TableViewCell;
    }
    // A cell the source made itself with a pooled identifier is not pooled; one it dequeued left the pool.
    if (!cell->reuseIdentifier_.isEmpty()) pool_[cell->reuseIdentifier_].removeAll(cell);
    cell->table_ = this;
    cell->lastRow_ = indexPath;
    // A pooled cell is already in the content view; only a new cell has to be added.
    if (cell->parentWidget() != scroll_->ContentView()) scroll_->AddSubview(cell);
    return cell;
}

void TableView::ReloadData() {
    // Clearing pending_ first means LayoutContent or EnsureLoaded, if reached during this reload,
    // take the Relayout path and do not reload again.
    pending_ = false;
    // The local copy keeps the source alive even if a callback replaces source_.
    const std::shared_ptr<TableViewSource> source = source_;
    // Headers are deleted and made again by Relayout. Shown cells go back to the pool, and the
    // selection is forgotten.
    for (const Section& section : std::as_const(sections_)) delete section.header.data();
    for (const auto& [indexPath, cell] : visible_) Recycle(cell);
    visible_.clear();
    sections_.clear();
    selected_.reset();
    if (source) {
        // Counts and heights of every row first, as the phone asks for them; cells only for rows in sight.
        const int sectionCount = std::max(0, source->NumberOfSections(this));
        for (int s = 0; s < sectionCount; ++s) {
            Section section;
            section.title = source->TitleForHeader(this, s);
            const int rowCount = std::max(0, source->RowsInSection(this, s));
            section.heights.reserve(rowCount);
            for (int r = 0; r < rowCount; ++r) section.heights.append(std::max(0.0, source->GetHeightForRow(this, {s, r})));
            sections_.append(section);
        }
    }
    Relayout();
}

void TableView::ReloadRows(const QList<IndexPath>& indexPaths) {
    if (pending_) {
        ReloadData();
        return;
    }
    const std::shared_ptr<TableViewSource> source = source_;
    if (!source) return;
    // Reloading rows cannot add or remove any: changed counts load everything again.
    bool same = source->NumberOfSections(this) == sections_.size();
    for (int s = 0; same && s < sections_.size(); ++s) {
        same = source->RowsInSection(this, s) == sections_[s].heights.size();
    }
    if (!same) {
        ReloadData();
        return;
    }
    for (const IndexPath& indexPath : indexPaths) {
        if (!Contains(indexPath)) {
            qWarning("TableView: no row %d in section %d to reload", indexPath.row, indexPath.section);
            continue;
        }
        // A reloaded row loses its selection and is asked for its height again; a new height moves
        // the rows below it at Relayout.
        if (selected_ == indexPath) selected_.reset();
        sections_[indexPath.section].heights[indexPath.row] =
            std::max(0.0, source->GetHeightForRow(this, indexPath));
        // A row in sight gets its cell again; one out of sight is asked for when it comes into view.
        const auto shown = visible_.find(indexPath);
        if (shown != visible_.end()) {
            Recycle(shown->second);
            visible_.erase(shown);
        }
    }
    Relayout();
}

// Gives each section its top, its header height and the prefix sums of its row heights: offsets[r]
// is row r's top within the section and offsets.back() is the total. Example: heights 44 and 60
// give offsets 0, 44, 104. Returns the content height.
double TableView::LayoutSections() {
    const bool grouped = style_ == TableStyle::Grouped;
    double y = insetTop_;
    for (int s = 0; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        section.top = y;
        if (grouped) {
            section.headerHeight =
                !section.title.isNull() ? kGroupedTitleHeight : (s == 0 ? kGroupedFirstGap : kGroupedGap);
        } else {
            section.headerHeight = !section.title.isNull() ? kPlainHeaderHeight : 0;
        }
        section.offsets.resize(section.heights.size() + 1);
        double offset = 0;
        for (qsizetype r = 0; r < section.heights.size(); ++r) {
            section.offsets[r] = offset;
            offset += section.heights[r];
        }
        section.offsets.back() = offset;
        y = section.RowsTop() + offset;
    }
    // A grouped table ends with one more gap below its last section.
    if (grouped && !sections_.isEmpty()) y += kGroupedGap;
    return y;
}

QRectF TableView::RowRect(const IndexPath& indexPath) const {
    // A row outside the table gives a null rect, which ScrollToRow takes as nothing to scroll to.
    if (!Contains(indexPath)) return QRectF();
    const Section& section = sections_[indexPath.section];
    return QRectF(0, section.RowsTop() + section.offsets[indexPath.row], Bounds().width(),
                  section.heights[indexPath.row]);
}

void TableView::Relayout() {
    const double width = Bounds().width();
    const bool grouped = style_ == TableStyle::Grouped;
    // placing_ stops the scroll handler from showing rows while the frame and content size change;
    // the rows are shown once, at the end.
    placing_ = true;
    const double contentHeight = LayoutSections();
    for (Section& section : sections_) {
        if (section.title.isNull()) continue;
        // Headers are made only for sections with a title, and kept across relayouts until
        // ReloadData deletes them.
        if (!section.header) {
            section.header = new TableViewHeader(section.title, grouped);
            scroll_->AddSubview(section.header);
        }
        section.header->SetFrame(QRectF(0, section.top, width, section.headerHeight));
        section.header->LayoutIfNeeded();
    }
    scroll_->SetFrame(Bounds());
    scroll_->SetContentSize(QSizeF(width, contentHeight));
    placing_ = false;
    geometryStale_ = false;
    // The size placed here is what EnsureLoaded compares the bounds against.
    placedSize_ = Bounds().size();
    // Rows that stay in sight may have moved or changed width.
    for (const auto& [indexPath, cell] : visible_) {
        if (cell) PlaceCell(cell, indexPath);
    }
    ShowVisibleRows();
}

void TableView::PlaceCell(TableViewCell* cell, const IndexPath& indexPath) {
    // A reused cell may still carry another row's state, so separator, selection and frame are set
    // on every placement.
    cell->separator_ = separator_ == Separator::SingleLine;
    cell->SetSelected(selected_ == indexPath);
    cell->SetFrame(RowRect(indexPath));
    cell->show();
    cell->LayoutIfNeeded();
    cell->update();
}

void TableView::ShowVisibleRows() {
    // Example: an offset of 100 and a height of 400 want the rows that overlap [40, 560).
    const double top = ContentOffset().y() - kPrefetchMargin;
    const double bottom = ContentOffset().y() + Bounds().height() + kPrefetchMargin;
    // The rows that overlap [top, bottom): found by binary search in each section's prefix sums.
    QList<IndexPath> wanted;
    for (int s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const double rowsTop = section.RowsTop();
        if (section.heights.isEmpty() || rowsTop >= bottom || rowsTop + section.offsets.back() <= top) continue;
        // The first row whose bottom lies below `top`.
        const auto first = std::upper_bound(section.offsets.begin() + 1, section.offsets.end(), top - rowsTop);
        for (qsizetype r = first - section.offsets.begin() - 1; r < section.heights.size(); ++r) {
            if (rowsTop + section.offsets[r] >= bottom) break;
            wanted.append({s, int(r)});
        }
    }
    // Rows gone out of sight give their cells back first, so the new ones can take them.
    for (auto shown = visible_.begin(); shown != visible_.end();) {
        // wanted is appended in section, then row order, and is searched as a sorted list; cells
        // that have become null are dropped as well.
        if (!shown->second || !std::binary_search(wanted.begin(), wanted.end(), shown->first)) {
            Recycle(shown->second);
            shown = visible_.erase(shown);
        } else {
            ++shown;
        }
    }
    const std::shared_ptr<TableViewSource> source = source_;
    if (source) {
        for (const IndexPath& indexPath : std::as_const(wanted)) {
            // Rows already in view keep their cells; every other wanted row gets a cell from the
            // source.
            if (visible_.contains(indexPath)) continue;
            TableViewCell* cell = MakeCell(source, indexPath);
            visible_[indexPath] = cell;
            PlaceCell(cell, indexPath);
        }
    }
    // Trimming after every pass keeps the pool's limit in step with how many rows are in view.
    ReleaseUnused();
}

void TableView::LayoutContent() {
    if (pending_) {
        ReloadData();
    } else {
        Relayout();
    }
}

void TableView::SetRowHeight(double height) {
    // Heights are copied into sections_ at ReloadData, so rows already loaded keep their heights
    // until the next reload.
    rowHeight_ = height;
    SetNeedsLayout();
}

void TableView::SetSeparatorStyle(Separator style) {
    separator_ = style;
    // geometryStale_ makes a query through EnsureLoaded relayout even before the layout pass runs.
    geometryStale_ = true;
    SetNeedsLayout();
}

bool TableView::IsScrollEnabled() const { return scroll_->IsScrollEnabled(); }

void TableView::SetScrollEnabled(bool enabled) { scroll_->SetScrollEnabled(enabled); }

void TableView::AddSubview(View* view) { scroll_->AddSubview(view); }

QList<View*> TableView::Subviews() const { return scroll_->Subviews(); }

void TableView::SetContentInsetTop(double inset) {
    // A negative inset counts as 0; the inset moves every section down by its amount.
    insetTop_ = std::max(0.0, inset);
    geometryStale_ = true;
    SetNeedsLayout();
}

bool TableView::Contains(const IndexPath& indexPath) const {
    return indexPath.section >= 0 && indexPath.section < sections_.size() && indexPath.row >= 0 &&
           indexPath.row < sections_[indexPath.section].heights.size();
}

int TableView::NumberOfSections() const {
    EnsureLoaded();
    return int(sections_.size());
}

int TableView::NumberOfRowsInSection(int section) const {
    EnsureLoaded();
    return section >= 0 && section < sections_.size() ? int(sections_[section].heights.size()) : 0;
}

TableViewCell* TableView::CellAt(const IndexPath& indexPath) const {
    EnsureLoaded();
    const auto shown = visible_.find(indexPath);
    // Only rows in sight or within the prefetch margin have cells; every other row gives null.
    return shown != visible_.end() ? shown->second.data() : nullptr;
}

TableViewHeader* TableView::HeaderAt(int section) const {
    EnsureLoaded();
    return section >= 0 && section < sections_.size() ? sections_[section].header.data() : nullptr;
}

std::optional<IndexPath> TableView::IndexPathForCell(const TableViewCell* cell) const {
    if (!cell) return std::nullopt;
    // A linear search of the shown cells, so a pooled or released cell gives nullopt.
    for (const auto& [indexPath, shown] : visible_) {
        if (shown == cell) return indexPath;
    }
    return std::nullopt;
}

QRectF TableView::RectForRow(const IndexPath& indexPath) const {
    EnsureLoaded();
    return RowRect(indexPath);
}

QPointF TableView::ContentOffset() const { return scroll_->ContentOffset(); }

void TableView::ScrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated) {
    const QRectF row = RectForRow(indexPath);
    if (row.isNull()) return;
    // Example: with inset 64, height 480 and offset 0, rows between y 64 and 480 count as visible.
    const double visibleTop = ContentOffset().y() + insetTop_;
    const double visibleHeight = Bounds().height() - insetTop_;
    if (position == ScrollPosition::None) {
        // Only as far as it takes to show the whole row.
        if (row.top() < visibleTop) {
            position = ScrollPosition::Top;
        } else if (row.bottom() > visibleTop + visibleHeight) {
            position = ScrollPosition::Bottom;
        } else {
            return;
        }
    }
    double top = row.top();
    if (position == ScrollPosition::Middle) top = row.center().y() - visibleHeight / 2;
    // Example for Bottom: a row ending at 900 with 416 points visible gives top 484 and an offset
    // of 484 - 64 = 420. Offsets below 0 are clamped.
    if (position == ScrollPosition::Bottom) top = row.bottom() - visibleHeight;
    // The scroll handler brings the row's cell in.
    scroll_->SetContentOffset(QPointF(0, std::max(0.0, top - insetTop_)), animated);
}

void TableView::ShowSelected(const IndexPath& indexPath, bool selected, bool animated) {
    if (TableViewCell* cell = CellAt(indexPath)) cell->SetSelected(selected, animated);
}

void TableView::SelectRow(const IndexPath& indexPath, bool animated, ScrollPosition position) {
    EnsureLoaded();
    if (!Contains(indexPath)) return;
    // Selecting from code moves the single selection without telling the source, and
    // ScrollPosition::None leaves the offset alone.
    if (selected_ && *selected_ != indexPath) ShowSelected(*selected_, false, animated);
    selected_ = indexPath;
    ShowSelected(indexPath, true, animated);
    if (position != ScrollPosition::None) ScrollToRow(indexPath, position, animated);
}

void TableView::DeselectRow(const IndexPath& indexPath, bool animated) {
    EnsureLoaded();
    if (selected_ != indexPath) return;
    selected_.reset();
    ShowSelected(indexPath, false, animated);
}

void TableView::CellTapped(TableViewCell* cell) {
    // A tap is ignored when selection is off or when the cell no longer shows a row.
    if (!allowsSelection_) return;
    const std::optional<IndexPath> tapped = IndexPathForCell(cell);
    if (!tapped) return;
    // The source may reload, replace itself or release the table while it handles the tap.
    const std::shared_ptr<TableViewSource> source = source_;
    // The QPointer notices if the table is deleted inside RowDeselected; after that, nothing more
    // is touched.
    const QPointer<TableView> self(this);
    if (selected_ && *selected_ != *tapped) {
        const IndexPath previous = *selected_;
        selected_.reset();
        ShowSelected(previous, false, false);
        if (source) source->RowDeselected(this, previous);
        if (!self) return;
    }
    selected_ = *tapped;
    ShowSelected(*tapped, true, false);
    // Tapping the selected row again calls RowSelected again, without a deselect first.
    if (source) source->RowSelected(this, *tapped);
}

}  // namespace ui
