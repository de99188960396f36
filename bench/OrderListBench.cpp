// Speed of the pending order list: a reply of 500 orders decoded, its summary computed and the table laid
// out with the cards that can be seen, beside the decode alone. The number of cards made is reported:
// it should stay near the dozen that fit on the screen, not follow the number of orders.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QString>

#include "TestService.h"
#include "orders/NewPendingItemsViewController.h"
#include "platform/soap/Envelope.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "service/BackendService.h"
#include "service/RecordCodec.h"
#include "service/ServiceValues.h"

namespace {

using service::ItemRecord;

constexpr int kOrders = 500;
const QString kOperation = QStringLiteral("ListNewOrders");

void Element(QByteArray& out, const char* name, const QString& text) {
    out += '<' + QByteArray(name) + '>' + text.toHtmlEscaped().toUtf8() + "</" + QByteArray(name) + '>';
}

// A ListNewOrders reply: orders of the three counted types and others, each with two lines.
const QByteArray& PendingReply() {
    static const QByteArray reply = [] {
        const QString types[] = {service::OrderTypeA, service::OrderTypeB, service::OrderTypeExchange,
                                 service::OrderTypeRepair, QStringLiteral("Survey")};
        QByteArray body = "<ListNewOrdersResponse xmlns=\"http://workorders.example/service/\"><ListNewOrdersResult>";
        for (int n = 0; n < kOrders; ++n) {
            body += "<ItemRecord>";
            Element(body, "OrderType", types[n % 5]);
            Element(body, "OrderId", QStringLiteral("N-%1").arg(n));
            Element(body, "CustomerName", QStringLiteral("客户 %1").arg(n));
            Element(body, "Phone", QStringLiteral("1380000%1").arg(n, 4, 10, QLatin1Char('0')));
            Element(body, "Address", QStringLiteral("浙江省杭州市西湖区文三路 %1 号 3 单元 502 室").arg(n));
            Element(body, "StatusText", QStringLiteral("Dispatched"));
            body += "<Lines>";
            for (int line = 0; line < 2; ++line) {
                body += "<OrderLine>";
                Element(body, "LineKey", QStringLiteral("L-%1-%2").arg(n).arg(line));
                Element(body, "LineKind", QStringLiteral("Installation"));
                Element(body, "Quantity", QStringLiteral("1"));
                body += "</OrderLine>";
            }
            body += "</Lines>";
            Element(body, "Mode2Date", QStringLiteral("2024-05-%1T09:30:00").arg(1 + n % 28, 2, 10, QLatin1Char('0')));
            body += "</ItemRecord>";
        }
        body += "</ListNewOrdersResult></ListNewOrdersResponse>";
        return testservice::TestService::Envelope(body);
    }();
    return reply;
}

std::optional<QList<ItemRecord>> Decode() {
    soap::Node body;
    QString error;
    soap::ReadEnvelope(PendingReply(), &body, &error);
    return service::DecodeReply<QList<ItemRecord>>(std::move(body), kOperation, PendingReply().size(), &error);
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "wo_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_PendingListDecodeOnly(benchmark::State& state) {
    App();
    benchmark::DoNotOptimize(Decode());
    for (auto _ : state) {
        auto orders = Decode();
        if (!orders || orders->size() != kOrders) state.SkipWithError("the reply did not decode");
        benchmark::DoNotOptimize(orders);
    }
}
BENCHMARK(BM_PendingListDecodeOnly)->Unit(benchmark::kMillisecond);

// The screen shown in a window, as after its list operation answered.
void BM_PendingListShown(benchmark::State& state) {
    App();
    ui::Window window;
    auto* list = new orders::NewPendingItemsViewController;
    list->SetListMode(0);  // no operation: the rows come from the decoded reply below
    window.SetRootViewController(new ui::NavigationController(list));
    window.MakeKeyAndVisible();
    QCoreApplication::processEvents();
    qsizetype cards = 0;
    for (auto _ : state) {
        list->OnItemsLoaded(true, QString(), Decode());
        list->TableView()->LayoutIfNeeded();
        cards = list->TableView()->findChildren<orders::MyPendingCell*>().size();
        if (list->TableView()->NumberOfRowsInSection(0) != kOrders) state.SkipWithError("the rows are not shown");
    }
    state.counters["cards"] = double(cards);
    state.counters["rows"] = kOrders;
}
BENCHMARK(BM_PendingListShown)->Unit(benchmark::kMillisecond);

}  // namespace
