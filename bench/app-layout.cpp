// SPDX-License-Identifier: MIT

#include "app-layout.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include <plist/plist.h>

namespace {

using Tree = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;

// As many as a simulator device keeps for the apps that come with its runtime.
constexpr int systemDataContainers = 40;

// libplist copies the string and the dictionary takes over the new node, so the temporary UTF-8
// bytes need only last for this call and nothing is left here to free. A key set twice keeps the
// later value.
void set(plist_t dictionary, const char* key, const QString& value)
{
    plist_dict_set_item(dictionary, key, plist_new_string(value.toUtf8().constData()));
}

// The array comes back without an owner: the caller has to put it into a tree, which then frees
// it, or free it itself.
plist_t stringArray(const QStringList& values)
{
    plist_t array = plist_new_array();
    for (const QString& value : values)
        plist_array_append_item(array, plist_new_string(value.toUtf8().constData()));
    return array;
}

void makeFolder(const QString& path)
{
    // mkpath makes the missing parents too and succeeds when the folder is already there, so only
    // a real failure throws.
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot make " + path.toStdString());
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    // Opening with WriteOnly empties a file that exists, but makes no folder: the parent has to be
    // there first. A write that takes fewer bytes than given counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Writes the tree as a binary property list, as CoreSimulator and Xcode write them.
void writeBinary(const QString& path, plist_t tree, AppLayout& layout)
{
    // Starts as null because the pointer, not a return code, tells below whether the encoding
    // worked.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(tree, &bytes, &length);
    if (!bytes)
        throw std::runtime_error("cannot encode " + path.toStdString());
    // Freed with free(), which every libplist takes: its own freeing calls differ between versions.
    const std::unique_ptr<char, decltype(&std::free)> owned(bytes, &std::free);
    const QByteArray contents(bytes, static_cast<qsizetype>(length));
    writeFile(path, contents);
    // Added only once the file is written, since the benchmark's floor opens each path listed here
    // and fails when one does not parse.
    layout.propertyLists << path;
}

void writeMetadata(const QString& container, const QString& identifier, const char* contentClass,
                   AppLayout& layout)
{
    // The UUID is the last part of the container's path, so the path must not end in a slash,
    // which would leave the name empty.
    const Tree metadata(plist_new_dict(), &plist_free);
    set(metadata.get(), "MCMMetadataIdentifier", identifier);
    set(metadata.get(), "MCMMetadataUUID", QFileInfo(container).fileName());
    plist_dict_set_item(metadata.get(), "MCMMetadataContentClass", plist_new_uint(2));
    set(metadata.get(), "MCMMetadataContentClassName", QString::fromLatin1(contentClass));
    plist_dict_set_item(metadata.get(), "MCMMetadataSchemaVersion", plist_new_uint(1));
    writeBinary(container + QStringLiteral("/.com.apple.mobile_container_manager.metadata.plist"),
                metadata.get(), layout);
}

QString newContainer(const QString& folder)
{
    QString container = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    makeFolder(container);
    return container;
}

// What Xcode writes into a simulator build's Info.plist, near enough in size and kind.
Tree infoPlistOf(const QString& name, const QString& identifier, int number)
{
    // Owns the root, and through it each node added below, even when something throws midway.
    // Number 7 gives the versions 1.7 and 107.
    Tree info(plist_new_dict(), &plist_free);
    plist_t dictionary = info.get();
    set(dictionary, "CFBundleIdentifier", identifier);
    set(dictionary, "CFBundleName", name);
    set(dictionary, "CFBundleDisplayName", name);
    set(dictionary, "CFBundleExecutable", name);
    set(dictionary, "CFBundleShortVersionString", QStringLiteral("1.%1").arg(number));
    set(dictionary, "CFBundleVersion", QString::number(100 + number));
    set(dictionary, "CFBundlePackageType", QStringLiteral("APPL"));
    set(dictionary, "CFBundleDevelopmentRegion", QStringLiteral("en"));
    set(dictionary, "CFBundleInfoDictionaryVersion", QStringLiteral("6.0"));
    set(dictionary, "DTPlatformName", QStringLiteral("iphonesimulator"));
    set(dictionary, "DTPlatformVersion", QStringLiteral("18.2"));
    set(dictionary, "DTSDKName", QStringLiteral("iphonesimulator18.2"));
    set(dictionary, "DTXcode", QStringLiteral("1620"));
    set(dictionary, "MinimumOSVersion", QStringLiteral("17.0"));
    plist_dict_set_item(dictionary, "CFBundleSupportedPlatforms",
                        stringArray({QStringLiteral("iPhoneSimulator")}));
    plist_dict_set_item(dictionary, "LSRequiresIPhoneOS", plist_new_bool(1));
    // Integers, so stringArray cannot build it.
    plist_t family = plist_new_array();
    plist_array_append_item(family, plist_new_uint(1));
    plist_array_append_item(family, plist_new_uint(2));
    plist_dict_set_item(dictionary, "UIDeviceFamily", family);
    plist_dict_set_item(dictionary, "UISupportedInterfaceOrientations",
                        stringArray({QStringLiteral("UIInterfaceOrientationPortrait"),
                                     QStringLiteral("UIInterfaceOrientationLandscapeLeft"),
                                     QStringLiteral("UIInterfaceOrientationLandscapeRight")}));
    // Built from the inside out: each dictionary is handed to the one around it, and the root
    // frees them all.
    plist_t primaryIcon = plist_new_dict();
    // The base name only: layOutApps writes the image with "@2x.png" after it.
    plist_dict_set_item(primaryIcon, "CFBundleIconFiles", stringArray({QStringLiteral("AppIcon60x60")}));
    set(primaryIcon, "CFBundleIconName", QStringLiteral("AppIcon"));
    plist_t icons = plist_new_dict();
    plist_dict_set_item(icons, "CFBundlePrimaryIcon", primaryIcon);
    plist_dict_set_item(dictionary, "CFBundleIcons", icons);
    return info;
}

QByteArray iconPng(int number)
{
    QImage icon(120, 120, QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised until filled. The remainder keeps the hue within 0
    // to 359: number 10 gives 370, thus hue 10.
    icon.fill(QColor::fromHsv((number * 37) % 360, 160, 220));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode an icon");
    return png;
}

} // namespace

// Each app adds three property lists, and a fourth when its number is even; the system containers
// add 40. For 50 apps that makes 150 + 25 + 40 = 215. A throw midway leaves the files already
// written in place.
AppLayout layOutApps(const QString& deviceFolder, int count)
{
    AppLayout layout;
    const QString containers = deviceFolder + QStringLiteral("/data/Containers");
    const QString bundles = containers + QStringLiteral("/Bundle/Application");
    const QString data = containers + QStringLiteral("/Data/Application");
    const QString groups = containers + QStringLiteral("/Shared/AppGroup");
    // Made up front, so that all three exist even when count is 0.
    for (const QString& folder : {bundles, data, groups})
        makeFolder(folder);
    for (int number = 0; number < count; ++number) {
        // Padded to two digits, so 3 gives "App 03", while the identifier below stays unpadded:
        // "com.example.app3".
        const QString name = QStringLiteral("App %1").arg(number, 2, 10, QChar('0'));
        const QString identifier = QStringLiteral("com.example.app%1").arg(number);
        const QString bundleContainer = newContainer(bundles);
        writeMetadata(bundleContainer, identifier, "MCMAppContainer", layout);
        const QString bundle = bundleContainer + u'/' + name + QStringLiteral(".app");
        makeFolder(bundle);
        // The temporary tree lives until the end of this statement, so the pointer stays valid
        // while it is encoded.
        writeBinary(bundle + QStringLiteral("/Info.plist"), infoPlistOf(name, identifier, number).get(),
                    layout);
        // Named as CFBundleExecutable says; 64 KiB of zero bytes stand in for the program.
        writeFile(bundle + u'/' + name, QByteArray(qsizetype{64} * 1024, '\0'));
        writeFile(bundle + QStringLiteral("/AppIcon60x60@2x.png"), iconPng(number));
        // The container's folder name is random, so only the identifier shared with the bundle's
        // metadata ties the two together.
        writeMetadata(newContainer(data), identifier, "MCMAppDataContainer", layout);
        if (number % 2 == 0)
            writeMetadata(newContainer(groups), QStringLiteral("group.") + identifier,
                          "MCMSharedDataContainer", layout);
    }
    // These go into the same folder as the apps' data containers, under names just as random, so
    // only their identifiers tell them apart.
    for (int number = 0; number < systemDataContainers; ++number)
        writeMetadata(newContainer(data), QStringLiteral("com.apple.system-app%1").arg(number),
                      "MCMAppDataContainer", layout);
    return layout;
}
