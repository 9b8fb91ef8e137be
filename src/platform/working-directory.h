// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The directory this process is in, by name, for commands to start in and for the console lines of
// a start failure, which must say which directory it was even once it has been removed.
struct WorkingDirectory {
    QString path;
    bool exists = false; // its path still leads to the directory we are in

    // Once the directory is gone, getcwd() has no answer and the name comes, in this order, from
    // the system's own record (Linux's /proc; macOS's F_GETPATH, which does not always have one
    // for a removed directory); from the last directory that we were seen in (at start, or at an
    // earlier look) if it is the one we are still in; and from the shell's PWD.
    [[nodiscard]] static WorkingDirectory current();

    // Tests only: whether the system's record is asked, so that what comes after it can be tested
    // where the system always has one.
    static void setSystemRecordUsedForTests(bool used);
};
