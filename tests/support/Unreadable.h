#pragma once

#include <QFileDevice>
#include <QString>

namespace testsupport {

// Makes the file at `path` one that cannot be read while it lives: it loses every permission, and for
// the superuser, whose reads skip permissions, the calling thread also gives up the two capabilities
// that skip them (still permitted, so they come back at the end). Reads on other threads are not
// affected. Mind what else the thread opens meanwhile. IsUnreadable(): opening the file fails now.
class Unreadable {
public:
    explicit Unreadable(const QString& path);
    ~Unreadable();
    Unreadable(const Unreadable&) = delete;
    Unreadable& operator=(const Unreadable&) = delete;

    bool IsUnreadable() const { return unreadable_; }

private:
    QString path_;
    QFileDevice::Permissions permissions_;
    bool capabilitiesDropped_ = false;
    unsigned int effective_ = 0;
    bool unreadable_ = false;
};

}  // namespace testsupport
