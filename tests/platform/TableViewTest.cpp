#include <gtest/gtest.h>

#include <QFileInfo>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWheelEvent>
#include <cmath>
#include <QStringList>
#include <QTest>

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"
#include "support/Pump.h"
#include "support/Screenshot.h"

namespace ui {
inline void PrintTo(const IndexPath& path, std::ostream* out) { *out << '(' << path.section << ", " << path.row << ')'; }
}  // namespace ui

namespace {

using ui::IndexPath;
using ui::TableViewCell;

// A source over lists of texts (one list per section) that records what the table asks and tells it.
class RecordingSource : public ui::TableViewSource {
public:
    QList<QStringList> rows;
    QStringList titles;  // a null entry (or none): the section has no title bar
    std::function<double(const IndexPath&)> height;        // unset: the table's row height
    std::function<QString(const IndexPath&)> identifier;  // unset: "row"
    std::function<void(TableViewCell*)> onNewCell;        // decorates cells the source makes itself
    QStringList log;
    QList<IndexPath> asked;
    int created = 0;

    int NumberOfSections(ui::TableView*) override { return int(rows.size()); }
    int RowsInSection(ui::TableView*, int section) override { return int(rows.value(section).size()); }
    QString TitleForHeader(ui::TableView*, int section) override { return titles.value(section); }
    double GetHeightForRow(ui::TableView* table, const IndexPath& path) override {
        return height ? height(path) : TableViewSource::GetHeightForRow(table, path);
    }
    TableViewCell* GetCell(ui::TableView* table, const IndexPath& path) override {
        asked.append(path);
        const QString id = identifier ? identifier(path) : QStringLiteral("row");
        TableViewCell* cell = table->DequeueReusableCell(id);
        if (!cell) {
            cell = new TableViewCell(TableViewCell::CellStyle::Subtitle, id);
            if (onNewCell) onNewCell(cell);
            ++created;
        }
        cell->TextLabel()->SetText(rows[path.section][path.row]);
        return cell;
    }
    void RowSelected(ui::TableView*, const IndexPath& path) override {
        log.append(QStringLiteral("select %1.%2").arg(path.section).arg(path.row));
    }
    void RowDeselected(ui::TableView*, const IndexPath& path) override {
        log.append(QStringLiteral("deselect %1.%2").arg(path.section).arg(path.row));
    }
};

// A table screen shown in a window, with or without a navigation bar over it.
struct TableShell {
    ui::Window window;
    ui::NavigationController* navigation = nullptr;
    ui::TableViewController* screen = new ui::TableViewController;
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();

    explicit TableShell(bool withNavigation = false) {
        if (withNavigation) {
            navigation = new ui::NavigationController(new ui::ViewController);
            window.SetRootViewController(navigation);
        } else {
            window.SetRootViewController(screen);
        }
        window.MakeKeyAndVisible();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (navigation) navigation->PushViewController(screen, false);
        screen->TableView()->SetSource(source);
    }
    ui::TableView* Table() { return screen->TableView(); }
};

// A tap at a point of a widget, delivered through the window as a finger's would be, so whatever lies
// on top at that point receives it.
void TapAt(QWidget* widget, QPoint point) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, point));
}
void Tap(QWidget* widget) { TapAt(widget, widget->rect().center()); }

