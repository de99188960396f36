#pragma once
// Code-list replies kept as fixture files (tests/fixtures), as the service sends them.

#include <QByteArray>
#include <QString>

#include "service/PickListModel.h"

namespace testsupport {

// The reply element of a fixture file ("codes-three-levels.xml", a GetTroubleCodes reply), to script as
// a reply's body.
QByteArray CodeListFixture(const QString& fileName);
// The code list that fixture holds, read as the client reads the reply.
service::PickListModel CodeListFixtureModel(const QString& fileName);

}  // namespace testsupport
