// SPDX-License-Identifier: MIT

#include "apps/app-bundle.h"

#include "plist/property-list.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariantList>

namespace apps {
namespace {

QString textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QStringList textsOf(const QVariant& value)
{
    QStringList texts;
    for (const QVariant& item : value.toList()) {
        if (item.typeId() == QMetaType::QString)
            texts.append(item.toString());
    }
    return texts;
}

// The icon's names as the bundle gives them, in the order that the keys are looked at: a primary
// icon is a dictionary with its files, or the name of one.
QStringList iconNamesOf(const QVariantMap& info)
{
    QStringList names;
    for (const char* iconsKey : {"CFBundleIcons", "CFBundleIcons~ipad"}) {
        const QVariant primary =
            info.value(QString::fromLatin1(iconsKey)).toMap().value("CFBundlePrimaryIcon");
        if (primary.typeId() == QMetaType::QString)
            names.append(primary.toString());
        else
            names.append(textsOf(primary.toMap().value("CFBundleIconFiles")));
    }
    names.append(textsOf(info.value("CFBundleIconFiles")));
    names.append(textOf(info.value("CFBundleIconFile")));
    names.removeAll(QString());
    return names;
}

// Xcode names an icon's files after the name in Info.plist with the scale and the idiom added
// (AppIcon60x60@2x.png, AppIcon76x76@2x~ipad.png); some bundles name the file itself.
QStringList fileNamesOf(const QString& iconName)
{
    QString stem = iconName;
    if (stem.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        stem.chop(4);
    QStringList fileNames{iconName};
    for (const char* scale : {"@3x", "@2x", ""}) {
        for (const char* idiom : {"", "~ipad"})
            fileNames.append(stem + QLatin1String(scale) + QLatin1String(idiom) + QLatin1String(".png"));
    }
    return fileNames;
}

// The largest file of the icon's that the bundle holds: the sharpest one, found from one listing of
// the folder rather than a look-up of every name that it might have. Names are matched regardless
// of case, as a Mac's file system matches them.
QString largestIconIn(const QString& appFolder, const QVariantMap& info)
{
    const QDir folder(appFolder);
    QHash<QString, QString> present;
    for (const QString& fileName : folder.entryList(QDir::Files | QDir::Hidden))
        present.insert(fileName.toCaseFolded(), fileName);
    QString largest;
    qint64 largestSize = -1;
    QSet<QString> tried;
    for (const QString& iconName : iconNamesOf(info)) {
        for (const QString& fileName : fileNamesOf(iconName)) {
            const QString found = present.value(fileName.toCaseFolded());
            if (found.isEmpty() || tried.contains(found))
                continue;
            tried.insert(found);
            const QFileInfo file(folder.filePath(found));
            if (file.size() > largestSize) {
                largest = file.filePath();
                largestSize = file.size();
            }
        }
    }
    return largest;
}

// A simulator build carries the entitlements that it was signed with beside its executable.
QStringList appGroupsOf(const QString& appFolder)
{
    const auto entitlements =
        plist::dictionaryFromFile(QDir(appFolder).filePath("archived-expanded-entitlements.xcent"));
    if (!entitlements)
        return {};
    return textsOf(entitlements->value("com.apple.security.application-groups"));
}

} // namespace

AppBundle readAppBundle(const QString& appFolder)
{
    AppBundle bundle;
    const auto info = plist::dictionaryFromFile(QDir(appFolder).filePath("Info.plist"));
    if (!info)
        return bundle;
    bundle.isReadable = true;
    bundle.identifier = textOf(info->value("CFBundleIdentifier"));
    bundle.displayName = textOf(info->value("CFBundleDisplayName"));
    if (bundle.displayName.isEmpty())
        bundle.displayName = textOf(info->value("CFBundleName"));
    bundle.version = textOf(info->value("CFBundleShortVersionString"));
    bundle.build = textOf(info->value("CFBundleVersion"));
    bundle.supportedPlatforms = textsOf(info->value("CFBundleSupportedPlatforms"));
    bundle.iconPath = largestIconIn(appFolder, *info);
    bundle.appGroups = appGroupsOf(appFolder);
    return bundle;
}

bool isBuiltForDevicesOnly(const AppBundle& bundle)
{
    bool namesDevice = false;
    for (const QString& platform : bundle.supportedPlatforms) {
        if (platform.endsWith(QLatin1String("Simulator")))
            return false;
        namesDevice = namesDevice || !devicesOfPlatform(platform).isEmpty();
    }
    return namesDevice;
}

QString devicesOfPlatform(const QString& platform)
{
    static const QHash<QString, QString> devices{{QStringLiteral("iPhoneOS"), QStringLiteral("iPhone")},
                                                 {QStringLiteral("AppleTVOS"), QStringLiteral("Apple TV")},
                                                 {QStringLiteral("WatchOS"), QStringLiteral("Apple Watch")},
                                                 {QStringLiteral("XROS"), QStringLiteral("Apple Vision")}};
    return devices.value(platform);
}

} // namespace apps