QRect FrameInWindow(QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

TEST(TableView, LaysOutSectionsWithTitleBarsAndRowHeights) {
    TableShell shell;
    shell.source->rows = {{"a0", "a1"}, {"b0", "b1", "b2"}, {}};
    shell.source->titles = {"First", QString(), "Empty"};
    shell.source->height = [](const IndexPath& path) { return path.section == 1 && path.row == 1 ? 80.0 : 50.0; };
    ui::TableView* table = shell.Table();

    ASSERT_EQ(table->NumberOfSections(), 3);
    EXPECT_EQ(table->NumberOfRowsInSection(0), 2);
    EXPECT_EQ(table->NumberOfRowsInSection(1), 3);
    EXPECT_EQ(table->NumberOfRowsInSection(2), 0);
    ASSERT_NE(table->HeaderAt(0), nullptr);
    EXPECT_EQ(table->HeaderAt(0)->Title(), "First");
    EXPECT_EQ(table->HeaderAt(1), nullptr);  // a null title: no bar
    ASSERT_NE(table->HeaderAt(2), nullptr);  // a titled section without rows still shows its bar

    // Each row at its height, under its section's bar; rows span the table's width.
    EXPECT_EQ(table->HeaderAt(0)->Frame(), QRectF(0, 0, 320, 22));
    EXPECT_EQ(table->RectForRow({0, 0}), QRectF(0, 22, 320, 50));
    EXPECT_EQ(table->RectForRow({0, 1}), QRectF(0, 72, 320, 50));
    EXPECT_EQ(table->RectForRow({1, 0}), QRectF(0, 122, 320, 50));
    EXPECT_EQ(table->RectForRow({1, 1}), QRectF(0, 172, 320, 80));
    EXPECT_EQ(table->RectForRow({1, 2}), QRectF(0, 252, 320, 50));
    EXPECT_EQ(table->HeaderAt(2)->Frame().top(), 302);
    EXPECT_EQ(table->CellAt({1, 2})->TextLabel()->Text(), "b2");
    EXPECT_EQ(table->CellAt({3, 0}), nullptr);
    EXPECT_TRUE(table->RectForRow({0, 2}).isNull());

    // Without a height of its own the source's rows take the table's row height (44 unless set).
    shell.source->height = nullptr;
    table->ReloadData();
    EXPECT_EQ(table->RectForRow({0, 1}), QRectF(0, 66, 320, 44));
    table->SetRowHeight(30);
    table->ReloadData();
    EXPECT_EQ(table->RectForRow({0, 1}), QRectF(0, 52, 320, 30));
}

TEST(TableView, UnderNavigationBarRowsStartBelowIt) {
    TableShell shell(true);
    shell.source->rows = {{"a0", "a1"}};
    ui::TableView* table = shell.Table();
    EXPECT_EQ(table->ContentInsetTop(), 64);
    EXPECT_EQ(FrameInWindow(table->CellAt({0, 0})), QRect(0, 64, 320, 44));
    EXPECT_EQ(FrameInWindow(table->CellAt({0, 1})), QRect(0, 108, 320, 44));
}

TEST(TableView, TapSelectsRowTellsSourceAndSelectionStays) {
    TableShell shell;
    shell.source->rows = {{"a0", "a1"}, {"b0", "b1", "b2"}};
    shell.source->titles = {"A", "B"};
    ui::TableView* table = shell.Table();

    Tap(table->CellAt({1, 2}));
    EXPECT_EQ(shell.source->log, QStringList({"select 1.2"}));
    EXPECT_EQ(table->IndexPathForSelectedRow(), (IndexPath{1, 2}));
    EXPECT_TRUE(table->CellAt({1, 2})->IsSelected());
    testsupport::PumpEvents();
    EXPECT_TRUE(table->CellAt({1, 2})->IsSelected());

    // A tap on the row's text reaches the row; the previous row hears that it lost the selection first.
    TapAt(table->CellAt({0, 1}), table->CellAt({0, 1})->TextLabel()->Frame().center().toPoint());
    EXPECT_EQ(shell.source->log, QStringList({"select 1.2", "deselect 1.2", "select 0.1"}));
    EXPECT_FALSE(table->CellAt({1, 2})->IsSelected());
    EXPECT_TRUE(table->CellAt({0, 1})->IsSelected());

    // A tap on a section's title bar selects nothing.
    Tap(table->HeaderAt(1));
    EXPECT_EQ(shell.source->log.size(), 3);

    // Selection from code does not call the source.
    shell.source->log.clear();
    table->SelectRow({1, 0}, false);
    EXPECT_EQ(table->IndexPathForSelectedRow(), (IndexPath{1, 0}));
    EXPECT_FALSE(table->CellAt({0, 1})->IsSelected());
    table->DeselectRow({1, 0}, true);
    EXPECT_FALSE(table->IndexPathForSelectedRow().has_value());
    EXPECT_FALSE(table->CellAt({1, 0})->IsSelected());
    EXPECT_TRUE(shell.source->log.isEmpty());

    table->SetAllowsSelection(false);
    Tap(table->CellAt({0, 0}));
    EXPECT_TRUE(shell.source->log.isEmpty());
    EXPECT_FALSE(table->IndexPathForSelectedRow().has_value());
}

TEST(TableView, ReloadHandsBackCellsByReuseIdentifier) {
    TableShell shell;
    shell.source->rows = {{"a0", "a1", "b2"}};
    shell.source->identifier = [](const IndexPath& path) { return path.row < 2 ? QString("a") : QString("b"); };
    ui::TableView* table = shell.Table();
    table->SelectRow({0, 1}, false);
    ASSERT_EQ(shell.source->created, 3);
    const QList<TableViewCell*> before = {table->CellAt({0, 0}), table->CellAt({0, 1}), table->CellAt({0, 2})};

    // The same cells come back for the same identifiers, and a reload clears the selection.
    shell.source->rows = {{"a0'", "a1'", "b2'"}};
    table->ReloadData();
    EXPECT_EQ(shell.source->created, 3);
    EXPECT_EQ(table->CellAt({0, 0}), before[0]);
    EXPECT_EQ(table->CellAt({0, 1}), before[1]);
    EXPECT_EQ(table->CellAt({0, 2}), before[2]);
    EXPECT_EQ(table->CellAt({0, 2})->TextLabel()->Text(), "b2'");
    EXPECT_FALSE(table->IndexPathForSelectedRow().has_value());
    EXPECT_FALSE(before[1]->IsSelected());

    // A cell of one identifier is never handed out for another: three "a" rows take the two pooled "a"
    // cells and a new one, while the "b" cell waits in the pool, hidden.
    shell.source->identifier = [](const IndexPath&) { return QString("a"); };
    table->ReloadData();
    EXPECT_EQ(shell.source->created, 4);
    const QList<TableViewCell*> shown = {table->CellAt({0, 0}), table->CellAt({0, 1}), table->CellAt({0, 2})};
    EXPECT_TRUE(shown.contains(before[0]) && shown.contains(before[1]));
    EXPECT_FALSE(shown.contains(before[2]));
    EXPECT_FALSE(before[2]->isVisible());

    // A registered identifier always gives a cell, of the registered kind.
    int made = 0;
    table->RegisterCellClass("custom", [&made] {
        ++made;
        return new TableViewCell(TableViewCell::CellStyle::Value1);
    });
    TableViewCell* registered = table->DequeueReusableCell("custom");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->ReuseIdentifier(), "custom");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(table->DequeueReusableCell("unknown"), nullptr);
    delete registered;
}

