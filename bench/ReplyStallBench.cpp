// The worst replies the limits allow, over real HTTP on 127.0.0.1: how long the main thread is held at
// most (a 1 ms timer's longest gap while the call runs) and how far the process's memory rises above
// where it stood before the call (sampled every millisecond), beside the reply's size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "TestService.h"
#include "platform/soap/Client.h"
#include "platform/soap/Envelope.h"
#include "service/BackendService.h"

namespace {

const QByteArray kStart = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
const QByteArray kEnd = "</soap:Body></soap:Envelope>";

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "wo_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

QByteArray Repeat(int n, const std::function<QByteArray(int)>& piece) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += piece(i);
    return out;
}

qint64 ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Samples the resident size every millisecond until stopped; Peak() is the highest seen.
class MemorySampler {
public:
    MemorySampler() : thread_([this] {
        while (!stop_) {
            peak_ = std::max<qint64>(peak_, ResidentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }) {}
    ~MemorySampler() { Stop(); }
    qint64 Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return peak_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<qint64> peak_{0};
    std::thread thread_;
};

struct Measured {
    double stallMs = 0;
    double peakMb = 0;
    bool read = false;  // false: refused
};

// The test service on a thread of its own, as a real service is elsewhere: what it spends sending the
// reply is not the client's stall.
class ServiceThread {
public:
    explicit ServiceThread(const QByteArray& reply) {
        thread_.start();
        anchor_ = new QObject;
        anchor_->moveToThread(&thread_);
        QMetaObject::invokeMethod(anchor_, [&] {
            service_ = new testservice::TestService;
            service_->Raw(QStringLiteral("ListNewOrders"), reply);
            service_->Raw(QStringLiteral("Op"), reply);
        }, Qt::BlockingQueuedConnection);
    }
    ~ServiceThread() {
        QMetaObject::invokeMethod(anchor_, [this] {
            delete service_;
            delete anchor_;
        }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QUrl Url() const { return service_->Url(); }

private:
    QThread thread_;
    QObject* anchor_ = nullptr;
    testservice::TestService* service_ = nullptr;
};

// Serves `reply`, starts the call through `start` (which calls `finished` on the main thread when done,
// saying whether the reply was read) and measures while it runs.
using Finished = std::function<void(bool read)>;
Measured Measure(const QByteArray& reply, const std::function<void(const QUrl&, Finished)>& start) {
    EnsureApplication();
    ServiceThread service(reply);
    malloc_trim(0);
    const qint64 before = ResidentBytes();
    MemorySampler sampler;
    bool finished = false, read = false;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    start(service.Url(), [&](bool wasRead) {
        read = wasRead;
        finished = true;
    });
    while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    const qint64 peak = sampler.Stop();
    return {longest / 1e6, (peak - before) / 1048576.0, read};
}

void Report(benchmark::State& state, const QByteArray& reply, const Measured& worst) {
    state.counters["reply_MB"] = reply.size() / 1048576.0;
    state.counters["stall_ms"] = worst.stallMs;
    state.counters["peak_MB"] = worst.peakMb;
    state.counters["peak_per_reply"] = worst.peakMb / (reply.size() / 1048576.0);
    state.counters["read"] = worst.read;
}

// The machinery alone: the reply read (or refused) and its tree dropped.
void MachineryCase(benchmark::State& state, const QByteArray& reply) {
    Measured worst;
    for (auto _ : state) {
        const Measured m = Measure(reply, [](const QUrl& url, Finished finished) {
            static soap::Client* client = nullptr;
            delete client;
            client = new soap::Client(url, QStringLiteral("http://workorders.example/service/"));
            auto read = std::make_shared<bool>(false);
            client->Call(QStringLiteral("Op"), soap::Node(QStringLiteral("Op")), nullptr, nullptr,
                         [read](soap::CallResult&& result) { *read = result.Succeeded(); },
                         [finished, read] { finished(*read); });
        });
        worst.stallMs = std::max(worst.stallMs, m.stallMs);
        worst.peakMb = std::max(worst.peakMb, m.peakMb);
        worst.read = m.read;
    }
    Report(state, reply, worst);
}

QByteArray WideTag() {
    return kStart + "<OpResponse" + Repeat(200000, [](int i) { return " a" + QByteArray::number(i) + "=\"\""; }) + "/>" + kEnd;
}
QByteArray AttributeHeavy() {
    // Tags at the attribute cap until the node limit is passed, within the byte limit.
    return kStart + "<OpResponse>" +
           Repeat(16000, [](int) { return "<r" + Repeat(64, [](int i) { return " a" + QByteArray::number(i) + "=\"1\""; }) + "/>"; }) +
           "</OpResponse>" + kEnd;
}
QByteArray AttributeList() {
    return "<?xml version=\"1.0\"?><!DOCTYPE soap:Envelope [" +
           Repeat(200000, [](int i) { return "<!ATTLIST e a" + QByteArray::number(i) + " CDATA #IMPLIED>"; }) + "]>" + kStart +
           "<OpResponse/>" + kEnd;
}
QByteArray Namespaces() {
    // The most declarations in scope that are allowed (64), around 200000 prefixed elements.
    return kStart + "<OpResponse" +
           Repeat(63, [](int i) { return " xmlns:n" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + "\""; }) +
           ">" + Repeat(200000, [](int) { return QByteArray("<n0:x n0:a=\"1\"/>"); }) + "</OpResponse>" + kEnd;
}
// `n` elements of `digits` digits each: with one digit 8 bytes an element (refused as too many for the
// size), with five 12 bytes, the densest the memory allowance lets through.
QByteArray Units(int n, int digits) {
    return kStart + "<OpResponse>" +
           Repeat(n, [digits](int i) { return "<u>" + QByteArray::number(i % 10).repeated(digits) + "</u>"; }) +
           "</OpResponse>" + kEnd;
}

void BM_WorstReply_WideTag(benchmark::State& state) { MachineryCase(state, WideTag()); }
void BM_WorstReply_AttributeHeavy(benchmark::State& state) { MachineryCase(state, AttributeHeavy()); }
void BM_WorstReply_DtdAttributeList(benchmark::State& state) { MachineryCase(state, AttributeList()); }
void BM_WorstReply_Namespaces(benchmark::State& state) { MachineryCase(state, Namespaces()); }
void BM_WorstReply_MillionUnits(benchmark::State& state) { MachineryCase(state, Units(1000000, 5)); }
void BM_WorstReply_TinyUnits(benchmark::State& state) { MachineryCase(state, Units(999000, 1)); }
void BM_WorstReply_UnderNodeLimit(benchmark::State& state) { MachineryCase(state, Units(999000, 5)); }

// Through the service client and its codec: an order list of `count` orders, decoded into records. Empty
// orders are refused (as records they would outgrow the allowance); orders with one short field are the
// densest list it lets through.
void OrdersCase(benchmark::State& state, const QByteArray& order) {
    const QByteArray reply = kStart +
                             "<ListNewOrdersResponse xmlns=\"http://workorders.example/service/\"><ListNewOrdersResult>" +
                             order.repeated(state.range(0)) +
                             "</ListNewOrdersResult></ListNewOrdersResponse>" + kEnd;
    Measured worst;
    for (auto _ : state) {
        const Measured m = Measure(reply, [](const QUrl& url, Finished finished) {
            static service::BackendService* client = nullptr;
            delete client;
            client = new service::BackendService(url);
            client->ListNewOrdersCompleted.Add(
                [finished](service::BackendService*, const auto& completion) { finished(completion.Error.isNull()); });
            client->ListNewOrders();
        });
        worst.stallMs = std::max(worst.stallMs, m.stallMs);
        worst.peakMb = std::max(worst.peakMb, m.peakMb);
        worst.read = m.read;
    }
    Report(state, reply, worst);
}
void BM_WorstReply_EmptyOrders(benchmark::State& state) { OrdersCase(state, "<ItemRecord/>"); }
void BM_WorstReply_OneFieldOrders(benchmark::State& state) {
    OrdersCase(state, "<ItemRecord><OrderId>WO-2026-0000000000000000000000</OrderId></ItemRecord>");
}

BENCHMARK(BM_WorstReply_WideTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_AttributeHeavy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_DtdAttributeList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_Namespaces)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_MillionUnits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_TinyUnits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_UnderNodeLimit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_EmptyOrders)->Arg(100000)->Arg(999000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorstReply_OneFieldOrders)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
