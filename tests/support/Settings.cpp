/*
 * Saves each key's value before setting it, and when the object goes, puts the saved values back,
 * clearing keys that had none.
 */
#include "support/Settings.h"

#include "platform/device/Config.h"

namespace testsupport {

ConfigOverride::ConfigOverride(const QString& key, const QString& value) : ConfigOverride({{key, value}}) {}

ConfigOverride::ConfigOverride(std::initializer_list<QPair<QString, QString>> values) {
    auto& config = device::Config::Instance();
    for (const auto& [key, value] : values) {
        // A null result is taken to mean the key was unset.
        previous_.append({key, config.Value(key, QString())});
        config.Set(key, value);
    }
}

ConfigOverride::~ConfigOverride() {
    auto& config = device::Config::Instance();
    // Reverse order makes the first saved value win for a key given twice: for
    // {{"a","1"},{"a","2"}} the originals are restored as "1", then the real earlier value.
    for (auto it = previous_.crbegin(); it != previous_.crend(); ++it) {
        if (it->second.isNull()) {
            config.Clear(it->first);
        } else {
            config.Set(it->first, it->second);
        }
    }
}

}  // namespace testsupport
