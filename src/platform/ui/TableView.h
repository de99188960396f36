#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;
class TableView;

// A row of a table: its section and its place in the section, both from 0.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

// One row of a table. The standard styles lay out a text label, a detail label and an image in the
// content view; a custom cell puts its own subviews into ContentView() (or onto the cell itself). The
// accessory sits at the right edge: a drawn standard one, or AccessoryView() in its place.
class TableViewCell : public View {
    Q_OBJECT
public:
    // Default: text only. Subtitle: detail under the text. Value1: detail right-aligned on the same
    // line, gray. Value2: a small tinted caption and the detail beside it.
    enum class CellStyle { Default, Subtitle, Value1, Value2 };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
    // Every style but None shows the selected row gray, as the phone does.
    enum class Selection { None, Blue, Gray, Default };

    explicit TableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = QString());

    QString ReuseIdentifier() const { return reuseIdentifier_; }

    ui::Label* TextLabel() const { return textLabel_; }
    // The Default style has one too, never shown.
    ui::Label* DetailTextLabel() const { return detailLabel_; }
    // Shown left of the texts while it has an image.
    ui::ImageView* ImageView() const { return imageView_; }
    // Where custom subviews go; it spans the cell but for the accessory.
    View* ContentView() const { return contentView_; }

    AccessoryType Accessory() const { return accessory_; }
    void SetAccessory(AccessoryType accessory);
    // A view shown in place of the standard accessory, or null. The cell takes it; a view it replaces
    // is released on the next turn of the event loop.
    View* AccessoryView() const { return accessoryView_; }
    void SetAccessoryView(View* view);

    Selection SelectionStyle() const { return selection_; }
    void SetSelectionStyle(Selection style);
    bool IsSelected() const { return selected_; }
    // Shows the cell selected or not; the table calls it for its selected row.
    void SetSelected(bool selected, bool animated = false);

protected:
    void LayoutContent() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TableView;

    CellStyle style_;
    QString reuseIdentifier_;
    View* contentView_;
    ui::Label* textLabel_;
    ui::Label* detailLabel_;
    ui::ImageView* imageView_;
    AccessoryType accessory_ = AccessoryType::None;
    QPointer<View> accessoryView_;
    Selection selection_ = Selection::Default;
    bool selected_ = false;
    bool pressed_ = false;
    // Set by the table that shows the cell.
    QPointer<TableView> table_;
    // The row the cell showed last, so that a reload hands each row its own cell back.
    std::optional<IndexPath> lastRow_;
    bool separator_ = true;
};

// The title bar above a section.
class TableViewHeader : public View {
    Q_OBJECT
public:
    TableViewHeader(const QString& title, bool grouped);
    QString Title() const { return label_->Text(); }

protected:
    void LayoutContent() override;

private:
    ui::Label* label_;
    bool grouped_;
};

// What a table asks of its screen: how many sections and rows, the cell and height of each row, the
// section titles, and what a tap on a row does. The defaults are the phone's.
class TableViewSource {
public:
    virtual ~TableViewSource() = default;

    virtual int NumberOfSections(TableView* /*tableView*/) { return 1; }
    virtual int RowsInSection(TableView* tableView, int section) = 0;
    // The cell for a row: one from tableView->DequeueReusableCell(identifier) when there is one, else a
    // new one. The table takes the cells it is given. Asked each time the row comes into sight.
    virtual TableViewCell* GetCell(TableView* tableView, const IndexPath& indexPath) = 0;
    // Default: the table's RowHeight.
    virtual double GetHeightForRow(TableView* tableView, const IndexPath& indexPath);
    // A null text: the section has no title bar.
    virtual QString TitleForHeader(TableView* /*tableView*/, int /*section*/) { return QString(); }
    // A tap selected the row (it stays selected until code deselects it or another row is tapped).
    virtual void RowSelected(TableView* /*tableView*/, const IndexPath& /*indexPath*/) {}
    // A tap on another row took the selection from this one.
    virtual void RowDeselected(TableView* /*tableView*/, const IndexPath& /*indexPath*/) {}
};

// A list of rows in sections, scrolling vertically. The source answers the counts and every row's
// height at a load; cells are asked for only while their rows can be seen (with a small margin above and
// below), each at its height, under its section's title bar. A tap on a row selects it and tells the
// source; rows selected or deselected from code do not.
//
// Cells are reused as on the phone: a row that scrolls out of sight, or is reloaded, gives its cell
// back to a pool by reuse identifier, where GetCell finds it again, as it was left, through
// DequeueReusableCell. Cells without an identifier that the source does not hand out again are released.
class TableView : public View {
    Q_OBJECT
public:
    enum class TableStyle { Plain, Grouped };
    enum class Separator { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    using CellFactory = std::function<TableViewCell*()>;

    static constexpr double kDefaultRowHeight = 44;

