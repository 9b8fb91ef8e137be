// SPDX-License-Identifier: MIT

#include "apps/ipa-archive.h"

#include "platform/command-runner.h"
#include "platform/failure.h"
#include "simctl/device-life.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace apps {

namespace {

QString shownName(const QString& archive)
{
    return QFileInfo(archive).fileName();
}

// unzip leaves out "../" itself; what it cannot leave out is a link, which it makes as the archive
// says, to anywhere.
void refuseWhatLeadsOutside(const QString& archive, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (!entry.isSymLink())
            continue;
        const QString target = entry.canonicalFilePath();
        if (target.isEmpty() || !(target + QLatin1Char('/')).startsWith(root))
            throw Failure(QStringLiteral("“%1” holds “%2”, a link that leads outside the archive: it was not "
                                         "installed.")
                              .arg(shownName(archive), QDir(folder).relativeFilePath(entry.filePath())));
    }
}

QString theOneApp(const QString& archive, const QString& folder)
{
    const QDir payload(folder + QStringLiteral("/Payload"));
    const QStringList apps = payload.entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot);
    if (apps.isEmpty())
        throw Failure(
            QStringLiteral("“%1” holds no app: an .ipa archive has one in its Payload folder.").arg(shownName(archive)));
    if (apps.size() > 1)
        throw Failure(QStringLiteral("“%1” holds %2 apps (%3): an .ipa archive has only one.")
                          .arg(shownName(archive))
                          .arg(apps.size())
                          .arg(apps.join(QStringLiteral(", "))));
    return payload.filePath(apps.front());
}

} // namespace

UnpackedIpa::UnpackedIpa(std::shared_ptr<QTemporaryDir> folder, QString appFolder)
    : m_folder(std::move(folder))
    , m_appFolder(std::move(appFolder))
{
}

CommandLine unzipCommandLine(const QString& archive, const QString& folder)
{
    return CommandLine{QStringLiteral("unzip"),
                       {QStringLiteral("-qq"), QFileInfo(archive).absoluteFilePath(), QStringLiteral("-d"), folder}};
}

QCoro::Task<UnpackedIpa> unpackIpa(QString archive)
{
    auto folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velkaro-ipa-XXXXXX"));
    if (!folder->isValid())
        throw Failure(QStringLiteral("“%1” could not be unpacked: %2").arg(shownName(archive), folder->errorString()));
    CommandRunner runner;
    runner.setTimeLimit(simctl::defaultCommandTimeLimit);
    co_await runner.run(unzipCommandLine(archive, folder->path()));
    refuseWhatLeadsOutside(archive, folder->path());
    co_return UnpackedIpa(folder, theOneApp(archive, folder->path()));
}

} // namespace apps
