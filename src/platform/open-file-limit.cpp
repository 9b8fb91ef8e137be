// SPDX-License-Identifier: MIT

#include "platform/open-file-limit.h"

#include "platform/console.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace open_file_limit {

// Works out a soft limit on open files and asks the system for it, asking for nothing when the
// limit in force is already high enough. A soft limit of 256 becomes 4096 under a hard limit of
// 4096, and 10240 under an unlimited one; a soft limit of 20000 stays as it is.
rlim_t raisedSoftLimit(rlim_t soft, rlim_t hard)
{
    // RLIM_INFINITY is the largest rlim_t, so an unlimited hard limit also gives mostAskedFor.
    return std::max(soft, std::min(hard, mostAskedFor));
}

bool raiseSoftLimit()
{
    rlimit limits{};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0) {
        console::writeLines(console::Stream::Errors,
                            QStringLiteral("Could not read the limit on open files: %1.")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const rlim_t raised = raisedSoftLimit(limits.rlim_cur, limits.rlim_max);
    if (raised == limits.rlim_cur)
        return true;
    // Kept for the message below, since the next line overwrites the field. The hard limit goes
    // back to the system exactly as it was read.
    const rlim_t granted = limits.rlim_cur;
    limits.rlim_cur = raised;
    if (::setrlimit(RLIMIT_NOFILE, &limits) != 0) {
        console::writeLines(console::Stream::Errors,
                            QStringLiteral("Could not raise the limit on open files from %1 to %2: %3.")
                                .arg(granted)
                                .arg(raised)
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

} // namespace open_file_limit
