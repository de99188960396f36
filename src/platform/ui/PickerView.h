#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "platform/ui/View.h"

class QListWidget;

namespace ui {

class PickerView;

// What a picker shows: its components (columns), their rows (a title or a view each), and what happens
// when the user chooses a row.
class PickerViewModel {
public:
    virtual ~PickerViewModel() = default;

    virtual int NumberOfComponents(PickerView* picker) = 0;
    virtual int RowsInComponent(PickerView* picker, int component) = 0;
    // Asked only for rows the model gives no view for.
    virtual QString TitleForRow(PickerView* /*picker*/, int /*row*/, int /*component*/) { return QString(); }
    // A new view to show as the row, at the row's size; the picker takes it over. Null (the default)
    // shows the row's title.
    virtual View* ViewForRow(PickerView* /*picker*/, int /*row*/, int /*component*/) { return nullptr; }
    // The user chose `row` of `component`. Not called when code selects a row.
    virtual void Selected(PickerView* /*picker*/, int /*row*/, int /*component*/) {}
    // The width of a component in points; 0 (the default) shares the picker's width equally.
    virtual double WidthForComponent(PickerView* /*picker*/, int /*component*/) { return 0; }
    // The height of every row of a component in points; 0 (the default) keeps the standard height.
    virtual double RowHeightForComponent(PickerView* /*picker*/, int /*component*/) { return 0; }
};

// Rows to choose from, in one column per component side by side, the chosen row marked. As on the
// phone, each component with rows has a chosen row (the first until another is chosen), kept across a
// reload as far as the new rows allow.
//
// The picker shares ownership of its model: a screen may keep its own reference to read from it, and
// the model lives as long as the picker uses it.
class PickerView : public View {
    Q_OBJECT
public:
    // The phone's picker size, used when the frame gives none.
    static constexpr double kDefaultWidth = 320;
    static constexpr double kDefaultHeight = 216;

    explicit PickerView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~PickerView() override;

    std::shared_ptr<PickerViewModel> Model() const { return model_; }
    // Sets the model and shows its components.
    void SetModel(std::shared_ptr<PickerViewModel> model);

    int NumberOfComponents() const { return int(lists_.size()); }
    // The chosen row of `component`; -1 when the component has no rows or does not exist.
    int SelectedRowInComponent(int component) const;
    // Chooses a row from code (the model's Selected is not called); out-of-range rows are ignored.
    void SelectRow(int row, int component, bool animated = false);

    // Asks the model again for the rows of one component, or for everything.
    void ReloadComponent(int component);
    void ReloadAllComponents();

    // The Qt list showing a component, for a test that clicks a row as a technician would.
    QListWidget* ComponentList(int component) const;

protected:
    void LayoutContent() override;

private:
    QListWidget* MakeList();
    void Fill(int component);
    void Show(QListWidget* list, int row);
    void UserChose(QListWidget* list, int row);

    std::shared_ptr<PickerViewModel> model_;
    QList<QListWidget*> lists_;
    bool updating_ = false;
};

}  // namespace ui
