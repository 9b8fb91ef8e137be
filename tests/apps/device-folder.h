// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <utility>

// A device's folder as CoreSimulator lays out its apps, made in a temporary folder for a test.
class DeviceFolder {
public:
    enum class Format { Binary, Xml };

    // What an app's folders hold. An empty info leaves the .app without an Info.plist; a null
    // metadata identifier leaves the key out of the metadata file.
    struct App {
        App() = default;
        App(QString container, QString appFolder, QVariantMap info, QString metadataIdentifier)
            : container(std::move(container))
            , appFolder(std::move(appFolder))
            , info(std::move(info))
            , metadataIdentifier(std::move(metadataIdentifier))
        {
        }

        QString container; // the bundle container's folder name
        QString appFolder;
        QVariantMap info;
        QString metadataIdentifier;
        bool hasDataContainer = true;
        QStringList appGroups;
        Format format = Format::Binary;
    };

    DeviceFolder();

    [[nodiscard]] QString path() const { return m_folder.path(); }

    // The app's bundle container, its .app and, where asked, its data container; returns the
    // .app's path.
    QString add(const App& app);
    // An app group's container naming this identifier; returns its path.
    QString addGroupContainer(const QString& identifier);
    // Bytes written as they are, to a path inside the device's folder.
    void write(const QString& relativePath, const QByteArray& bytes);

    // An Info.plist with these names.
    static QVariantMap info(const QString& identifier, const QString& displayName, const QString& name = {});

private:
    void writeList(const QString& relativePath, const QVariant& value, Format format);

    QTemporaryDir m_folder;
    int m_containers = 0;
};
