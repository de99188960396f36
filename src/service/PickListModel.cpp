/*
 * Turns a code-list reply into a cascading picker model: each row of the reply's first table
 * becomes an item with a zero-based level and a parent code, kept in one list that copies share
 * and never change. BuildLevels resets every level's selection to row 0 and fills column 0 with
 * the level-0 items; RebuildLevelsFrom then fills each deeper column with the children of the item
 * selected just above it. SelectRow and Select store a row and rebuild only the columns below it,
 * so columns must be rebuilt top down. Four static slots hold models cached for the whole run.
 */
#include "service/PickListModel.h"

#include <algorithm>

#include "platform/soap/DataSet.h"
#include "service/ServiceTexts.h"

namespace service {

namespace {

// The deepest level a reply may name; real lists have three.
constexpr int kMaxLevels = 32;

// Whitespace-only text counts as blank; FindItem uses this to decide when to fall back to an
// ancestor's name.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A cell the row leaves out is an empty cell: the empty text, not an absent one.
QString CellText(const soap::DataSet::Row& row, const QString& column) {
    QString text = row.Cell(column);
    return text.isNull() ? QStringLiteral("") : text;
}

// Indexed [operation][flag], with the bool flag converting to 0 or 1; the slots live until the
// program ends.
std::shared_ptr<const PickListModel> cacheSlots[2][2];  // [trouble codes, item codes][flag]

}  // namespace

// The single placeholder item gives maxLevel_ 0, so BuildLevels makes exactly one column holding
// index 0.
PickListModel::PickListModel()
    : items_(std::make_shared<const QList<PickListItem>>(QList<PickListItem>{
          PickListItem{ServiceTexts::PlaceholderCode(), ServiceTexts::PlaceholderName(), 0, QString()}})),
      maxLevel_(0) {
    BuildLevels();
}

// maxLevel_ starts at -1 (its member default), so with no data set, no table or no rows the level
// loop in BuildLevels adds nothing.
PickListModel::PickListModel(const soap::DataSet* dataSet) {
    QList<PickListItem> items;
    if (dataSet && !dataSet->Tables().isEmpty()) {
        const QList<soap::DataSet::Row>& rows = dataSet->Tables().first().rows;
        const QString levelColumn = ServiceTexts::LevelColumn();
        const QString codeColumn = ServiceTexts::CodeColumn();
        const QString nameColumn = ServiceTexts::NameColumn();
        const QString parentColumn = ServiceTexts::ParentCodeColumn();
        items.reserve(rows.size());
        for (const soap::DataSet::Row& row : rows) {
            // The service counts levels from 1. A cell that is not a number reads as 0, giving level -1,
            // which no column offers; so does a level past the deepest list a picker can show, which would
            // otherwise have a reply make millions of empty columns.
            const int counted = row.Cell(levelColumn).trimmed().toInt();
            // Examples: "3" gives level 2, " 1 " gives 0; "0", "abc" and "40" all give -1.
            const int level = counted >= 1 && counted <= kMaxLevels ? counted - 1 : -1;
            maxLevel_ = std::max(maxLevel_, level);
            // Only the name is trimmed; codes and parent codes are kept as they came, so lookups
            // and parent matching need exact text.
            items.append(PickListItem{CellText(row, codeColumn), CellText(row, nameColumn).trimmed(), level,
                                      CellText(row, parentColumn)});
        }
    }
    items_ = std::make_shared<const QList<PickListItem>>(std::move(items));
    BuildLevels();
}

// Returns the slot itself, so a caller fills the cache by assigning to the reference.
std::shared_ptr<const PickListModel>& PickListModel::TroubleCodeCache(bool flag) { return cacheSlots[0][flag]; }

std::shared_ptr<const PickListModel>& PickListModel::ItemCodeCache(bool flag) { return cacheSlots[1][flag]; }

// Resetting a slot only drops the cache's reference; models or item lists a screen already shares
// stay alive through their own pointers.
void PickListModel::ClearCachesForTesting() {
    for (auto& operation : cacheSlots) {
        for (auto& slot : operation) slot.reset();
    }
}

// maxLevel_ is not reset first, so it ends as the larger of its current value and the deepest item
// level in the shared list.
void PickListModel::CopyFrom(const PickListModel& other) {
    items_ = other.items_;
    for (const PickListItem& item : *items_) maxLevel_ = std::max(maxLevel_, item.Level);
    BuildLevels();
}

// Any previous selection is discarded; every level from 0 to maxLevel_ gets row 0 and an empty
// column before the columns are filled.
void PickListModel::BuildLevels() {
    selection_.clear();
    levelLists_.clear();
    for (int level = 0; level <= maxLevel_; ++level) {
        selection_.insert(level, 0);
        levelLists_.insert(level, {});
    }
    // QMap::operator[] inserts column 0 when it is absent, so a model with maxLevel_ -1 still has
    // an empty column 0 (GetCount(0) is 0) but no selection entry.
    QList<qsizetype>& first = levelLists_[0];
    for (qsizetype i = 0; i < items_->size(); ++i) {
        if (items_->at(i).Level == 0) first.append(i);
    }
    RebuildLevelsFrom(1);
}

// Column 0 comes from item levels, not from a parent, so rebuilding never starts above level 1.
// Levels go in ascending order because each column reads the freshly rebuilt column above it.
void PickListModel::RebuildLevelsFrom(int level) {
    for (int i = std::max(level, 1); i <= maxLevel_; ++i) {
        QList<qsizetype>& column = levelLists_[i];
        column.clear();
        // The stored row is clamped by IndexAt: row 5 in a column of 3 picks the item at row 2 as
        // the parent.
        const qsizetype parent = IndexAt(i - 1, GetSelectedRow(i - 1));
        // An empty column above leaves this one empty, and in turn every deeper one.
        if (parent < 0) continue;  // nothing selected above: nothing to offer
        const QString& parentCode = items_->at(parent).Code;
        // Membership goes by ParentCode alone, not by Level, and keeps Items() order; each column
        // scans the whole list.
        for (qsizetype j = 0; j < items_->size(); ++j) {
            if (items_->at(j).ParentCode == parentCode) column.append(j);
        }
    }
}

void PickListModel::SelectRow(int level, int row) {
    // Levels outside 0..maxLevel_ are ignored. The row itself is not checked: a negative row makes
    // every deeper column empty.
    if (!selection_.contains(level)) return;
    selection_.insert(level, row);
    // Deeper levels keep their stored rows; reading them clamps to the rebuilt columns.
    RebuildLevelsFrom(level + 1);
}

std::optional<PickListItem> PickListModel::SelectByCode(const QString& code) {
    const qsizetype item = FirstWithCode(code);
    if (item < 0) return std::nullopt;
    const qsizetype parent = FirstWithCode(items_->at(item).ParentCode);
    qsizetype grandparent = -1;
    // Only a null ParentCode stops the grandparent lookup; the placeholder has one, whereas items
    // read from a reply get empty parent codes via CellText.
    if (parent >= 0 && !items_->at(parent).ParentCode.isNull()) grandparent = FirstWithCode(items_->at(parent).ParentCode);
    // Top down: each step rebuilds the deeper columns before the next looks its item up there.
    if (grandparent >= 0) Select(grandparent);
    // Select only moves to an item its current column offers, so for a level-2 item the level-0
    // grandparent must be selected first to fill column 1, then the parent to fill column 2.
    if (parent >= 0) Select(parent);
    Select(item);
    return items_->at(item);
}

// Each step checks only the first item with a given code. If the chain runs out, the last name
// found is returned even when it is blank.
std::optional<QString> PickListModel::FindItem(const QString& code) const {
    const qsizetype item = FirstWithCode(code);
    if (item < 0) return std::nullopt;
    const PickListItem& found = items_->at(item);
    if (!IsBlank(found.Name)) return found.Name;
    const qsizetype parent = FirstWithCode(found.ParentCode);
    if (parent < 0) return found.Name;
    const PickListItem& parentItem = items_->at(parent);
    if (!IsBlank(parentItem.Name)) return parentItem.Name;
    const qsizetype grandparent = FirstWithCode(parentItem.ParentCode);
    return grandparent >= 0 ? items_->at(grandparent).Name : parentItem.Name;
}

// A level with no entry reads as row 0.
int PickListModel::GetSelectedRow(int level) const { return selection_.value(level, 0); }

std::optional<PickListItem> PickListModel::GetSelectedItem(int level) const {
    return GetItem(level, GetSelectedRow(level));
}

// The deepest column's selection, clamped to that column as GetItem does.
std::optional<PickListItem> PickListModel::GetLastSelectedItem() const { return GetSelectedItem(maxLevel_); }

std::optional<PickListItem> PickListModel::GetItem(int level, int row) const {
    const qsizetype index = IndexAt(level, row);
    if (index < 0) return std::nullopt;
    return items_->at(index);
}

int PickListModel::GetCount(int level) const {
    const auto it = levelLists_.constFind(level);
    return it == levelLists_.constEnd() ? 0 : int(it->size());
}

QList<PickListItem> PickListModel::LevelList(int level) const {
    QList<PickListItem> list;
    for (qsizetype index : levelLists_.value(level)) list.append(items_->at(index));
    return list;
}

// Example: row 7 in a column of 3 gives the index of row 2; a negative row gives -1.
qsizetype PickListModel::IndexAt(int level, int row) const {
    const auto it = levelLists_.constFind(level);
    if (it == levelLists_.constEnd() || it->isEmpty() || row < 0) return -1;
    return it->at(std::min<qsizetype>(row, it->size() - 1));
}

// A linear scan that returns the first match, so later items with the same code are never found by
// code.
qsizetype PickListModel::FirstWithCode(const QString& code) const {
    const auto it = std::find_if(items_->cbegin(), items_->cend(), [&](const PickListItem& i) { return i.Code == code; });
    return it == items_->cend() ? -1 : it - items_->cbegin();
}

// The row is the item's position in its level's column; an item of level -1 finds an empty column
// and leaves the selection unchanged.
void PickListModel::Select(qsizetype index) {
    const int level = items_->at(index).Level;
    // An item that its column does not offer (a level beyond the lists, or an ancestor that was not
    // visited) keeps the stored row.
    const qsizetype row = levelLists_.value(level).indexOf(index);
    if (row < 0) return;
    selection_.insert(level, int(row));
    RebuildLevelsFrom(level + 1);
}

}  // namespace service