TEST(TableView, CellsWithoutIdentifierAreReleasedUnlessHandedOutAgain) {
    struct PlainSource : ui::TableViewSource {
        TableViewCell* kept = new TableViewCell;
        int RowsInSection(ui::TableView*, int) override { return 2; }
        TableViewCell* GetCell(ui::TableView*, const IndexPath& path) override {
            return path.row == 0 ? kept : new TableViewCell;
        }
    };
    ui::TableView table(QRectF(0, 0, 320, 200));
    auto source = std::make_shared<PlainSource>();
    table.SetSource(source);
    QPointer<TableViewCell> kept = table.CellAt({0, 0});
    QPointer<TableViewCell> fresh = table.CellAt({0, 1});
    table.ReloadData();
    testsupport::PumpEvents();
    EXPECT_EQ(table.CellAt({0, 0}), kept.data());
    EXPECT_TRUE(fresh.isNull());
}

TEST(TableView, ReloadRowsRefreshesOnlyThoseRows) {
    TableShell shell;
    shell.source->rows = {{"a0", "a1", "a2"}};
    ui::TableView* table = shell.Table();
    table->SelectRow({0, 1}, false);
    TableViewCell* middle = table->CellAt({0, 1});
    shell.source->asked.clear();

    shell.source->rows[0][1] = "changed";
    shell.source->rows[0][2] = "not asked for";
    shell.source->height = [](const IndexPath& path) { return path.row == 1 ? 60.0 : 44.0; };
    table->ReloadRows({{0, 1}});
    EXPECT_EQ(shell.source->asked, QList<IndexPath>({{0, 1}}));
    EXPECT_EQ(table->CellAt({0, 1}), middle);  // back from the pool
    EXPECT_EQ(middle->TextLabel()->Text(), "changed");
    EXPECT_EQ(table->CellAt({0, 2})->TextLabel()->Text(), "a2");
    EXPECT_EQ(table->RectForRow({0, 1}), QRectF(0, 44, 320, 60));
    EXPECT_EQ(table->RectForRow({0, 2}), QRectF(0, 104, 320, 44));  // the rows below move
    EXPECT_FALSE(table->IndexPathForSelectedRow().has_value());

    // With the counts changed underneath, reloading rows loads everything.
    shell.source->rows[0].append("a3");
    table->ReloadRows({{0, 0}});
    EXPECT_EQ(table->NumberOfRowsInSection(0), 4);
    EXPECT_EQ(table->CellAt({0, 2})->TextLabel()->Text(), "not asked for");
}

