/*
 * Holds the run's setting overrides and the registry of declared settings. A value is looked up in
 * this order: an override set by `Set` or `ParseArguments`, then a non-empty environment variable,
 * then the built-in text. Each `Setting` registers itself when it is constructed. The registry is
 * what lets `ParseArguments` take only known keys, and lets `FirstRefused` check every current
 * value against its `SettingValues`. `SettingValues` factories pair a check with the English
 * description used in usage and refusal texts.
 */
#include "platform/device/Config.h"

#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <limits>

namespace device {

namespace {

// A setting's text as a whole number; `fallback` when it is none.
int IntOr(const QString& text, int fallback) {
    // Text that is not a whole number, such as "12x" or "", gives `fallback`.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// "a, b or c".
QString Alternatives(const QStringList& items) {
    // With one item that item is returned, and with none the empty text; {"a","b","c"} gives "a, b
    // or c".
    if (items.size() < 2) return items.value(0);
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + items.last();
}

}  // namespace

Config& Config::Instance() {
    static Config config;
    return config;
}

QString Config::EnvironmentName(const QString& key) {
    // For example, "http-timeout-seconds" becomes "WORKORDERS_HTTP_TIMEOUT_SECONDS".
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
    // An environment variable set to the empty text counts as unset, so the built-in value
    // applies.
    const QByteArray env = qgetenv(environmentName.constData());
    if (!env.isEmpty()) return QString::fromUtf8(env);
    return builtIn;
}

int Config::IntValue(const QString& key, int builtIn) const {
    // The built-in value is passed as text so that a non-numeric override or environment value
    // falls back to `builtIn`.
    return IntOr(Value(key, QString::number(builtIn)), builtIn);
}

void Config::Set(const QString& key, const QString& value) { overrides_.insert(key, value); }

void Config::Clear(const QString& key) { overrides_.remove(key); }

void Config::ClearAll() { overrides_.clear(); }

namespace {
// A function-local static exists before the first `Setting` constructor uses it, whichever file's
// statics are initialised first. A second setting with the same key replaces the first, and the
// `QMap` keeps keys in order.
QMap<QString, const Setting*>& Registry() {
    static QMap<QString, const Setting*> registry;
    return registry;
}
}  // namespace

SettingValues SettingValues::OneOf(const QStringList& words, const QStringList& forms,
                                   Qt::CaseSensitivity caseSensitivity) {
    QStringList prefixes;
    // The prefix runs up to and including the first ':', so "folder:DIR" gives "folder:". A form
    // with no ':' gives the empty prefix, which accepts any non-empty text.
    for (const QString& form : forms) prefixes.append(form.left(form.indexOf(QLatin1Char(':')) + 1));
    SettingValues values;
    values.accepts_ = [words, prefixes, caseSensitivity](const QString& value) {
        if (words.contains(value, caseSensitivity)) return true;
        for (const QString& prefix : prefixes) {
            // The prefix alone is refused: "folder:" needs at least one character after it.
            if (value.size() > prefix.size() && value.startsWith(prefix, caseSensitivity)) return true;
        }
        return false;
    };
    QStringList said;
    for (const QString& word : words) said.append(word.isEmpty() ? QStringLiteral("empty") : word);
    said.append(forms);
    values.description_ = Alternatives(said);
    if (caseSensitivity == Qt::CaseInsensitive) values.description_ += QStringLiteral(" (in any letter case)");
    return values;
}

SettingValues SettingValues::WholeNumber(qint64 minimum, qint64 maximum) {
    SettingValues values;
    values.accepts_ = [minimum, maximum](const QString& value) {
        // Eighteen digits always fit a qint64, so `toLongLong` cannot overflow; with no sign
        // allowed, negative text is refused.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        if (!digits.match(value).hasMatch()) return false;
        const qint64 number = value.toLongLong();
        return number >= minimum && number <= maximum;
    };
    values.description_ = QStringLiteral("a whole number from %1 to %2").arg(minimum).arg(maximum);
    // Read as a number, which takes no notice of white space at either end.
    return values.Trimmed();
}

SettingValues SettingValues::WebAddress() {
    SettingValues values;
    values.accepts_ = [](const QString& value) {
        // `StrictMode` marks a URL with invalid characters as invalid instead of repairing it.
        const QUrl url(value, QUrl::StrictMode);
        return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
               !url.host().isEmpty();
    };
    values.description_ = QStringLiteral("an http or https address");
    return values;
}

SettingValues SettingValues::UuidOrEmpty() {
    SettingValues values;
    values.accepts_ = [](const QString& value) { return value.isEmpty() || !QUuid::fromString(value).isNull(); };
    values.description_ = QStringLiteral("a UUID, or empty");
    return values;
}

SettingValues SettingValues::Trimmed() const {
    SettingValues values = *this;
    values.trimmed_ = true;
    return values;
}

// Counted in milliseconds, a longer time no longer fits the timers.
SettingValues SettingValues::Seconds() { return WholeNumber(1, std::numeric_limits<int>::max() / 1000); }

// Registered during static initialisation, like every namespace-scope `Setting`.
static const Setting kHttpTimeout("http-timeout-seconds", "60",
                                  "Seconds without a sign of life after which a network call gives up.",
                                  SettingValues::Seconds());

Setting::Setting(const char* key, const char* builtIn, const char* help, SettingValues values)
    : key_(QString::fromLatin1(key)), builtIn_(QString::fromUtf8(builtIn)),
      environmentName_(Config::EnvironmentName(key_).toLatin1()), help_(help), values_(std::move(values)) {
    Registry().insert(key_, this);
}

const Setting& HttpTimeoutSetting() {
    return kHttpTimeout;
}

// If the built-in text is not a number either, the fallback is 0.
int Setting::IntValue() const { return IntOr(Value(), builtIn_.toInt()); }

QList<const Setting*> Setting::All() { return Registry().values(); }

const Setting* Setting::Find(const QString& key) { return Registry().value(key); }

const Setting* Setting::FirstRefused() {
    for (const Setting* setting : std::as_const(Registry())) {
        // The value checked is the current one (override, environment or built-in), trimmed where
        // the setting's values say so.
        if (!setting->Values().Accepts(setting->Value())) return setting;
    }
    return nullptr;
}

QStringList Config::ParseArguments(const QStringList& arguments) {
    // Keys are lower case only, so "--Screen-Height=667" stays in the rest. The value may be empty
    // or span lines.
    static const QRegularExpression option(QStringLiteral("^--([a-z][a-z0-9.-]*)=(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QStringList rest;
    for (const QString& argument : arguments) {
        const auto match = option.match(argument);
        // A well-formed option for an undeclared key is passed on untouched. A repeated key keeps
        // its last value.
        if (match.hasMatch() && Setting::Find(match.captured(1))) {
            Set(match.captured(1), match.captured(2));
        } else {
            rest.append(argument);
        }
    }
    return rest;
}

}  // namespace device
