// The signed-in technician the account screen tests start from.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <optional>

#include "service/ServiceManager.h"
#include "support/Pump.h"

namespace accounttest {

inline const QString kUser = QStringLiteral("li.na@hz-west");  // a password account of the scenario
inline const QString kPassword = QStringLiteral("demo1234");    // the scenario's password for every account

// Signs the scenario's password account in through the service holder.
inline void SignIn() {
    auto done = std::make_shared<std::optional<bool>>();
    service::ServiceManager::Instance().SignIn(kUser, kPassword, [done](bool ok, const QString&) { *done = ok; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done->has_value(); }, QStringLiteral("the sign-in")));
    ASSERT_TRUE(**done);
}

}  // namespace accounttest
