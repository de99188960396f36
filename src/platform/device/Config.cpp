#include "platform/device/Config.h"

#include <QMap>
#include <QRegularExpression>

namespace device {

namespace {

// A setting's text as a whole number; `fallback` when it is none.
int IntOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

Config& Config::Instance() {
    static Config config;
    return config;
}

QString Config::EnvironmentName(const QString& key) {
    QString name = key.toUpper();
    name.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("WORKORDERS_") + name;
}

QString Config::Value(const QString& key, const QString& builtIn) const {
    return Value(key, EnvironmentName(key).toLatin1(), builtIn);
}

QString Config::Value(const QString& key, const QByteArray& environmentName, const QString& builtIn) const {
    const auto it = overrides_.constFind(key);
    if (it != overrides_.constEnd()) return *it;
    const QByteArray env = qgetenv(environmentName.constData());
    if (!env.isEmpty()) return QString::fromUtf8(env);
    return builtIn;
}

int Config::IntValue(const QString& key, int builtIn) const {
    return IntOr(Value(key, QString::number(builtIn)), builtIn);
}

void Config::Set(const QString& key, const QString& value) { overrides_.insert(key, value); }

void Config::Clear(const QString& key) { overrides_.remove(key); }

void Config::ClearAll() { overrides_.clear(); }

namespace {
QMap<QString, const Setting*>& Registry() {
    static QMap<QString, const Setting*> registry;
    return registry;
}
}  // namespace

static const Setting kHttpTimeout("http-timeout-seconds", "60",
                                  "Seconds without a sign of life after which a network call gives up.");

Setting::Setting(const char* key, const char* builtIn, const char* help)
    : key_(QString::fromLatin1(key)), builtIn_(QString::fromUtf8(builtIn)),
      environmentName_(Config::EnvironmentName(key_).toLatin1()), help_(help) {
    Registry().insert(key_, this);
}

const Setting& HttpTimeoutSetting() {
    return kHttpTimeout;
}

int Setting::IntValue() const { return IntOr(Value(), builtIn_.toInt()); }

QList<const Setting*> Setting::All() { return Registry().values(); }

const Setting* Setting::Find(const QString& key) { return Registry().value(key); }

QStringList Config::ParseArguments(const QStringList& arguments) {
    static const QRegularExpression option(QStringLiteral("^--([a-z][a-z0-9.-]*)=(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QStringList rest;
    for (const QString& argument : arguments) {
        const auto match = option.match(argument);
        if (match.hasMatch() && Setting::Find(match.captured(1))) {
            Set(match.captured(1), match.captured(2));
        } else {
            rest.append(argument);
        }
    }
    return rest;
}

}  // namespace device
