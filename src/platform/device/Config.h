#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace device {

// Deployment settings. Each value is read in one place, with its built-in value; a deployment or a test
// overrides it by a command-line option `--key=value` or by the environment variable WORKORDERS_KEY
// (upper case, '-' and '.' as '_'). The option wins over the environment.
class Config {
public:
    static Config& Instance();

    QString Value(const QString& key, const QString& builtIn) const;
    int IntValue(const QString& key, int builtIn) const;

    // An override for the rest of the run (a test's, or one read from the command line).
    void Set(const QString& key, const QString& value);
    void Clear(const QString& key);
    void ClearAll();

    // Takes every `--key=value` option of a declared setting; returns the arguments it did not take.
    QStringList ParseArguments(const QStringList& arguments);

    static QString EnvironmentName(const QString& key);

private:
    friend class Setting;
    // As Value(), with the environment variable's name already worked out.
    QString Value(const QString& key, const QByteArray& environmentName, const QString& builtIn) const;

    QHash<QString, QString> overrides_;
};

// The values a setting can take, where they are a set its reader knows: a check, and how the usage
// text and a refusal name them (in English). By default, any text.
class SettingValues {
public:
    SettingValues() = default;

    // Exactly one of `words` (an empty word stands for the empty text), or a form of `forms`, written as
    // its prefix up to and with the first ':' and then what follows it ("folder:DIR"): that prefix
    // followed by some text.
    static SettingValues OneOf(const QStringList& words, const QStringList& forms = {},
                               Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);
    // A whole number from `minimum` to `maximum`, in decimal digits only (trimmed, as a number is read).
    static SettingValues WholeNumber(qint64 minimum, qint64 maximum);
    // A time in whole seconds, at least one.
    static SettingValues Seconds();
    // An absolute http or https address with a host.
    static SettingValues WebAddress();
    // A UUID, or the empty text.
    static SettingValues UuidOrEmpty();

    // The same values, read without white space at either end: the setting's reader trims its text, so
    // its check does too.
    SettingValues Trimmed() const;

    // `value` as the setting's reader takes it.
    QString Read(const QString& value) const { return trimmed_ ? value.trimmed() : value; }
    bool Accepts(const QString& value) const { return !accepts_ || accepts_(Read(value)); }
    // Empty where any text is taken.
    QString Description() const { return description_; }

private:
    std::function<bool(const QString&)> accepts_;
    QString description_;
    bool trimmed_ = false;
};

// One deployment setting, declared once at namespace scope in the file that reads it, with its built-in
// value, what it is for and the values it takes, so that the command line can refuse a key that is no
// setting or a value the setting cannot take, and list every setting. An empty built-in value means the
// reader works it out (its help says how).
class Setting {
public:
    Setting(const char* key, const char* builtIn, const char* help, SettingValues values = {});
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

    QString Key() const { return key_; }
    QString BuiltIn() const { return builtIn_; }
    // In English, for the usage text.
    QString Help() const { return QString::fromUtf8(help_); }
    const SettingValues& Values() const { return values_; }

    // As its reader takes it (trimmed, where its values are).
    QString Value() const { return values_.Read(Config::Instance().Value(key_, environmentName_, builtIn_)); }
    int IntValue() const;

    // Every declared setting, by key.
    static QList<const Setting*> All();
    static const Setting* Find(const QString& key);
    // The first setting, by key, whose value as it stands now (option, environment or built-in) it cannot
    // take; null when every setting can take its own.
    static const Setting* FirstRefused();

private:
    // Worked out once: some settings are read on every service call.
    QString key_;
    QString builtIn_;
    QByteArray environmentName_;
    const char* help_;
    SettingValues values_;
};

// The HTTP idle time-out that every network client of this layer shares, in seconds.
const Setting& HttpTimeoutSetting();

}  // namespace device
