#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

namespace soap {
class DataSet;
}

namespace service {

// One entry of a cascading code list.
struct PickListItem {
    QString Code;
    QString Name;
    int Level = 0;       // the picker column, 0 for the first
    QString ParentCode;  // the Code of the parent one level up

    bool operator==(const PickListItem& other) const = default;
};

// A cascading code list (trouble codes, item codes) for a multi-column picker in which each column
// narrows the next: the items of column i are the children of the row selected in column i - 1.
//
// The items never change once the model is built; a model copied into another shares the same list.
// Only the selection and the column lists change. Main thread only.
class PickListModel {
public:
    // The placeholder a picker shows until its list arrives: one item at level 0.
    PickListModel();
    // The list held by the first table of a code-list reply (no data set: the empty list).
    explicit PickListModel(const soap::DataSet* dataSet);

    // The cached lists of the run, one slot per operation and flag; nothing ever empties them. Shared
    // by every screen and never selected in: a screen copies a cached list into a model of its own.
    static std::shared_ptr<const PickListModel>& TroubleCodeCache(bool flag);
    static std::shared_ptr<const PickListModel>& ItemCodeCache(bool flag);
    // Empties the four slots; for tests only.
    static void ClearCachesForTesting();

    const QList<PickListItem>& Items() const { return *items_; }
    int MaxLevel() const { return maxLevel_; }

    // Takes over the other model's items (the same list, not a copy) and builds the levels anew.
    void CopyFrom(const PickListModel& other);
    // Row 0 selected at every level; the column lists follow from it.
    void BuildLevels();
    // Recomputes the column lists of `level` and of every deeper level from the selection above.
    void RebuildLevelsFrom(int level);
    void SelectRow(int level, int row);
    // Selects the item with that code, its parent and its grandparent in their columns and returns the
    // item; nothing when no item has that code (the selection stays).
    std::optional<PickListItem> SelectByCode(const QString& code);
    // The name of the item with that code, else of its parent, else of its grandparent, whichever is
    // the first that is not blank; nothing when no item has that code.
    std::optional<QString> FindItem(const QString& code) const;

    int GetSelectedRow(int level) const;
    // The selected item of a level; a stored row past the end of the column reads as its last row.
    // Nothing when the column is empty.
    std::optional<PickListItem> GetSelectedItem(int level) const;
    std::optional<PickListItem> GetLastSelectedItem() const;
    // The item at that row of the level's column, the row clamped to the last one; nothing when the
    // column is empty.
    std::optional<PickListItem> GetItem(int level, int row) const;
    int GetCount(int level) const;
    // The items offered in a level's column.
    QList<PickListItem> LevelList(int level) const;

private:
    // Index into Items() of the item at that row (clamped) of the level's column; -1 when none.
    qsizetype IndexAt(int level, int row) const;
    qsizetype FirstWithCode(const QString& code) const;
    void Select(qsizetype index);

    std::shared_ptr<const QList<PickListItem>> items_;
    int maxLevel_ = -1;
    QMap<int, int> selection_;
    // Columns as indices into Items(), in Items() order.
    QMap<int, QList<qsizetype>> levelLists_;
};

}  // namespace service
