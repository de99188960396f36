#pragma once
// Settings for the length of one test: a ConfigOverride sets configuration values (device::Config) and
// puts back what was there when it goes.
//     const testsupport::ConfigOverride timeout{{"http-timeout-seconds", "1"}, {"soap-max-reply-bytes", "4096"}};

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

namespace testsupport {

class ConfigOverride {
public:
    ConfigOverride(const QString& key, const QString& value);
    ConfigOverride(std::initializer_list<QPair<QString, QString>> values);
    ~ConfigOverride();
    ConfigOverride(const ConfigOverride&) = delete;
    ConfigOverride& operator=(const ConfigOverride&) = delete;

private:
    QList<QPair<QString, QString>> previous_;  // key, value before (null: none)
};

}  // namespace testsupport