    explicit TableView(const QRectF& frame = QRectF(), TableStyle style = TableStyle::Plain, View* superview = nullptr);
    ~TableView() override;

    // The table shares the source with whoever else holds it (the screen, say); it is released with its
    // last holder. The rows are loaded on the next layout pass, or at once when something asks for them.
    void SetSource(std::shared_ptr<TableViewSource> source);
    std::shared_ptr<TableViewSource> Source() const { return source_; }

    // Asks the source for everything again (the cells of the rows in sight); the selection is cleared and
    // the content offset kept as far as the content still reaches.
    void ReloadData();
    // Asks the source again for these rows only (their cells and heights); a reloaded row loses its
    // selection. When the source's counts changed, everything is loaded again.
    void ReloadRows(const QList<IndexPath>& indexPaths);

    // Makes DequeueReusableCell always give a cell for `identifier`: a pooled one, else a new one from
    // `factory` (a Default-style cell when it is empty).
    void RegisterCellClass(const QString& identifier, CellFactory factory = {});
    // A cell with `identifier` that went back to the pool, a new one for a registered identifier, or null.
    TableViewCell* DequeueReusableCell(const QString& identifier);

    double RowHeight() const { return rowHeight_; }
    void SetRowHeight(double height);
    Separator SeparatorStyle() const { return separator_; }
    void SetSeparatorStyle(Separator style);
    bool IsScrollEnabled() const;
    void SetScrollEnabled(bool enabled);
    // Views added to a table scroll with its rows (a background sent to the back lies behind them).
    void AddSubview(View* view) override;
    QList<View*> Subviews() const override;
    bool AllowsSelection() const { return allowsSelection_; }
    void SetAllowsSelection(bool allows) { allowsSelection_ = allows; }
    // Room above the first row, under a navigation bar laid over the table.
    double ContentInsetTop() const { return insetTop_; }
    void SetContentInsetTop(double inset);

    void SelectRow(const IndexPath& indexPath, bool animated, ScrollPosition position = ScrollPosition::None);
    void DeselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> IndexPathForSelectedRow() const { return selected_; }
    std::optional<IndexPath> IndexPathForCell(const TableViewCell* cell) const;

    void ScrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated);
    // The content's point at the top of the table.
    QPointF ContentOffset() const;

    int NumberOfSections() const;
    int NumberOfRowsInSection(int section) const;
    // The cell shown for a row, or null while the row is out of sight (ScrollToRow brings it in).
    TableViewCell* CellAt(const IndexPath& indexPath) const;
    // The title bar of a section, or null when it has none.
    TableViewHeader* HeaderAt(int section) const;
    // Where a row lies in the table's content (scrolled away or not); empty for no such row.
    QRectF RectForRow(const IndexPath& indexPath) const;

protected:
    void LayoutContent() override;

private:
    friend class TableViewCell;

    struct Section {
        QString title;
        QPointer<TableViewHeader> header;
        double top = 0;           // where the title bar (or the gap above the rows) starts
        double headerHeight = 0;
        QList<double> heights;    // each row's
        QList<double> offsets;    // each row's top below the header, then the section's end: prefix sums
        double RowsTop() const { return top + headerHeight; }
    };

    void EnsureLoaded() const;
    bool Contains(const IndexPath& indexPath) const;
    double LayoutSections();
    QRectF RowRect(const IndexPath& indexPath) const;
    void ShowVisibleRows();
    void PlaceCell(TableViewCell* cell, const IndexPath& indexPath);
    TableViewCell* MakeCell(const std::shared_ptr<TableViewSource>& source, const IndexPath& indexPath);
    void Recycle(TableViewCell* cell);
    void ReleaseUnused();
    void Relayout();
    void ShowSelected(const IndexPath& indexPath, bool selected, bool animated);
    void CellTapped(TableViewCell* cell);

    TableStyle style_;
    ScrollView* scroll_;
    std::shared_ptr<TableViewSource> source_;
    QList<Section> sections_;
    // The cells in sight (and in the margin), by row.
    std::map<IndexPath, QPointer<TableViewCell>> visible_;
    QHash<QString, QList<QPointer<TableViewCell>>> pool_;
    // Cells taken back during this pass; those without an identifier go unless handed out again.
    QList<QPointer<TableViewCell>> recycled_;
    // The row whose cell the source is being asked for: its old cell is dequeued first.
    std::optional<IndexPath> asking_;
    QHash<QString, CellFactory> factories_;
    std::optional<IndexPath> selected_;
    double rowHeight_ = kDefaultRowHeight;
    Separator separator_ = Separator::SingleLine;
    bool allowsSelection_ = true;
    double insetTop_ = 0;
    bool pending_ = false;
    bool geometryStale_ = false;  // a size or inset changed since the rows were placed
    QSizeF placedSize_;
    bool placing_ = false;
};

}  // namespace ui
