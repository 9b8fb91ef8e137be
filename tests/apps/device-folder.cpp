// SPDX-License-Identifier: MIT

#include "device-folder.h"

#include "support/property-list-writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Lays out bundle, data and group containers as folders and property lists inside a temporary
// folder. Both add functions go through writeList(), which encodes a value and hands it to
// write(), where the parent folders are made. The containers of one app have unrelated folder
// names and are tied together only by the identifier in their metadata files.
const QString metadataFile = QStringLiteral(".com.apple.mobile_container_manager.metadata.plist");

QVariantMap metadataNaming(const QString& identifier)
{
    QVariantMap metadata{{"MCMMetadataContentClass", qint64{2}}};
    // Null and empty differ here: QString() leaves the key out, while "" writes it with an empty
    // value.
    if (!identifier.isNull())
        metadata.insert("MCMMetadataIdentifier", identifier);
    return metadata;
}

} // namespace

DeviceFolder::DeviceFolder()
{
    Q_ASSERT(m_folder.isValid());
}

QString DeviceFolder::add(const App& app)
{
    const QString container = "data/Containers/Bundle/Application/" + app.container;
    const QString appFolder = container + "/" + app.appFolder;
    // Made explicitly because an app with empty info and no groups has nothing written into its
    // .app folder.
    QDir(path()).mkpath(appFolder);
    writeList(container + "/" + metadataFile, metadataNaming(app.metadataIdentifier), Format::Binary);
    if (!app.info.isEmpty())
        writeList(appFolder + "/Info.plist", app.info, app.format);
    // Always XML, whatever app.format says for Info.plist. An identifier of com.example.notes
    // becomes TEAM.com.example.notes.
    if (!app.appGroups.isEmpty())
        writeList(appFolder + "/archived-expanded-entitlements.xcent",
                  QVariantMap{{"application-identifier", "TEAM." + app.metadataIdentifier},
                              {"com.apple.security.application-groups", app.appGroups}},
                  Format::Xml);
    if (app.hasDataContainer) {
        // The counter is shared with addGroupContainer(), so numbers don't repeat within a device:
        // an app added first gets DATA-1, and a group after it GROUP-2.
        const QString data = QString("data/Containers/Data/Application/DATA-%1").arg(++m_containers);
        writeList(data + "/" + metadataFile, metadataNaming(app.metadataIdentifier), Format::Binary);
    }
    return QDir(path()).filePath(appFolder);
}

QString DeviceFolder::addGroupContainer(const QString& identifier)
{
    const QString group = QString("data/Containers/Shared/AppGroup/GROUP-%1").arg(++m_containers);
    writeList(group + "/" + metadataFile, metadataNaming(identifier), Format::Binary);
    return QDir(path()).filePath(group);
}

void DeviceFolder::write(const QString& relativePath, const QByteArray& bytes)
{
    const QString file = QDir(path()).filePath(relativePath);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    // A short write counts as a failure too, so no test runs on a truncated file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(file));
}

QVariantMap DeviceFolder::info(const QString& identifier, const QString& displayName, const QString& name)
{
    QVariantMap info{{"CFBundleIdentifier", identifier},
                     {"CFBundleShortVersionString", QString("1.2")},
                     {"CFBundleVersion", QString("42")},
                     {"CFBundleSupportedPlatforms", QStringList{"iPhoneSimulator"}}};
    // An empty name leaves its key out, which lets a test describe an app with only one of the two
    // names or with neither.
    if (!displayName.isEmpty())
        info.insert("CFBundleDisplayName", displayName);
    if (!name.isEmpty())
        info.insert("CFBundleName", name);
    return info;
}

void DeviceFolder::writeList(const QString& relativePath, const QVariant& value, Format format)
{
    write(relativePath,
          format == Format::Binary ? support::binaryPropertyList(value) : support::xmlPropertyList(value));
}
