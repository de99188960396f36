/*
 * Shows a picker as one QListWidget column per component, laid side by side and filled from a
 * shared PickerViewModel. ReloadAllComponents makes the number of lists match the model's
 * component count and refills each one. Fill rebuilds a column's rows from the model's views or
 * titles and keeps the previously selected row where it can. Code-driven changes set updating_, so
 * the lists' currentRowChanged signal reaches the model's Selected only for the user's own
 * choices. LayoutContent sizes the columns from the model's widths, or splits the room evenly
 * between them.
 */
#include "platform/ui/PickerView.h"

#include <QListWidget>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

#include "platform/ui/Style.h"

namespace ui {

namespace {
// The row height used when the model gives none above zero.
constexpr int kRowHeight = 32;
constexpr double kFontSize = 20;
constexpr double kMargin = 8;
// kMargin is the room kept at each side for even columns, and kGap is the space between columns.
constexpr double kGap = 4;

QRectF WithDefaultSize(const QRectF& frame) {
    // Only an empty size is replaced. The given top-left corner is kept.
    if (!frame.size().isEmpty()) return frame;
    return QRectF(frame.topLeft(), QSizeF(PickerView::kDefaultWidth, PickerView::kDefaultHeight));
}
}  // namespace

PickerView::PickerView(const QRectF& frame, View* superview) : View(WithDefaultSize(frame), superview) {}

PickerView::~PickerView() = default;

void PickerView::SetModel(std::shared_ptr<PickerViewModel> model) {
    model_ = std::move(model);
    ReloadAllComponents();
}

int PickerView::SelectedRowInComponent(int component) const {
    const QListWidget* list = ComponentList(component);
    // Gives -1 for a component that does not exist, and for a list with no current row.
    return list ? list->currentRow() : -1;
}

void PickerView::SelectRow(int row, int component, bool /*animated*/) {
    QListWidget* list = ComponentList(component);
    // Rows outside the column's range are ignored.
    if (!list || row < 0 || row >= list->count()) return;
    Show(list, row);
}

void PickerView::ReloadComponent(int component) {
    // Refills one existing column without changing how many there are.
    if (component >= 0 && component < lists_.size()) Fill(component);
}

void PickerView::ReloadAllComponents() {
    // A negative count is taken as 0, and no model removes every column.
    const int count = model_ ? std::max(0, model_->NumberOfComponents(this)) : 0;
    while (lists_.size() > count) {
        // Later: the model may reload from within a list's own selection signal.
        QListWidget* gone = lists_.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    while (lists_.size() < count) lists_.append(MakeList());
    for (int component = 0; component < count; ++component) Fill(component);
    LayoutContent();
}

QListWidget* PickerView::ComponentList(int component) const {
    return component >= 0 && component < lists_.size() ? lists_.at(component) : nullptr;
}

QListWidget* PickerView::MakeList() {
    auto* list = new QListWidget(this);
    list->setStyleSheet(Style::PickerSheet());
    list->setFont(Style::Font(kFontSize));
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideRight);
    // Rows follow the column's width, a row's view too.
    list->setResizeMode(QListView::Adjust);
    // Reachable by Tab, but a tap does not take the keyboard from the text input the picker serves.
    list->setFocusPolicy(Qt::TabFocus);
    list->viewport()->setAutoFillBackground(false);
    // Every current-row change reaches UserChose. Changes made by code are dropped there because
    // updating_ is set.
    connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) { UserChose(list, row); });
    list->show();
    return list;
}

void PickerView::Fill(int component) {
    QListWidget* list = lists_.at(component);
    // Saved before clear() resets the current row.
    const int previous = list->currentRow();
    const int rows = model_ ? std::max(0, model_->RowsInComponent(this, component)) : 0;
    const double ownHeight = model_ ? model_->RowHeightForComponent(this, component) : 0;
    // For example, a model height of 40.4 gives rows 40 tall, and 0 or less gives 32.
    const int height = ownHeight > 0 ? int(std::lround(ownHeight)) : kRowHeight;
    {
        // The rollback restores updating_ when the block ends, so the nested Show below sets and
        // restores it the same way.
        const QScopedValueRollback<bool> quiet(updating_, true);
        list->clear();  // releases the views of the old rows too
        for (int row = 0; row < rows; ++row) {
            auto* item = new QListWidgetItem(list);
            item->setSizeHint(QSize(0, height));
            // A view from the model wins over a title, and the view is sized by the row's height.
            if (View* view = model_->ViewForRow(this, row, component)) {
                list->setItemWidget(item, view);
            } else {
                item->setText(model_->TitleForRow(this, row, component));
                item->setTextAlignment(Qt::AlignCenter);
            }
        }
    }
    // The previous row is clamped into the new range. For example, row 5 with 3 rows becomes 2,
    // and -1 becomes 0. A column with no rows has no current row.
    if (rows > 0) Show(list, std::clamp(previous, 0, rows - 1));
}

void PickerView::Show(QListWidget* list, int row) {
    const QScopedValueRollback<bool> quiet(updating_, true);
    list->setCurrentRow(row);
    // Scrolls so the chosen row sits in the middle of the column.
    list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
}

void PickerView::UserChose(QListWidget* list, int row) {
    // Row -1 comes when a list is cleared or emptied, and is not a choice.
    if (updating_ || row < 0) return;
    // A list already removed from lists_ gives -1, so its late signals are ignored.
    const int component = int(lists_.indexOf(list));
    // Held for the call: the model may replace itself on this picker.
    const std::shared_ptr<PickerViewModel> model = model_;
    if (model && component >= 0) model->Selected(this, row, component);
}

void PickerView::LayoutContent() {
    if (lists_.isEmpty()) return;
    // For example, width 320 with 2 columns leaves 320 - 16 - 4 = 300, so 150 for each.
    const double room = width() - 2 * kMargin - kGap * (lists_.size() - 1);
    QList<double> widths;
    bool ownWidths = model_ != nullptr;
    for (int component = 0; component < lists_.size() && ownWidths; ++component) {
        const double own = model_->WidthForComponent(this, component);
        // A single component without a positive width stops the loop, and then all components are
        // split evenly.
        ownWidths = own > 0;
        widths.append(own);
    }
    if (!ownWidths) widths = QList<double>(lists_.size(), room / lists_.size());
    double total = kGap * (lists_.size() - 1);
    for (double each : widths) total += each;
    // Components of their own widths are centred together, as on the phone.
    double x = (width() - total) / 2;
    for (int component = 0; component < lists_.size(); ++component) {
        lists_.at(component)->setGeometry(QRect(std::lround(x), 0, std::lround(widths.at(component)), height()));
        x += widths.at(component) + kGap;
    }
}

}  // namespace ui
