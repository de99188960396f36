// Speed of the service client's records on the wire: decoding a large order list (beside a bare XML
// pass over the same bytes) and encoding a unit submission with six photographs.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QXmlStreamReader>

#include "TestService.h"
#include "platform/soap/Envelope.h"
#include "service/BackendService.h"
#include "service/RecordCodec.h"

namespace {

using service::ItemRecord;

// Every schema element of a record, filled: texts, dates, flags and numbers as the service sends them.
void Elements(QByteArray& out, const QList<const char*>& names, int n) {
    for (const char* name : names) {
        out += '<';
        out += name;
        out += '>';
        out += name;
        out += '-';
        out += QByteArray::number(n);
        out += "</";
        out += name;
        out += '>';
    }
}

void Element(QByteArray& out, const char* name, const QByteArray& text) {
    out += '<' + QByteArray(name) + '>' + text + "</" + QByteArray(name) + '>';
}

void Unit(QByteArray& out, int n) {
    out += "<UnitRecord>";
    Elements(out, {"InnerCode", "InnerCode2", "OuterCode", "MaterialText1", "MaterialText2", "MaterialText3",
                   "MaterialText4", "MaterialText5", "Remark", "PhotoPath1", "PhotoPath2", "PhotoPath3", "PhotoPath4",
                   "PhotoPath5", "PhotoPath6", "LinkedRecordKey", "SectionACode1", "SectionACode2", "SectionACode3",
                   "ServerKey", "UnitStatus", "ServerCode", "OldCode", "NewCode", "OldCompressorCode",
                   "NewCompressorCode", "ItemCode", "ItemText", "TroubleText"},
             n);
    for (const char* name : {"SwitchState1", "SwitchState2", "SwitchState3", "SwitchState4"}) Element(out, name, "true");
    Elements(out, {"UnitId", "OrderId", "ProductModel", "InnerModel", "OuterModel", "BrandName", "InstallDate",
                   "TechnicianId", "TechnicianName", "AuditState", "AuditRemark", "OldInnerCode", "OldOuterCode",
                   "FaultCode", "RepairMethod", "CheckText", "CreatedBy", "CreatedTime", "UpdatedTime", "Reserve1",
                   "Reserve2"},
             n);
    out += "<PartCodes><string>P-1</string><string>P-2</string></PartCodes>";
    out += "<PhotoNames><string>a.jpg</string></PhotoNames>";
    out += "<SiteLocation><Address>12 Example Road</Address><Longitude>113.9412</Longitude>"
           "<Latitude>22.5401</Latitude><City>Shenzhen</City></SiteLocation>";
    out += "</UnitRecord>";
}

void Order(QByteArray& out, int n) {
    out += "<ItemRecord>";
    Elements(out, {"OrderType", "OrderId", "CustomerName", "Phone", "Address", "CompanionValue6", "ProductType",
                   "StatusText", "ArrivalText", "ListTitle", "CompanionValue3", "MatchCode"},
             n);
    out += "<Lines>";
    for (int line = 0; line < 3; ++line) {
        out += "<OrderLine>";
        Elements(out, {"LineKey", "LineTitle", "LineUnitKey", "LineKind"}, line);
        Element(out, "Quantity", "2");
        Elements(out, {"ProductName", "ProductCount", "ProductCode", "LineRemark"}, line);
        out += "</OrderLine>";
    }
    out += "</Lines><Units>";
    for (int unit = 0; unit < 2; ++unit) Unit(out, unit);
    out += "</Units>";
    Element(out, "Mode2Date", "2024-05-01T09:30:00");
    Element(out, "Mode4Date", "2024-05-02T14:00:00+08:00");
    Element(out, "CanComplete", "true");
    Elements(out, {"OrderCaption", "ServiceType", "ContactPhone", "OtherPhone", "SaleUnit", "InvoiceNo", "AirSwitch",
                   "Bracket", "ExtendTube", "WallHole", "AirWork", "Remark"},
             n);
    Element(out, "Quantity", "6");
    for (const char* name : {"PurchaseTime", "ShippingTime", "OrderTime", "DispatchTime"}) {
        Element(out, name, "2024-04-28T08:00:00+08:00");
    }
    Elements(out, {"StationCode", "StationName", "BrandName", "ProductModel", "InnerModel", "OuterModel", "BuyShop",
                   "ProvinceName", "CityName", "DistrictName", "PostCode", "TechnicianId", "TechnicianName",
                   "DispatcherName", "AppointmentText", "FaultText", "ChargeText", "SourceChannel", "ExternalOrderNo"},
             n);
    out += "<SerialNumbers><string>SN-1</string><string>SN-2</string></SerialNumbers>";
    out += "<PartNames><string>Bracket</string></PartNames>";
    out += "<SiteLocation><Address>12 Example Road</Address><Longitude>113.9412</Longitude>"
           "<Latitude>22.5401</Latitude></SiteLocation>";
    Element(out, "Priority", "1");
    Element(out, "IsUrgent", "false");
    out += "</ItemRecord>";
}

// A ListOrdersMode2 reply of 1,000 orders, each with 3 lines and 2 units, every element filled.
const QByteArray& OrderListReply() {
    static const QByteArray reply = [] {
        QByteArray body = "<ListOrdersMode2Response xmlns=\"http://workorders.example/service/\"><ListOrdersMode2Result>";
        for (int n = 0; n < 1000; ++n) Order(body, n);
        body += "</ListOrdersMode2Result></ListOrdersMode2Response>";
        return testservice::TestService::Envelope(body);
    }();
    return reply;
}

const QString kOperation = QStringLiteral("ListOrdersMode2");

// One untimed decode first: the first in a process pays for growing the heap, whichever benchmark runs it.
void WarmUp() {
    soap::Node body;
    QString error;
    soap::ReadEnvelope(OrderListReply(), &body, &error);
    benchmark::DoNotOptimize(service::DecodeReply<QList<ItemRecord>>(std::move(body), kOperation, OrderListReply().size(), &error));
}

// The client's whole path from the reply bytes to the records: the machinery reads the envelope into a
// tree, which the codec turns into records. The client moves the tree into the codec (moved:1); moved:0
// shows what a copy of the tree would cost.
void BM_DecodeOrderList(benchmark::State& state) {
    WarmUp();
    const bool moved = state.range(0) != 0;
    const QByteArray& bytes = OrderListReply();
    for (auto _ : state) {
        soap::Node body;
        QString error;
        soap::ReadEnvelope(bytes, &body, &error);
        auto orders = moved ? service::DecodeReply<QList<ItemRecord>>(std::move(body), kOperation, bytes.size(), &error)
                            : service::DecodeReply<QList<ItemRecord>>(body, kOperation, bytes.size(), &error);
        if (!orders || orders->size() != 1000) state.SkipWithError("the reply did not decode");
        benchmark::DoNotOptimize(orders);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DecodeOrderList)->ArgName("moved")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Where the time goes: the machinery's envelope reader alone (bytes to tree)...
void BM_ReadEnvelopeOnly(benchmark::State& state) {
    WarmUp();
    const QByteArray& bytes = OrderListReply();
    for (auto _ : state) {
        soap::Node body;
        QString error;
        soap::ReadEnvelope(bytes, &body, &error);
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadEnvelopeOnly)->Unit(benchmark::kMillisecond);

// ... and the codec alone (tree to records), on a fresh copy of the tree each time (copy not timed).
void BM_CodecOnly(benchmark::State& state) {
    const QByteArray& bytes = OrderListReply();
    soap::Node parsed;
    QString error;
    soap::ReadEnvelope(bytes, &parsed, &error);
    for (auto _ : state) {
        state.PauseTiming();
        soap::Node body = parsed;
        state.ResumeTiming();
        auto orders = service::DecodeReply<QList<ItemRecord>>(std::move(body), kOperation, bytes.size(), &error);
        benchmark::DoNotOptimize(orders);
        state.PauseTiming();
        orders.reset();  // freeing the records is timed in the full path, not here
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CodecOnly)->Unit(benchmark::kMillisecond);

// The yardstick: a bare streaming pass over the same bytes.
void BM_BareXmlStreamReader(benchmark::State& state) {
    WarmUp();
    const QByteArray& bytes = OrderListReply();
    for (auto _ : state) {
        QXmlStreamReader xml(bytes);
        qint64 tokens = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
        if (xml.hasError()) state.SkipWithError("the reply is not well-formed");
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_BareXmlStreamReader)->Unit(benchmark::kMillisecond);

// A SubmitUnitRecord request with six 150 KB photographs, written as the client writes it: the unit and
// photographs through the codec, the header as received, the envelope by the machinery.
void BM_EncodeUnitSubmission(benchmark::State& state) {
    QList<service::ImageAttachment> photos;
    for (int slot = 0; slot < 6; ++slot) {
        service::ImageAttachment photo;
        photo.Data.resize(150 * 1024);
        QRandomGenerator generator(slot);
        generator.fillRange(reinterpret_cast<quint32*>(photo.Data.data()), photo.Data.size() / 4);
        photo.SlotIndex = slot;
        photos.append(photo);
    }
    service::UnitRecord unit;
    unit.InnerCode = QStringLiteral("AB12345678901234");
    unit.OuterCode = QStringLiteral("CD98765432109876");
    unit.Remark = QStringLiteral("Bracket replaced");
    unit.PhotoPath1 = QStringLiteral("/home/tech/Documents/photos/WO-1_0.jpg");
    soap::Node received(QStringLiteral("Header"), service::ServiceNamespace());
    received.AddChild(QStringLiteral("SessionId"), QStringLiteral("S-123"));
    received.AddChild(QStringLiteral("SessionTicket"), QStringLiteral("T-456"));
    const auto header = service::codec::Read<service::ServiceSoapHeader>(received);

    qint64 bytes = 0;
    for (auto _ : state) {
        soap::Node body(QStringLiteral("SubmitUnitRecord"), service::ServiceNamespace());
        body.AddChild(QStringLiteral("orderId"), QStringLiteral("WO-1"));
        body.AddChild(service::codec::Write(unit, QStringLiteral("unit")));
        body.AddChild(service::codec::WriteArray(photos, QStringLiteral("photos")));
        const soap::Node headerBlock = service::codec::Write(header, QStringLiteral("ServiceSoapHeader"));
        const QByteArray envelope = soap::WriteEnvelope(&headerBlock, body);
        bytes += envelope.size();
        benchmark::DoNotOptimize(envelope.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeUnitSubmission)->Unit(benchmark::kMillisecond);

}  // namespace

// The one main of wo_bench.
BENCHMARK_MAIN();