TEST(TableView, ScrollToRowBringsItIntoView) {
    TableShell shell(true);
    QStringList many;
    for (int i = 0; i < 40; ++i) many.append(QString::number(i));
    shell.source->rows = {many};
    ui::TableView* table = shell.Table();
    EXPECT_EQ(table->ContentOffset().y(), 0);

    table->ScrollToRow({0, 20}, ui::TableView::ScrollPosition::Top, false);
    EXPECT_EQ(table->ContentOffset().y(), 20 * 44);
    ASSERT_NE(table->CellAt({0, 20}), nullptr);
    EXPECT_EQ(FrameInWindow(table->CellAt({0, 20})).top(), 64);  // just under the bar

    // Already in view: nothing moves; above the view: it comes to the top.
    table->ScrollToRow({0, 22}, ui::TableView::ScrollPosition::None, false);
    EXPECT_EQ(table->ContentOffset().y(), 20 * 44);
    table->SelectRow({0, 2}, false, ui::TableView::ScrollPosition::Top);
    EXPECT_EQ(table->ContentOffset().y(), 2 * 44);
}

// ---- Long lists ----

constexpr int kCardChildren = 18;
constexpr double kCardHeight = 90;

// A card as the order lists show it: eighteen child views, added only when the cell is new.
void AddCardViews(TableViewCell* cell) {
    for (int i = 0; i < kCardChildren; ++i) {
        auto* view = new ui::Label(QRectF(10 + (i % 3) * 100, 4 + (i / 3) * 14, 95, 13), cell->ContentView());
        view->SetTag(100 + i);
    }
}

QStringList Numbered(int count) {
    QStringList rows;
    for (int i = 0; i < count; ++i) rows.append(QString::number(i));
    return rows;
}

// Every cell the table holds, shown or pooled, once deferred releases are done.
int CellsThatExist(ui::TableView* table) {
    testsupport::PumpEvents();
    return int(table->findChildren<TableViewCell*>().size());
}

// Each cell in sight shows its own row's text; returns how many are in sight.
int CheckCellsInSight(ui::TableView* table, const QList<QStringList>& rows) {
    int shown = 0;
    for (int s = 0; s < rows.size(); ++s) {
        for (int r = 0; r < rows[s].size(); ++r) {
            TableViewCell* cell = table->CellAt({s, r});
            if (!cell) continue;
            ++shown;
            EXPECT_EQ(cell->TextLabel()->Text(), rows[s][r]) << "row " << r;
            EXPECT_EQ(cell->Frame(), table->RectForRow({s, r}));
            EXPECT_TRUE(cell->isVisible());
        }
    }
    return shown;
}

