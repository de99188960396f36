#pragma once

#include <QSettings>
#include <QString>

namespace device {

// The phone's user defaults: a named store of small values (texts, flags, numbers) that outlive the
// process. Each name is its own INI file under the user's configuration directory
// (<config>/workorders/<name>.ini); stores opened under the same name in one process share their values.
//
// The file is plain text and readable by anyone with access to the home directory: NEVER put a
// password, token or any other secret here. Secrets belong in device::SecureStore.
class UserDefaults {
public:
    explicit UserDefaults(const QString& name);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The store every part of the application shares when it names none.
    static UserDefaults& Standard();

    // A null text when the key is absent; a stored empty text reads back empty, not null.
    QString StringForKey(const QString& key) const;
    // A null text removes the key, as setting nothing does on the phone.
    void SetString(const QString& key, const QString& value);
    // False when absent.
    bool BoolForKey(const QString& key) const;
    void SetBool(const QString& key, bool value);
    // 0 when absent or not a number.
    int IntForKey(const QString& key) const;
    void SetInt(const QString& key, int value);
    void RemoveObject(const QString& key);

    // Writes pending changes to disk now (they are written anyway, later); false when that failed.
    bool Synchronize();

    QString FilePath() const { return settings_.fileName(); }

private:
    QSettings settings_;
};

}  // namespace device
