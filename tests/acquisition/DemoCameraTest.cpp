// The demo camera folder of scripts/run: its bar-code labels decode to codes a unit record takes.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "acquisition/DAQMainViewController.h"
#include "platform/media/BarcodeScanner.h"

namespace {

using acquisition::DAQMainViewController;

TEST(DemoCamera, LabelsHoldUnitCodes) {
    const QDir folder(QStringLiteral(WO_SOURCE_DIR "/resources/camera"));
    QStringList codes;
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
        const std::optional<QString> code = media::BarcodeScanner::Decode(QImage(folder.filePath(name)));
        ASSERT_TRUE(code) << name.toStdString();
        codes << *code;
        // Ordinary products take 13 characters, products with long codes 11, 13 or 20 to 22.
        const bool longCode = code->size() != 13;
        EXPECT_EQ(DAQMainViewController::CheckCodes({{*code, 1}}, longCode, nullptr),
                  DAQMainViewController::CodeProblem::None)
            << code->toStdString();
    }
    // Codes for the window unit and for the cassettes (long codes), new or taken back.
    for (const char* expected : {"KC26A24000101", "CC140A2019000000035B", "CC140W2019000000035C"}) {
        EXPECT_TRUE(codes.contains(QString::fromLatin1(expected))) << expected;
    }
}

}  // namespace