TEST(TableViewScrolling, ThousandCardRowsKeepOnlyTheCellsInSight) {
    TableShell shell;
    shell.source->rows = {Numbered(1000)};
    shell.source->height = [](const IndexPath&) { return kCardHeight; };
    shell.source->onNewCell = AddCardViews;
    ui::TableView* table = shell.Table();
    // The screen is 568 points: six rows in full and a part, and a row or two of margin each side.
    const int inSight = int(std::ceil(568 / kCardHeight));
    const int atMost = inSight + 4;

    ASSERT_EQ(table->NumberOfRowsInSection(0), 1000);
    EXPECT_GE(CheckCellsInSight(table, shell.source->rows), inSight);
    EXPECT_LE(CellsThatExist(table), atMost);
    EXPECT_LE(table->findChildren<QWidget*>().size(), atMost * (kCardChildren + 8) + 20) << "views of unseen rows";
    EXPECT_EQ(table->CellAt({0, 500}), nullptr);
    EXPECT_EQ(table->RectForRow({0, 500}), QRectF(0, 500 * kCardHeight, 320, kCardHeight));

    // To the end and back: the cells that left sight came back for the rows that entered it.
    table->ScrollToRow({0, 999}, ui::TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(table->ContentOffset().y(), 1000 * kCardHeight - 568);
    ASSERT_NE(table->CellAt({0, 999}), nullptr);
    EXPECT_EQ(FrameInWindow(table->CellAt({0, 999})).bottom() + 1, 568);
    EXPECT_EQ(table->CellAt({0, 0}), nullptr);
    EXPECT_GE(CheckCellsInSight(table, shell.source->rows), inSight);
    EXPECT_LE(CellsThatExist(table), atMost);
    EXPECT_LE(shell.source->created, atMost);

    table->ScrollToRow({0, 0}, ui::TableView::ScrollPosition::Top, false);
    EXPECT_EQ(table->ContentOffset().y(), 0);
    EXPECT_GE(CheckCellsInSight(table, shell.source->rows), inSight);
    EXPECT_EQ(table->CellAt({0, 999}), nullptr);
    EXPECT_LE(CellsThatExist(table), atMost);
    EXPECT_LE(shell.source->created, atMost);

    // A wheel turned over the rows scrolls them too, and brings in the cells below.
    QWidget* viewport = table->findChild<QAbstractScrollArea*>()->viewport();
    QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120 * 10),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    const double offset = table->ContentOffset().y();
    ASSERT_GT(offset, 0);
    const int below = int((offset + 560) / kCardHeight);
    ASSERT_NE(table->CellAt({0, below}), nullptr) << "row " << below << " at offset " << offset;
    EXPECT_GE(CheckCellsInSight(table, shell.source->rows), inSight);
    EXPECT_LE(CellsThatExist(table), atMost);
    EXPECT_LE(shell.source->created, atMost);
}

