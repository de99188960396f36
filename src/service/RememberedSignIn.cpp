/*
 * Backs the two configurable names of the remembered sign-in with device settings; each getter
 * returns its setting's Value().
 */
#include "service/RememberedSignIn.h"

#include "platform/device/Config.h"

namespace service {

namespace {
const device::Setting kDefaultsName("signin-defaults-name", "signin", "The name of the store of the remembered sign-in.");
const device::Setting kSecureService("secure-store-service", "workorders",
                                     "The service name the remembered password is kept under in the keyring.");
}  // namespace

QString RememberedSignIn::DefaultsName() { return kDefaultsName.Value(); }

QString RememberedSignIn::SecureService() { return kSecureService.Value(); }

}  // namespace service
