// Posting a unit from the entry form with six stamped photographs: from the tap on post to the request
// received by the local test service, beside the encoding of the same envelope alone. Target: within
// 1.5x of the encoding.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "BenchApplication.h"
#include "MainStoryboard.h"
#include "Scenario.h"
#include "TestService.h"
#include "acquisition/DAQMainViewController.h"
#include "app/GlobalData.h"
#include "app/LocationHelper.h"
#include "app/PhotoFiles.h"
#include "platform/device/Config.h"
#include "platform/device/Documents.h"
#include "platform/soap/Envelope.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "service/RecordCodec.h"
#include "service/ServiceManager.h"

namespace {

bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The client signed in against a local test service, the entry form open on the scenario's reopened
// installation (a split unit already recorded) with six stamped photographs in its slots.
struct PostingForm {
    QTemporaryDir home;
    std::unique_ptr<testservice::TestService> service;
    testservice::Scenario* scenario = nullptr;
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<service::ItemRecord> order;
    acquisition::DAQMainViewController* form = nullptr;
    bool ready = false;

    PostingForm() {
        // The photographs go to a documents folder of this run.
        if (!QCoreApplication::instance()) qputenv("XDG_DATA_HOME", home.path().toUtf8());
        bench::EnsureApplication();
        service = std::make_unique<testservice::TestService>();
        scenario = new testservice::Scenario(service.get());
        device::Config& config = device::Config::Instance();
        config.Set(QStringLiteral("service-url"), service->Url().toString());
        config.Set(QStringLiteral("geocoder-url"), service->UrlFor(QStringLiteral("/reverse")).toString());
        app::GlobalData::Instance().ResetForTesting();
        app::LocationHelper::ResetForTesting();
        service::ServiceManager& manager = service::ServiceManager::Instance();
        manager.ResetForTesting(service->Url());
        LoadMainStoryboard();

        bool signedIn = false;
        manager.SignIn(QStringLiteral("li.na@hz-west"), QStringLiteral("demo1234"),
                       [&](bool ok, const QString&) { signedIn = ok; });
        if (!RunUntil([&] { return signedIn; })) return;
        manager.GetOrder(QStringLiteral("WO-2006"), [&](bool ok, const QString&, const std::optional<service::ItemRecord>& r) {
            if (ok && r) order = std::make_shared<service::ItemRecord>(*r);
        });
        if (!RunUntil([&] { return order != nullptr; }) || order->Units.isEmpty()) return;

        // Six photographs as the camera gives them, stamped and stored as the form keeps them.
        QDir().mkpath(device::Documents::Path(app::PhotoFiles::DirectoryName()));
        service::UnitRecord& unit = order->Units[0];
        QString* fields[] = {&unit.PhotoPath1, &unit.PhotoPath2, &unit.PhotoPath3,
                             &unit.PhotoPath4, &unit.PhotoPath5, &unit.PhotoPath6};
        for (int slot = 0; slot < app::PhotoFiles::kSlotCount; ++slot) {
            const QString path = device::Documents::Path(app::PhotoFiles::DirectoryName() +
                                                         QStringLiteral("/bench-%1.jpg").arg(slot));
            QImage photo(1200, 1600, QImage::Format_RGB32);
            photo.fill(QColor(60 + 30 * slot, 120, 160));
            QString error;
            if (!photo.save(path, "JPEG", 90) || !app::PhotoFiles::StampPhoto(path, &error)) return;
            *fields[slot] = path;
        }

        window = std::make_unique<ui::Window>();
        auto* navigation = new ui::NavigationController(new ui::ViewController);
        window->SetRootViewController(navigation);
        window->MakeKeyAndVisible();
        form = new acquisition::DAQMainViewController;
        form->SetItem(order, false, 0);
        navigation->PushViewController(form, false);
        ready = RunUntil([&] { return form->IsVisible() && form->ScrollView(); });
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

// Made once and kept to the end of the process (its widgets and sockets must not outlive the application).
PostingForm& Form() {
    static PostingForm* form = new PostingForm;
    return *form;
}

void BM_PostSixPhotosTapToWire(benchmark::State& state) {
    PostingForm& setup = Form();
    if (!setup.ready) {
        state.SkipWithError("the form could not be opened");
        return;
    }
    const bool clientOnly = state.range(0) == 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const qsizetype before = setup.service->Requests().size();
        setup.form->PostButton()->Control()->click();
        if (clientOnly) state.PauseTiming();
        if (!RunUntil([&] { return setup.service->Requests().size() > before; })) {
            state.SkipWithError("no request arrived");
            return;
        }
        if (!clientOnly) state.PauseTiming();
        bytes += setup.service->Requests().last().body.size();
        // The reply's alert, answered; the form stays (nothing to return to).
        RunUntil([] { return !ui::AlertView::Visible().isEmpty(); });
        for (ui::AlertView* alert : ui::AlertView::Visible()) alert->ButtonAt(0)->click();
        QCoreApplication::processEvents();
        setup.service->ClearRequests();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
}
// wire:1 up to the request received by the service; wire:0 only the client's own work in the tap (the
// checks, reading the photographs, writing the envelope and handing it to the network layer).
BENCHMARK(BM_PostSixPhotosTapToWire)->ArgName("wire")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same envelope, written alone: the unit and the six photographs through the codec, the header,
// the envelope by the machinery.
void BM_PostSixPhotosEncodingOnly(benchmark::State& state) {
    PostingForm& setup = Form();
    if (!setup.ready) {
        state.SkipWithError("the form could not be opened");
        return;
    }
    const service::UnitRecord unit = setup.form->Unit();
    QString error;
    const std::optional<QList<service::ImageAttachment>> photos = app::PhotoFiles::CollectPhotos(
        {unit.PhotoPath1, unit.PhotoPath2, unit.PhotoPath3, unit.PhotoPath4, unit.PhotoPath5, unit.PhotoPath6}, &error);
    if (!photos) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const auto& header = service::ServiceManager::Instance().CurrentUser()->Header;
    qint64 bytes = 0;
    for (auto _ : state) {
        soap::Node body(QStringLiteral("SubmitUnitRecord"), service::ServiceNamespace());
        body.AddChild(QStringLiteral("orderId"), setup.order->OrderId);
        body.AddChild(service::codec::Write(unit, QStringLiteral("unit")));
        body.AddChild(service::codec::WriteArray(*photos, QStringLiteral("photos")));
        const soap::Node headerBlock = service::codec::Write(*header, QStringLiteral("ServiceSoapHeader"));
        const QByteArray envelope = soap::WriteEnvelope(&headerBlock, body);
        bytes += envelope.size();
        benchmark::DoNotOptimize(envelope.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PostSixPhotosEncodingOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
