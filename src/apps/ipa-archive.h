// SPDX-License-Identifier: MIT

#pragma once

#include "platform/command-line.h"

#include <QString>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <memory>

namespace apps {

// The app of an .ipa archive, unpacked into a temporary folder of its own, which is removed with
// the last copy of this object, however the install that uses it ends.
class UnpackedIpa {
public:
    UnpackedIpa(std::shared_ptr<QTemporaryDir> folder, QString appFolder);

    // Payload/<Name>.app in the unpacked folder.
    [[nodiscard]] const QString& appFolder() const { return m_appFolder; }

private:
    std::shared_ptr<QTemporaryDir> m_folder;
    QString m_appFolder;
};

// The system's unzip, told to unpack this archive (an absolute path, so never read as an option)
// into this folder, quietly.
[[nodiscard]] CommandLine unzipCommandLine(const QString& archive, const QString& folder);

// Unpacks the .ipa archive at this path into a new temporary folder and finds its one app. Throws
// CommandFailure where unzip cannot run or fails, and a Failure whose message is a sentence for the
// user where the archive holds no Payload/*.app or several, or anything that leads outside the
// folder once unpacked (a link to elsewhere). Nothing of it stays on disk after a failure.
QCoro::Task<UnpackedIpa> unpackIpa(QString archive);

} // namespace apps
