#include "service/RememberedSignIn.h"

#include "platform/device/Config.h"

namespace service {

QString RememberedSignIn::DefaultsName() {
    return device::Config::Instance().Value(QStringLiteral("signin-defaults-name"), QStringLiteral("signin"));
}

QString RememberedSignIn::SecureService() {
    return device::Config::Instance().Value(QStringLiteral("secure-store-service"), QStringLiteral("workorders"));
}

}  // namespace service
