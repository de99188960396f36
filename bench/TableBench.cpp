// A table of order cards (eighteen child views each) on a 320 x 568 screen: the first load and a
// reload of 1,000 rows beside 10 rows. Target: 1,000 rows within 1.5x of 10 rows, for both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QThread>
#include <QWindow>
#include <memory>

#include "BenchApplication.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

constexpr double kCardHeight = 90;

using bench::EnsureApplication;
using bench::RunEventLoopTurn;

// What the screen shows once the change is in: laid out, then drawn (into an image, at once: the
// window's own update waits for a frame timer).
void ShowOnScreen(QWidget* screen) {
    RunEventLoopTurn();
    benchmark::DoNotOptimize(screen->grab());
}

// An order card as a list shows it: ten labels, four icons, a badge with its label, two rules.
class CardCell : public ui::TableViewCell {
public:
    CardCell() : ui::TableViewCell(CellStyle::Default, QStringLiteral("card")) {
        ui::View* content = ContentView();
        for (int i = 0; i < 10; ++i) labels_.append(new ui::Label(QRectF(40, 4 + i * 8, 200, 14), content));
        QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::darkCyan);
        for (int i = 0; i < 4; ++i) (new ui::ImageView(QRectF(12, 6 + i * 20, 16, 16), content))->SetImage(icon);
        auto* badge = new ui::View(QRectF(250, 8, 58, 20), content);
        badge->SetBorder(Qt::gray, 1, 6);
        status_ = new ui::Label(QRectF(2, 2, 54, 16), badge);
        for (int i = 0; i < 2; ++i) (new ui::View(QRectF(0, 44 * (i + 1), 320, 1), content))->SetBackgroundColor(Qt::lightGray);
    }

    void Show(int row) {
        for (int i = 0; i < labels_.size(); ++i) {
            labels_[i]->SetText(QStringLiteral("WO-%1 line %2 客户地址").arg(row).arg(i));
        }
        status_->SetText(row % 2 ? QStringLiteral("Open") : QStringLiteral("Done"));
    }

private:
    QList<ui::Label*> labels_;
    ui::Label* status_;
};

class CardSource : public ui::TableViewSource {
public:
    explicit CardSource(int rows) : rows_(rows) {}
    int RowsInSection(ui::TableView*, int) override { return rows_; }
    double GetHeightForRow(ui::TableView*, const ui::IndexPath&) override { return kCardHeight; }
    ui::TableViewCell* GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) override {
        auto* cell = static_cast<CardCell*>(tableView->DequeueReusableCell(QStringLiteral("card")));
        if (!cell) cell = new CardCell;
        cell->Show(indexPath.row);
        return cell;
    }

private:
    int rows_;
};

// The screen the table lies on, shown, so that layout and painting happen as in the app.
ui::View* Screen() {
    EnsureApplication();
    static ui::View* screen = [] {
        auto* view = new ui::View(QRectF(0, 0, 320, 568));
        view->show();
        for (int i = 0; i < 100 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i) {
            RunEventLoopTurn();
            QThread::msleep(10);
        }
        return view;
    }();
    return screen;
}

int CellsMade(const ui::TableView* table) { return int(table->findChildren<ui::TableViewCell*>().size()); }

void BM_TableFirstLoad(benchmark::State& state) {
    ui::View* screen = Screen();
    const int rows = int(state.range(0));
    int cells = 0;
    for (auto _ : state) {
        auto* table = new ui::TableView(screen->Bounds(), ui::TableView::TableStyle::Plain, screen);
        table->SetSource(std::make_shared<CardSource>(rows));
        if (table->NumberOfRowsInSection(0) != rows) state.SkipWithError("the rows did not load");
        ShowOnScreen(screen);
        state.PauseTiming();
        cells = CellsMade(table);
        delete table;
        RunEventLoopTurn();
        state.ResumeTiming();
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_TableFirstLoad)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TableReload(benchmark::State& state) {
    ui::View* screen = Screen();
    const int rows = int(state.range(0));
    auto* table = new ui::TableView(screen->Bounds(), ui::TableView::TableStyle::Plain, screen);
    table->SetSource(std::make_shared<CardSource>(rows));
    table->ReloadData();
    RunEventLoopTurn();
    for (auto _ : state) {
        table->ReloadData();
        ShowOnScreen(screen);
    }
    state.counters["cells"] = CellsMade(table);
    delete table;
    RunEventLoopTurn();
}
BENCHMARK(BM_TableReload)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