TEST(TableViewScrolling, TapAfterScrollingSelectsThatRow) {
    TableShell shell(true);
    shell.source->rows = {Numbered(10), Numbered(990)};
    shell.source->titles = {"Today", "Later"};
    shell.source->onNewCell = AddCardViews;
    shell.source->height = [](const IndexPath&) { return kCardHeight; };
    ui::TableView* table = shell.Table();

    table->ScrollToRow({1, 700}, ui::TableView::ScrollPosition::Middle, false);
    TableViewCell* cell = table->CellAt({1, 700});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->TextLabel()->Text(), "700");
    Tap(cell);
    EXPECT_EQ(shell.source->log, QStringList({"select 1.700"}));
    EXPECT_EQ(table->IndexPathForSelectedRow(), (IndexPath{1, 700}));
    EXPECT_TRUE(cell->IsSelected());
    EXPECT_FALSE(testsupport::SaveScreenshot(&shell.window, "table-scrolled-selected").isEmpty());

    // The selected row's cell goes to other rows while it is out of sight, never showing them selected;
    // the row is still selected when it comes back.
    table->ScrollToRow({0, 0}, ui::TableView::ScrollPosition::Top, false);
    for (int r = 0; r < 10; ++r) {
        TableViewCell* shown = table->CellAt({0, r});
        if (shown) {
            EXPECT_FALSE(shown->IsSelected()) << "row " << r;
        }
    }
    table->ScrollToRow({1, 700}, ui::TableView::ScrollPosition::None, false);
    ASSERT_NE(table->CellAt({1, 700}), nullptr);
    EXPECT_TRUE(table->CellAt({1, 700})->IsSelected());

    // A tap on the row above moves the selection there.
    Tap(table->CellAt({1, 699}));
    EXPECT_EQ(shell.source->log, QStringList({"select 1.700", "deselect 1.700", "select 1.699"}));
    EXPECT_FALSE(table->CellAt({1, 700})->IsSelected());
}

TEST(TableViewScrolling, ReuseHandsBackCellsOfTheAskedKindWithTheirViews) {
    TableShell shell;
    shell.source->rows = {Numbered(400)};
    // Every third row a card; the card's views are added only when the cell is new.
    const auto kind = [](const IndexPath& path) { return path.row % 3 == 0 ? QString("card") : QString("line"); };
    shell.source->identifier = kind;
    shell.source->onNewCell = [](TableViewCell* cell) {
        if (cell->ReuseIdentifier() == "card") AddCardViews(cell);
    };
    ui::TableView* table = shell.Table();
    ASSERT_EQ(table->NumberOfRowsInSection(0), 400);
    QSet<TableViewCell*> made;
    for (TableViewCell* cell : table->findChildren<TableViewCell*>()) made.insert(cell);
    const int createdAtTop = shell.source->created;

    for (int row : {150, 399, 0, 250}) {
        table->ScrollToRow({0, row}, ui::TableView::ScrollPosition::Middle, false);
        for (int r = 0; r < 400; ++r) {
            TableViewCell* cell = table->CellAt({0, r});
            if (!cell) continue;
            EXPECT_EQ(cell->ReuseIdentifier(), kind({0, r})) << "row " << r;
            EXPECT_EQ(cell->TextLabel()->Text(), QString::number(r));
            // A card keeps its views, once each; a line never gains a card's.
            const int cardViews = int(cell->ContentView()->findChildren<ui::Label*>(QString(), Qt::FindDirectChildrenOnly)
                                          .size()) - 2;  // less the text and detail labels
            EXPECT_EQ(cardViews, kind({0, r}) == "card" ? kCardChildren : 0) << "row " << r;
        }
    }
    // The rows at the far end were shown in cells made for the first rows.
    EXPECT_LE(shell.source->created, createdAtTop + 4);
    table->ScrollToRow({0, 399}, ui::TableView::ScrollPosition::Bottom, false);
    EXPECT_TRUE(made.contains(table->CellAt({0, 399})));

    // A reload gives each row in sight its own cell back, though other cells of its kind wait in the pool.
    QMap<int, TableViewCell*> shown;
    for (int r = 0; r < 400; ++r) {
        if (TableViewCell* cell = table->CellAt({0, r})) shown.insert(r, cell);
    }
    table->ReloadData();
    for (auto row = shown.cbegin(); row != shown.cend(); ++row) {
        EXPECT_EQ(table->CellAt({0, row.key()}), row.value()) << "row " << row.key();
    }
}

TEST(TableViewScrolling, ASourceThatNeverDequeuesDoesNotFillThePool) {
    struct Wasteful : ui::TableViewSource {
        int RowsInSection(ui::TableView*, int) override { return 400; }
        TableViewCell* GetCell(ui::TableView*, const IndexPath&) override { return new TableViewCell({}, "row"); }
    };
    ui::TableView table(QRectF(0, 0, 320, 568));
    table.SetSource(std::make_shared<Wasteful>());
    for (int row = 0; row < 400; row += 10) table.ScrollToRow({0, row}, ui::TableView::ScrollPosition::Top, false);
    // What the table shows, and about as many waiting in the pool.
    EXPECT_LE(CellsThatExist(&table), 2 * (568 / 44 + 6));
}

