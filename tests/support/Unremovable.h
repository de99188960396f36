#pragma once

#include <QString>

namespace testsupport {

// Makes the file at `path` one that removal is refused for (immutable for the superuser, a read-only
// folder around it otherwise) while it lives; false when the file system does not allow that here.
class Unremovable {
public:
    explicit Unremovable(const QString& path);
    ~Unremovable();
    Unremovable(const Unremovable&) = delete;
    Unremovable& operator=(const Unremovable&) = delete;

    bool IsLocked() const { return locked_; }

private:
    QString path_;
    bool immutable_ = false;
    bool locked_ = false;
};

}  // namespace testsupport
