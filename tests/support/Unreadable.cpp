/*
 * Strips every permission bit from the file and, for the superuser, clears the two
 * permission-skipping capabilities from the calling thread's effective set through raw capget and
 * capset; then it probes with a read open. The destructor puts the saved capability word back only
 * if it was changed, then the saved permissions.
 */
#include "support/Unreadable.h"

#include <QFile>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

// This thread's capability sets; the first word holds the two that skip permission checks.
struct Capabilities {
    // Version 3 header; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 uses two 32-bit words; both capabilities used here lie in the first.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    bool Read() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool Write() { return ::syscall(SYS_capset, &header, data) == 0; }
};

constexpr unsigned int kSkipPermissions = CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH);

}  // namespace

Unreadable::Unreadable(const QString& path) : path_(path), permissions_(QFile::permissions(path)) {
    QFile::setPermissions(path_, {});
    Capabilities capabilities;
    // Only the superuser changes capabilities; the effective word is saved before it is altered.
    if (::geteuid() == 0 && capabilities.Read()) {
        effective_ = capabilities.data[0].effective;
        // Only the effective set changes; the permitted set keeps both, so capset can raise them
        // again.
        capabilities.data[0].effective &= ~kSkipPermissions;
        capabilitiesDropped_ = capabilities.Write();
    }
    QFile file(path_);
    // The probe open decides IsUnreadable().
    unreadable_ = !file.open(QIODevice::ReadOnly);
}

Unreadable::~Unreadable() {
    Capabilities capabilities;
    if (capabilitiesDropped_ && capabilities.Read()) {
        capabilities.data[0].effective = effective_;
        capabilities.Write();
    }
    QFile::setPermissions(path_, permissions_);
}

}  // namespace testsupport
