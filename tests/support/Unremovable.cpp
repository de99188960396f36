/*
 * Keeps a file from being deleted. As superuser it runs chattr to set the immutable attribute;
 * otherwise it takes write permission off the file's folder, which deleting an entry needs. The
 * destructor undoes whichever was done, only when it succeeded.
 */
#include "support/Unremovable.h"

#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

namespace testsupport {

namespace {

bool Chattr(const QString& flag, const QString& path) {
    // Only exit code 0 counts; a chattr that cannot start or crashes gives a negative code.
    return QProcess::execute(QStringLiteral("chattr"), {flag, path}) == 0;
}

// The permissions given to the folder when a lock set without the superuser ends.
const QFileDevice::Permissions kOpen = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

}  // namespace

Unremovable::Unremovable(const QString& path) : path_(path) {
    if (::geteuid() == 0) {
        // Set before the result is known; the destructor checks locked_ first.
        immutable_ = true;
        locked_ = Chattr(QStringLiteral("+i"), path_);
    } else {
        // The folder becomes owner read and search only, with nothing for group or others.
        locked_ = QFile::setPermissions(QFileInfo(path_).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
}

Unremovable::~Unremovable() {
    if (!locked_) return;
    if (immutable_) Chattr(QStringLiteral("-i"), path_);
    else QFile::setPermissions(QFileInfo(path_).absolutePath(), kOpen);
}

}  // namespace testsupport
