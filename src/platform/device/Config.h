#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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

    // Takes every `--key=value` option; returns the arguments it did not take.
    QStringList ParseArguments(const QStringList& arguments);

    static QString EnvironmentName(const QString& key);

private:
    QHash<QString, QString> overrides_;
};

}  // namespace device
