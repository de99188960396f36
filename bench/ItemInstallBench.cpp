// The order detail's page for the largest order of the default scenario, laid out 100 times in a row
// as repeated loads do: the time per 100 layouts and the number of the page's views, which must not grow.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <optional>

#include "BenchApplication.h"
#include "Scenario.h"
#include "TestService.h"
#include "orders/ItemInstallViewController.h"
#include "service/ServiceManager.h"

namespace {

// Runs the event loop until `done` holds or five seconds pass.
bool Wait(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The order of the default scenario with the most lines, then the most text, fetched as the detail
// fetches it; null when the service could not be asked.
std::optional<service::ItemRecord> LargestOrder() {
    testservice::TestService testService;
    new testservice::Scenario(&testService);  // owned by the service
    service::ServiceManager& manager = service::ServiceManager::Instance();
    manager.ResetForTesting(testService.Url());
    bool signedIn = false;
    manager.SignIn(QStringLiteral("li.na@hz-west"), QStringLiteral("demo1234"), [&](bool ok, const QString&) { signedIn = ok; });
    if (!Wait([&] { return signedIn; })) return std::nullopt;

    QStringList ids;
    int answered = 0;
    const auto collect = [&](bool, const QString&, const std::optional<QList<service::ItemRecord>>& orders) {
        for (const service::ItemRecord& order : orders.value_or(QList<service::ItemRecord>())) ids.append(order.OrderId);
        ++answered;
    };
    manager.ListNewOrders(collect);
    manager.ListOrdersMode2(collect);
    manager.ListOrdersMode4(collect);
    if (!Wait([&] { return answered == 3; })) return std::nullopt;

    std::optional<service::ItemRecord> largest;
    const auto size = [](const service::ItemRecord& order) {
        qsizetype text = 0;
        for (const auto& section : orders::ItemInstallViewController::PageDefinition())
            for (const auto& field : section.fields) text += order.FieldText(field.first).size();
        return order.Lines.size() * 100000 + text;
    };
    for (const QString& id : ids) {
        std::optional<service::ItemRecord> order;
        bool done = false;
        manager.GetOrder(id, [&](bool, const QString&, const std::optional<service::ItemRecord>& record) {
            order = record;
            done = true;
        });
        if (!Wait([&] { return done; })) return std::nullopt;
        if (order && (!largest || size(*order) > size(*largest))) largest = order;
    }
    return largest;
}

void BM_ShowItemLargestOrder100Times(benchmark::State& state) {
    bench::EnsureApplication();
    static const std::optional<service::ItemRecord> order = LargestOrder();
    if (!order) {
        state.SkipWithError("the test service gave no order");
        return;
    }
    auto* screen = new orders::ItemInstallViewController;
    screen->RootView();  // builds the page's frame and the action bar
    screen->ShowItem(*order);
    const qsizetype views = screen->Content()->Subviews().size();
    qsizetype most = views;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            screen->ShowItem(*order);
            most = std::max(most, screen->Content()->Subviews().size());
        }
        bench::RunEventLoopTurn();  // the views of earlier layouts are released
    }
    if (most != views) state.SkipWithError("the page's views grew with repeated layouts");
    state.counters["lines"] = double(order->Lines.size());
    state.counters["page_views"] = double(views);
    state.counters["page_views_most"] = double(most);
    delete screen;
    bench::RunEventLoopTurn();
}
BENCHMARK(BM_ShowItemLargestOrder100Times)->Unit(benchmark::kMillisecond);

}  // namespace
