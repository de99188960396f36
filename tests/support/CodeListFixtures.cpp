/*
 * Reads reply fixtures from the source tree and turns one into the PickListModel the client
 * builds. The model goes through the same envelope and DataSet reading as a real reply.
 */
#include "support/CodeListFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include "TestService.h"
#include "platform/soap/DataSet.h"
#include "platform/soap/Envelope.h"

namespace testsupport {

QByteArray CodeListFixture(const QString& fileName) {
    QFile file(QStringLiteral(WO_SOURCE_DIR "/tests/fixtures/") + fileName);
    // An unreadable file is reported as a test failure, and the read then gives empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(fileName);
    return file.readAll();
}

service::PickListModel CodeListFixtureModel(const QString& fileName) {
    soap::Node reply;
    QString error;
    EXPECT_EQ(soap::ReadEnvelope(testservice::TestService::Envelope(CodeListFixture(fileName)), &reply, &error),
              soap::ReadStatus::Ok);
    const soap::Node* result = reply.Child(QStringLiteral("GetTroubleCodesResult"));
    // A reply without GetTroubleCodesResult gives a model over an empty DataSet.
    const soap::DataSet set = result ? soap::DataSet::Read(*result) : soap::DataSet();
    return service::PickListModel(&set);
}

}  // namespace testsupport
