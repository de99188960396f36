// Cascading code lists: building from the first table of a data set, the picker columns, selection by
// row and by code, name look-up, the placeholder and copying.
#include <gtest/gtest.h>

#include <optional>

#include "Templates.h"
#include "TestService.h"
#include "platform/soap/DataSet.h"
#include "platform/soap/Envelope.h"
#include "service/PickListModel.h"
#include "service/ServiceTexts.h"
#include "support/CodeListFixtures.h"
#include "support/Replies.h"

namespace {

using service::PickListItem;
using service::PickListModel;

// One row of a table; a cell left out of the row is std::nullopt.
struct Row {
    std::optional<QString> level, code, name, parent;
};

// The data set of a code-list result element holding `tables` (each a table name and its rows).
soap::DataSet ReadDataSet(const QByteArray& resultContent) {
    const QByteArray body =
        testsupport::ResultReply(QStringLiteral("GetTroubleCodes"), QString::fromUtf8(resultContent));
    soap::Node reply;
    QString error;
    EXPECT_EQ(soap::ReadEnvelope(testservice::TestService::Envelope(body), &reply, &error), soap::ReadStatus::Ok)
        << error.toStdString();
    const soap::Node* result = reply.Child(QStringLiteral("GetTroubleCodesResult"));
    return result ? soap::DataSet::Read(*result) : soap::DataSet();
}

QByteArray Cell(const char* column, const std::optional<QString>& text) {
    if (!text) return {};
    return QByteArray("<") + column + ">" + text->toHtmlEscaped().toUtf8() + "</" + column + ">";
}

QByteArray Diffgram(const QList<QPair<QByteArray, QList<Row>>>& tables) {
    QByteArray rows;
    for (const auto& [name, tableRows] : tables) {
        for (const Row& row : tableRows) {
            rows += "<" + name + ">" + Cell("Level", row.level) + Cell("Code", row.code) + Cell("Name", row.name) +
                    Cell("ParentCode", row.parent) + "</" + name + ">";
        }
    }
    return "<xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"
           "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\">"
           "<NewDataSet xmlns=\"\">" + rows + "</NewDataSet></diffgr:diffgram>";
}

PickListModel ModelOf(const QList<Row>& rows) {
    const soap::DataSet set = ReadDataSet(Diffgram({{"Table", rows}}));
    return PickListModel(&set);
}

PickListModel FixtureModel() { return testsupport::CodeListFixtureModel(QStringLiteral("codes-three-levels.xml")); }

QStringList Codes(const QList<PickListItem>& items) {
    QStringList codes;
    for (const PickListItem& item : items) codes.append(item.Code);
    return codes;
}

QStringList Columns(const PickListModel& model) {
    QStringList columns;
    for (int level = 0; level <= model.MaxLevel(); ++level) columns.append(Codes(model.LevelList(level)).join(u','));
    return columns;
}

QList<int> SelectedRows(const PickListModel& model) {
    QList<int> rows;
    for (int level = 0; level <= model.MaxLevel(); ++level) rows.append(model.GetSelectedRow(level));
    return rows;
}

TEST(PickListModel, BuildsItemsAndColumnsFromTheReply) {
    const PickListModel model = FixtureModel();

    // Reply order kept; levels counted from 0; names trimmed, codes and parent codes as sent; a parent
    // code cell left out reads as the empty text.
    ASSERT_EQ(model.Items().size(), 10);
    EXPECT_EQ(Codes(model.Items()), QStringList({"A", "A1", "B", "A11", "B1", "A12", "A2", "A21", "B11", "C"}));
    EXPECT_EQ(model.MaxLevel(), 2);
    EXPECT_EQ(model.Items()[0], (PickListItem{"A", "Indoor unit", 0, ""}));
    EXPECT_FALSE(model.Items()[0].ParentCode.isNull());
    EXPECT_EQ(model.Items()[1], (PickListItem{"A1", "No cooling", 1, "A"}));
    EXPECT_EQ(model.Items()[3].Level, 2);
    EXPECT_EQ(model.Items()[5].Name, QStringLiteral(""));
    EXPECT_EQ(model.Items()[9].Name, QStringLiteral("空调 其他"));

    // Three picker columns: the first level, then the children of the first row above.
    EXPECT_EQ(Columns(model), QStringList({"A,B,C", "A1,A2", "A11,A12"}));
    EXPECT_EQ(SelectedRows(model), QList<int>({0, 0, 0}));
    EXPECT_EQ(model.GetCount(0), 3);
    EXPECT_EQ(model.GetCount(2), 2);
    EXPECT_EQ(model.GetCount(3), 0);
    EXPECT_EQ(model.GetLastSelectedItem()->Code, QStringLiteral("A11"));
    EXPECT_EQ(model.GetItem(0, 99)->Code, QStringLiteral("C")) << "a row past the end reads as the last";
}

TEST(PickListModel, LevelCellsAndParentMatching) {
    const PickListModel model = ModelOf({
        {" 1 ", "P", "Parent", std::nullopt},
        {"+2", "K", "Child", "P"},
        {"4", "Deep", "Deeper level, same parent", "P"},  // the column test ignores the item's own level
        {"2", "k", "Lower case parent", "p"},               // parent codes match case-sensitively
        {"2", " K2", "Spaces kept in codes", "P"},
    });
    EXPECT_EQ(model.MaxLevel(), 3);
    EXPECT_EQ(model.Items()[1].Level, 1);
    EXPECT_EQ(model.Items()[2].Level, 3);
    EXPECT_EQ(model.Items()[4].Code, QStringLiteral(" K2"));
    EXPECT_EQ(Columns(model), QStringList({"P", "K,Deep, K2", "", ""}));
    // A column with nothing to offer: no selected item, and no deeper rows.
    EXPECT_FALSE(model.GetSelectedItem(2).has_value());
    EXPECT_FALSE(model.GetLastSelectedItem().has_value());
}

TEST(PickListModel, LevelsNoPickerCanShowAreOfferedByNoColumn) {
    // A hostile or broken reply must not make millions of columns, nor overflow the level arithmetic.
    const PickListModel model = ModelOf({
        {"1", "P", "Parent", std::nullopt},
        {"2147483647", "Huge", "Huge level", std::nullopt},
        {"-2147483648", "Low", "Lowest level", std::nullopt},
        {"33", "TooDeep", "Past the deepest list", std::nullopt},
        {"32", "Deepest", "The deepest list", std::nullopt},
        {"x", "NaN", "Not a number", std::nullopt},
    });
    EXPECT_EQ(model.MaxLevel(), 31);
    for (int index : {1, 2, 3, 5}) EXPECT_EQ(model.Items()[index].Level, -1) << index;
    EXPECT_EQ(model.Items()[4].Level, 31);
    EXPECT_EQ(model.GetCount(0), 1);
}

TEST(PickListModel, EmptyRepliesGiveTheEmptyModel) {
    const PickListModel noDataSet(nullptr);
    const soap::DataSet noTables = ReadDataSet(
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"
        "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"/>");
    const soap::DataSet noRows = ReadDataSet(Diffgram({}));
    for (const PickListModel& model : {noDataSet, PickListModel(&noTables), PickListModel(&noRows)}) {
        EXPECT_TRUE(model.Items().isEmpty());
        EXPECT_EQ(model.MaxLevel(), -1);
        EXPECT_EQ(model.GetCount(0), 0) << "one column without rows";
        EXPECT_FALSE(model.GetSelectedItem(0).has_value());
        EXPECT_FALSE(model.GetLastSelectedItem().has_value());
        EXPECT_FALSE(model.FindItem(QStringLiteral("A")).has_value());
    }
}

TEST(PickListModel, OnlyTheFirstTableCounts) {
    const soap::DataSet set = ReadDataSet(Diffgram({{"Table", {{"1", "A", "First", std::nullopt}}},
                                                    {"Table1", {{"1", "Z", "Second table", std::nullopt}}}}));
    const PickListModel model(&set);
    EXPECT_EQ(Codes(model.Items()), QStringList({"A"}));
}

TEST(PickListModel, SelectRowRebuildsDeeperColumnsAndKeepsStoredRows) {
    PickListModel model = ModelOf({
        {"1", "P", "P", ""},
        {"2", "P1", "P1", "P"}, {"2", "P2", "P2", "P"}, {"2", "P3", "P3", "P"}, {"2", "P4", "P4", "P"},
        {"2", "P5", "P5", "P"},
        {"3", "P5x", "P5x", "P5"},
        {"1", "Q", "Q", ""},
        {"2", "Q1", "Q1", "Q"}, {"2", "Q2", "Q2", "Q"},
        {"3", "Q1x", "Q1x", "Q1"}, {"3", "Q2x", "Q2x", "Q2"}, {"3", "Q2y", "Q2y", "Q2"},
    });
    model.SelectRow(1, 4);
    EXPECT_EQ(Columns(model), QStringList({"P,Q", "P1,P2,P3,P4,P5", "P5x"}));
    model.SelectRow(2, 1);  // past the end of its one-row column

    model.SelectRow(0, 1);
    // Level 1 keeps its stored 4, which reads as the last of Q's two children; level 2 follows from it.
    EXPECT_EQ(SelectedRows(model), QList<int>({1, 4, 1}));
    EXPECT_EQ(Columns(model), QStringList({"P,Q", "Q1,Q2", "Q2x,Q2y"}));
    EXPECT_EQ(model.GetSelectedItem(1)->Code, QStringLiteral("Q2"));
    EXPECT_EQ(model.GetLastSelectedItem()->Code, QStringLiteral("Q2y"));

    model.BuildLevels();
    EXPECT_EQ(SelectedRows(model), QList<int>({0, 0, 0}));
    EXPECT_EQ(Columns(model), QStringList({"P,Q", "P1,P2,P3,P4,P5", ""}));
}

TEST(PickListModel, SelectByCodeSelectsTheItemAndItsAncestors) {
    PickListModel model = FixtureModel();

    const std::optional<PickListItem> item = model.SelectByCode(QStringLiteral("B11"));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(*item, (PickListItem{"B11", "Fan blade", 2, "B1"}));
    EXPECT_EQ(SelectedRows(model), QList<int>({1, 0, 0}));
    EXPECT_EQ(Columns(model), QStringList({"A,B,C", "B1", "B11"}));

    ASSERT_TRUE(model.SelectByCode(QStringLiteral("A12")).has_value());
    EXPECT_EQ(SelectedRows(model), QList<int>({0, 0, 1}));
    EXPECT_EQ(model.GetLastSelectedItem()->Code, QStringLiteral("A12"));

    ASSERT_TRUE(model.SelectByCode(QStringLiteral("A2")).has_value());  // a level-1 code
    EXPECT_EQ(SelectedRows(model), QList<int>({0, 1, 1}));
    EXPECT_EQ(Columns(model), QStringList({"A,B,C", "A1,A2", "A21"}));

    ASSERT_TRUE(model.SelectByCode(QStringLiteral("C")).has_value());  // a first-level code
    EXPECT_EQ(SelectedRows(model), QList<int>({2, 1, 1}));

    // An unknown code changes nothing.
    EXPECT_FALSE(model.SelectByCode(QStringLiteral("a12")).has_value());
    EXPECT_EQ(SelectedRows(model), QList<int>({2, 1, 1}));
}

TEST(PickListModel, FindItemFallsBackToTheAncestorsNames) {
    const PickListModel model = FixtureModel();
    struct Case {
        const char* code;
        std::optional<QString> name;
    } const cases[] = {
        {"B11", QStringLiteral("Fan blade")},
        {"A12", QStringLiteral("No cooling")},   // blank name: the parent's
        {"A21", QStringLiteral("Indoor unit")},  // blank, blank parent: the grandparent's
        {"A2", QStringLiteral("Indoor unit")},
        {"C", QStringLiteral("空调 其他")},
        {"X", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(model.FindItem(QString::fromLatin1(c.code)), c.name) << c.code;

    // Blank, and no parent (or a blank parent without a grandparent) to fall back to: the blank name.
    const PickListModel orphans = ModelOf({{"1", "O", "  ", "none"}, {"2", "O1", "", "O"}});
    EXPECT_EQ(orphans.FindItem(QStringLiteral("O")), QStringLiteral(""));
    EXPECT_EQ(orphans.FindItem(QStringLiteral("O1")), QStringLiteral(""));
}

TEST(PickListModel, PlaceholderAndCopyFromShareTheList) {
    PickListModel picker;
    ASSERT_EQ(picker.Items().size(), 1);
    EXPECT_EQ(picker.Items()[0].Code.size(), 2);
    EXPECT_EQ(picker.Items()[0].Name, service::ServiceTexts::PlaceholderName());
    EXPECT_EQ(picker.Items()[0].Level, 0);
    EXPECT_TRUE(picker.Items()[0].ParentCode.isNull());
    EXPECT_EQ(picker.MaxLevel(), 0);
    EXPECT_EQ(picker.GetSelectedItem(0)->Name, service::ServiceTexts::PlaceholderName());

    const PickListModel cached = FixtureModel();
    picker.CopyFrom(cached);
    EXPECT_EQ(&picker.Items(), &cached.Items()) << "the very list of the cached model";
    EXPECT_EQ(picker.MaxLevel(), 2);
    EXPECT_EQ(Columns(picker), QStringList({"A,B,C", "A1,A2", "A11,A12"}));
    picker.SelectByCode(QStringLiteral("B11"));
    EXPECT_EQ(SelectedRows(cached), QList<int>({0, 0, 0})) << "selecting in a copy leaves the cached model";

    // An empty list copied onto a placeholder keeps one (empty) column.
    PickListModel empty;
    empty.CopyFrom(PickListModel(nullptr));
    EXPECT_EQ(empty.MaxLevel(), 0);
    EXPECT_EQ(empty.GetCount(0), 0);
}

}  // namespace