TEST(TableViewScrolling, RowsOfDifferentHeightsLandAtTheirOffsets) {
    TableShell shell(true);
    shell.source->rows = {Numbered(3), Numbered(600)};
    shell.source->titles = {"First", "Second"};
    const auto height = [](const IndexPath& path) { return 30.0 + (path.row % 7) * 10; };
    shell.source->height = height;
    ui::TableView* table = shell.Table();
    // Under the 64-point bar: the first title bar, three rows, the second title bar, then the rows.
    const auto expectedTop = [&](const IndexPath& path) {
        double y = 64 + 22;
        for (int r = 0; r < (path.section == 0 ? path.row : 3); ++r) y += height({0, r});
        if (path.section == 0) return y;
        y += 22;
        for (int r = 0; r < path.row; ++r) y += height({1, r});
        return y;
    };

    for (const IndexPath path : {IndexPath{0, 2}, IndexPath{1, 0}, IndexPath{1, 321}, IndexPath{1, 599}}) {
        EXPECT_EQ(table->RectForRow(path), QRectF(0, expectedTop(path), 320, height(path)));
    }
    EXPECT_EQ(table->HeaderAt(1)->Frame().top(), expectedTop({1, 0}) - 22);

    // Scrolled to the top of the screen under the bar, each row's cell is where its offset says.
    for (const IndexPath path : {IndexPath{1, 321}, IndexPath{1, 40}, IndexPath{1, 500}}) {
        table->ScrollToRow(path, ui::TableView::ScrollPosition::Top, false);
        TableViewCell* cell = table->CellAt(path);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(FrameInWindow(cell), QRect(0, 64, 320, int(height(path))));
        TableViewCell* next = table->CellAt({path.section, path.row + 1});
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(FrameInWindow(next).top(), 64 + int(height(path)));
    }

    // A reloaded row that grows pushes every row below it down, in sight or not.
    shell.source->height = [&](const IndexPath& path) { return path == IndexPath{1, 10} ? 200.0 : height(path); };
    const QRectF before = table->RectForRow({1, 550});
    table->ReloadRows({{1, 10}});
    EXPECT_EQ(table->RectForRow({1, 550}), before.translated(0, 200 - height({1, 10})));
    EXPECT_EQ(table->CellAt({1, 500})->Frame(), table->RectForRow({1, 500}));
}

TEST(TableViewCell, StandardStylesAndAccessoryLayOutInTheRow) {
    TableViewCell subtitle(TableViewCell::CellStyle::Subtitle, "s");
    subtitle.TextLabel()->SetText("Title");
    subtitle.DetailTextLabel()->SetText("Detail");
    subtitle.SetAccessory(TableViewCell::AccessoryType::DisclosureIndicator);
    subtitle.SetFrame(QRectF(0, 0, 320, 60));
    subtitle.LayoutIfNeeded();
    const QRectF text = subtitle.TextLabel()->Frame();
    const QRectF detail = subtitle.DetailTextLabel()->Frame();
    EXPECT_EQ(text.left(), 15);
    EXPECT_EQ(detail.top(), text.bottom());  // under the text
    EXPECT_NEAR(text.top(), 60 - detail.bottom(), 1);  // the pair centred
    EXPECT_LE(subtitle.ContentView()->Frame().right(), 320 - 30);  // room for the chevron

    TableViewCell value1(TableViewCell::CellStyle::Value1, "v");
    value1.TextLabel()->SetText("Left");
    value1.DetailTextLabel()->SetText("Right");
    auto* status = new ui::View(QRectF(0, 0, 78, 24));
    value1.SetAccessoryView(status);
    value1.SetFrame(QRectF(0, 0, 320, 44));
    value1.LayoutIfNeeded();
    EXPECT_EQ(status->Frame(), QRectF(320 - 15 - 78, 10, 78, 24));
    EXPECT_LE(value1.DetailTextLabel()->Frame().right(), status->Frame().left());
    EXPECT_LT(value1.TextLabel()->Frame().right(), value1.DetailTextLabel()->Frame().left());

    // Replacing the accessory view releases the old one.
    QPointer<ui::View> old = status;
    value1.SetAccessoryView(nullptr);
    testsupport::PumpEvents();
    EXPECT_TRUE(old.isNull());
}

