// A code list of 5,000 rows: reading the reply envelope, decoding its data set and building the picker
// model, as the service holder does when GetTroubleCodes or GetItemCodes answers. Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include "TestService.h"
#include "platform/soap/DataSet.h"
#include "platform/soap/Envelope.h"
#include "service/BackendService.h"
#include "service/PickListModel.h"

namespace {

// 50 first-level codes, 10 children each, and 4,450 third-level codes spread over those children.
QByteArray CodeListReply(int rows) {
    QByteArray table;
    int written = 0;
    // Each call appends one Table row and advances written; an empty parent leaves out ParentCode,
    // so only level-1 rows have no parent, and every name is padded with one space on each side.
    const auto row = [&](int level, const QByteArray& code, const QByteArray& name, const QByteArray& parent) {
        // The diffgram id is 1-based and rowOrder is 0-based, so the first row is Table1 with
        // rowOrder 0.
        table += "<Table diffgr:id=\"Table" + QByteArray::number(written + 1) + "\" msdata:rowOrder=\"" +
                 QByteArray::number(written) + "\"><Level>" + QByteArray::number(level) + "</Level><Code>" + code +
                 "</Code><Name> " + name + " </Name>" +
                 (parent.isEmpty() ? QByteArray() : "<ParentCode>" + parent + "</ParentCode>") + "</Table>\n";
        ++written;
    };
    // The written < rows guards cap the total at exactly rows. With 5000 there are 50 level-1
    // rows, 500 level-2 rows (written reaches 550), then 4450 level-3 rows. With fewer than 550
    // rows, the level-3 loop never runs.
    for (int a = 0; a < 50 && written < rows; ++a) row(1, "T" + QByteArray::number(a), "Unit group 空调", "");
    for (int a = 0; a < 50; ++a) {
        for (int b = 0; b < 10 && written < rows; ++b) {
            row(2, "T" + QByteArray::number(a) + "-" + QByteArray::number(b), "Fault kind",
                "T" + QByteArray::number(a));
        }
    }
    for (int i = 0; written < rows; ++i) {
        // The parent cycles through all 500 second-level codes: i=0 gives T0-0, i=50 gives T0-1,
        // i=499 gives T49-9, and i=500 is back at T0-0. Over 4450 rows the first 450 children get
        // nine rows each and the rest get eight.
        const QByteArray parent = "T" + QByteArray::number(i % 50) + "-" + QByteArray::number((i / 50) % 10);
        // Codes are unique because each carries i. With 5000 rows the last one written is
        // T49-8-4449, since 4449 % 50 is 49 and (4449 / 50) % 10 is 8.
        row(3, parent + "-" + QByteArray::number(i), "Cause " + QByteArray::number(i), parent);
    }
    return "<GetTroubleCodesResponse xmlns=\"http://workorders.example/service/\"><GetTroubleCodesResult>"
           "<xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"
           "<diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" "
           "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">\n" +
           table + "</NewDataSet></diffgr:diffgram></GetTroubleCodesResult></GetTroubleCodesResponse>";
}

std::optional<soap::DataSet> Decode(const QByteArray& envelope) {
    soap::Node reply;
    QString error;
    // Any read status other than Ok yields nullopt and the error text is dropped, so callers see
    // only absence.
    if (soap::ReadEnvelope(envelope, &reply, &error) != soap::ReadStatus::Ok) return std::nullopt;
    return service::DecodeReply<soap::DataSet>(std::move(reply), QStringLiteral("GetTroubleCodes"), envelope.size(),
                                                 &error);
}

void DecodeAndBuild(benchmark::State& state) {
    const QByteArray envelope = testservice::TestService::Envelope(CodeListReply(int(state.range(0))));
    for (auto _ : state) {
        const std::optional<soap::DataSet> set = Decode(envelope);
        // A failed decode still builds a model, from null, so the size check below reports the
        // failure instead of the loop dereferencing an empty optional.
        service::PickListModel model(set ? &*set : nullptr);
        if (model.Items().size() != state.range(0)) state.SkipWithError("the list did not come through whole");
        benchmark::DoNotOptimize(model);
    }
    // Integer division rounds down, so a reply of 1,500,000 bytes is labelled 1464 KiB.
    state.SetLabel(std::to_string(envelope.size() / 1024) + " KiB reply");
}
BENCHMARK(DecodeAndBuild)->Arg(5000)->Unit(benchmark::kMillisecond);

// Where the time goes: the envelope alone, and the envelope with the data set decoded.
void ReadEnvelopeOnly(benchmark::State& state) {
    const QByteArray envelope = testservice::TestService::Envelope(CodeListReply(int(state.range(0))));
    for (auto _ : state) {
        soap::Node reply;
        QString error;
        // Only the envelope is parsed into a node tree. The gap between this and DecodeOnly is the
        // cost of decoding the data set.
        benchmark::DoNotOptimize(soap::ReadEnvelope(envelope, &reply, &error));
    }
}
BENCHMARK(ReadEnvelopeOnly)->Arg(5000)->Unit(benchmark::kMillisecond);

// The floor: a bare QXmlStreamReader pass over the same bytes, reading every name and text.
void BareXmlStreamReader(benchmark::State& state) {
    const QByteArray envelope = testservice::TestService::Envelope(CodeListReply(int(state.range(0))));
    for (auto _ : state) {
        QXmlStreamReader xml(envelope);
        qsizetype seen = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // Summing name and text sizes makes each token's views actually be read, and
            // DoNotOptimize keeps the total from being discarded.
            seen += xml.name().size() + xml.text().size();
        }
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BareXmlStreamReader)->Arg(5000)->Unit(benchmark::kMillisecond);

void DecodeOnly(benchmark::State& state) {
    const QByteArray envelope = testservice::TestService::Envelope(CodeListReply(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Decode(envelope));
}
BENCHMARK(DecodeOnly)->Arg(5000)->Unit(benchmark::kMillisecond);

// The model alone, from a decoded data set.
void BuildOnly(benchmark::State& state) {
    // The decode runs once, outside the timed loop, so only model construction is measured.
    const std::optional<soap::DataSet> set =
        Decode(testservice::TestService::Envelope(CodeListReply(int(state.range(0)))));
    for (auto _ : state) {
        service::PickListModel model(set ? &*set : nullptr);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BuildOnly)->Arg(5000)->Unit(benchmark::kMillisecond);

// What the repair screen does with a cached list: copy it and show a stored third-level code.
void CopyAndSelect(benchmark::State& state) {
    const std::optional<soap::DataSet> set = Decode(testservice::TestService::Envelope(CodeListReply(5000)));
    const service::PickListModel cached(set ? &*set : nullptr);
    // last() needs a non-empty list, which holds only when the decode succeeded. cached is only
    // copied inside the loop, so every iteration starts from the same list.
    const QString code = cached.Items().last().Code;
    for (auto _ : state) {
        service::PickListModel picker;
        picker.CopyFrom(cached);
        benchmark::DoNotOptimize(picker.SelectByCode(code));
    }
}
BENCHMARK(CopyAndSelect)->Unit(benchmark::kMillisecond);

}  // namespace
