/*
 * Stores small values in one INI file per store name through QSettings, after reducing the name to
 * a single safe file name. Each getter maps an absent or unconvertible value to the default its
 * header names (null text, false, 0).
 */
#include "platform/device/UserDefaults.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace device {

namespace {

// The store's name becomes a file name: keep it to one plain path component.
QString StoreFile(const QString& name) {
    // Each character outside letters, digits, dot, underscore and hyphen becomes an underscore, so
    // "a/b c" becomes "a_b_c" and no slash reaches the path.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString file = name;
    file.replace(unsafe, QStringLiteral("_"));
    // An empty result, or one starting with a dot such as "..", gets a leading underscore, so ""
    // gives "_" and ".." gives "_..", never a hidden or parent name.
    if (file.isEmpty() || file.startsWith(QLatin1Char('.'))) file.prepend(QLatin1Char('_'));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/workorders/") + file + QStringLiteral(".ini");
}

}  // namespace

UserDefaults::UserDefaults(const QString& name) : settings_(StoreFile(name), QSettings::IniFormat) {}

UserDefaults& UserDefaults::Standard() {
    static UserDefaults standard(QStringLiteral("standard"));
    return standard;
}

QString UserDefaults::StringForKey(const QString& key) const {
    if (!settings_.contains(key)) return QString();
    const QString value = settings_.value(key).toString();
    // A present key whose value converts to a null text still reads as empty, so null keeps
    // meaning absent.
    return value.isNull() ? QStringLiteral("") : value;
}

void UserDefaults::SetString(const QString& key, const QString& value) {
    if (value.isNull()) {
        settings_.remove(key);
    } else {
        settings_.setValue(key, value);
    }
}

bool UserDefaults::BoolForKey(const QString& key) const { return settings_.value(key, false).toBool(); }

void UserDefaults::SetBool(const QString& key, bool value) { settings_.setValue(key, value); }

int UserDefaults::IntForKey(const QString& key) const {
    bool ok = false;
    const int value = settings_.value(key).toInt(&ok);
    return ok ? value : 0;
}

void UserDefaults::SetInt(const QString& key, int value) { settings_.setValue(key, value); }

void UserDefaults::RemoveObject(const QString& key) { settings_.remove(key); }

bool UserDefaults::Synchronize() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

}  // namespace device