// Reads a pixel of the screenshot at a point of a widget.
QColor PixelAt(const QImage& shot, QWidget* widget, QPoint point) {
    return shot.pixelColor(widget->mapTo(widget->window(), point));
}

TEST(Screenshot, TableAddedToAScreenInSightDrawsItsRows) {
    ui::Window window;
    auto* screen = new ui::ViewController;
    window.SetRootViewController(screen);
    window.MakeKeyAndVisible();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* table = new ui::TableView(QRectF(0, 100, 320, 200), ui::TableView::TableStyle::Plain, screen->RootView());
    auto source = std::make_shared<RecordingSource>();
    source->rows = {{"a0", "a1"}};
    table->SetSource(source);
    table->SelectRow({0, 1}, false);
    testsupport::PumpEvents();
    const QImage shot = testsupport::Screenshot(&window);
    EXPECT_EQ(PixelAt(shot, table->CellAt({0, 1}), {5, 5}), ui::Style::SelectionColor());
}

TEST(Screenshot, PushedTableScreenWithAlertIsDrawnWhereTheFramesSay) {
    TableShell shell(true);
    shell.screen->SetTitle("Orders");
    shell.source->rows = {{"First order", "Second order"}, {"Third order"}};
    shell.source->titles = {"Today", "Tomorrow"};
    ui::TableView* table = shell.Table();
    table->CellAt({0, 0})->DetailTextLabel()->SetText("detail text");
    table->CellAt({0, 1})->SetAccessory(TableViewCell::AccessoryType::DisclosureIndicator);
    table->SelectRow({0, 1}, false);

    const QImage shot = testsupport::Screenshot(&shell.window);
    ASSERT_EQ(shot.size(), QSize(320, 568));
    const QString path = testsupport::SaveScreenshot(&shell.window, "table-screen");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GT(QFileInfo(path).size(), 0);
    // The selected row is gray over its whole frame, the row above it white, the bar its own colour.
    TableViewCell* selected = table->CellAt({0, 1});
    EXPECT_EQ(PixelAt(shot, selected, {5, 5}), ui::Style::SelectionColor());
    EXPECT_EQ(PixelAt(shot, selected, {5, selected->height() - 5}), ui::Style::SelectionColor());
    EXPECT_EQ(PixelAt(shot, table->CellAt({0, 0}), {5, 5}), QColor(Qt::white));
    EXPECT_EQ(PixelAt(shot, shell.navigation->Bar(), {5, 30}), ui::Style::BarColor());
    EXPECT_EQ(PixelAt(shot, table->HeaderAt(0), {300, 5}), ui::Style::BarColor());

    auto* alert = new ui::AlertView("Notice", "Something to read before going on.", "Cancel", {"OK"});
    alert->Show();
    const QImage withAlert = testsupport::Screenshot(&shell.window);
    EXPECT_FALSE(testsupport::SaveScreenshot(&shell.window, "table-screen-alert").isEmpty());
    // Inside the alert's panel it is light; the row behind and beside it is dimmed.
    QAbstractButton* ok = alert->ButtonAt(1);
    const QColor onPanel = PixelAt(withAlert, ok, {10, 10});
    EXPECT_GT(onPanel.lightness(), 240);
    EXPECT_LT(PixelAt(withAlert, table->CellAt({0, 0}), {5, 5}).lightness(), 200);
    testsupport::TapAlertButton(0);
}

}  // namespace
