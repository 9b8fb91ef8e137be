// SPDX-License-Identifier: MIT

#include "apps/app-bundle.h"
#include "apps/apps-on-disk.h"
#include "device-folder.h"
#include "support/property-list-writer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

using Format = DeviceFolder::Format;

QStringList namesOf(const std::vector<apps::InstalledApp>& apps)
{
    QStringList names;
    for (const auto& app : apps)
        names.append(app.displayName);
    return names;
}

} // namespace

Q_DECLARE_METATYPE(DeviceFolder::App)

class AppsOnDiskTest : public QObject {
    Q_OBJECT

private slots:
    void readsWhatTheFilesHold_data();
    void readsWhatTheFilesHold();
    void choosesTheAppFolderThatNamesItsContainer_data();
    void choosesTheAppFolderThatNamesItsContainer();
    void choosesTheLargestIconThatExists_data();
    void choosesTheLargestIconThatExists();
    void findsTheAppGroupsThatItIsEntitledTo();
    void listsABrokenAppBesideCompleteOnesSortedAsAPersonSorts();
    void listsTwoHundredAppsInTheSameOrderAtEveryReading();
    void findsOneAppByItsIdentifier();
    void watchesTheContainersAndTheNearestFolderOfMissingOnes();
    void tellsABundleBuiltForDevicesOnly_data();
    void tellsABundleBuiltForDevicesOnly();
};

void AppsOnDiskTest::readsWhatTheFilesHold_data()
{
    QTest::addColumn<DeviceFolder::App>("app");
    QTest::addColumn<QByteArray>("infoBytes"); // written instead of app.info where not empty
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("hasDataContainer");
    QTest::addColumn<bool>("isComplete");

    const QString id = "com.example.notes";
    const auto app = [&id](QVariantMap info, Format format = Format::Binary) {
        DeviceFolder::App app("B1", "Notes.app", std::move(info), id);
        app.format = format;
        return app;
    };
    const QVariantMap complete = DeviceFolder::info(id, "My Notes", "Notes");
    QTest::newRow("binary") << app(complete) << QByteArray() << id << "My Notes"
                            << "1.2" << true << true;
    QTest::newRow("XML") << app(complete, Format::Xml) << QByteArray() << id << "My Notes"
                         << "1.2" << true << true;
    QTest::newRow("no display name: its bundle name")
        << app(DeviceFolder::info(id, {}, "Notes")) << QByteArray() << id << "Notes"
        << "1.2" << true << true;
    QTest::newRow("no names: its folder's")
        << app(DeviceFolder::info(id, {})) << QByteArray() << id << "Notes"
        << "1.2" << true << true;
    for (const QString& name :
         {QString("\"Quoted\" & 'single'"), QString("<b>Markup</b> &amp;"), QString("Two\nlines"),
          QString::fromUtf8("Émoji 😀👩‍💻"), QString::fromUtf8("עברית ‏العربية")})
        QTest::addRow("named %s", qPrintable(name)) << app(DeviceFolder::info(id, name), Format::Xml)
                                                    << QByteArray() << id << name << "1.2" << true << true;

    DeviceFolder::App withoutKey = app(complete);
    withoutKey.metadataIdentifier = QString();
    QTest::newRow("metadata without its identifier") << withoutKey << QByteArray() << id << "My Notes"
                                                     << "1.2" << false << false;
    DeviceFolder::App withoutData = app(complete);
    withoutData.hasDataContainer = false;
    QTest::newRow("no data container") << withoutData << QByteArray() << id << "My Notes"
                                       << "1.2" << false << false;
    QTest::newRow("no Info.plist yet: the container's identifier") << app({}) << QByteArray() << id << "Notes"
                                                                   << "" << true << false;
    const QByteArray binary = support::binaryPropertyList(complete);
    QTest::newRow("Info.plist cut short") << app({}) << binary.first(binary.size() / 2) << id << "Notes"
                                          << "" << true << false;
    QTest::newRow("Info.plist that is an array")
        << app({}) << support::xmlPropertyList(QVariantList{id}) << id << "Notes"
        << "" << true << false;
}

void AppsOnDiskTest::readsWhatTheFilesHold()
{
    QFETCH(DeviceFolder::App, app);
    QFETCH(QByteArray, infoBytes);
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(bool, hasDataContainer);
    QFETCH(bool, isComplete);
    DeviceFolder device;
    const QString appFolder = device.add(app);
    if (!infoBytes.isEmpty())
        device.write("data/Containers/Bundle/Application/B1/Notes.app/Info.plist", infoBytes);

    const auto apps = apps::appsOnDisk(device.path());

    QCOMPARE(apps.size(), 1u);
    const apps::InstalledApp& read = apps.front();
    QCOMPARE(read.bundleIdentifier, identifier);
    QCOMPARE(read.displayName, name);
    QCOMPARE(read.version, version);
    QCOMPARE(read.build, version.isEmpty() ? QString() : QString("42"));
    QCOMPARE(read.bundlePath, appFolder);
    QCOMPARE(read.bundleContainer, QFileInfo(appFolder).path());
    QCOMPARE(!read.dataContainer.isEmpty(), hasDataContainer);
    if (hasDataContainer)
        QVERIFY(
            QFileInfo::exists(read.dataContainer + "/.com.apple.mobile_container_manager.metadata.plist"));
    QCOMPARE(read.isComplete, isComplete);
}

void AppsOnDiskTest::choosesTheAppFolderThatNamesItsContainer_data()
{
    QTest::addColumn<QVariantMap>("firstInfo");
    QTest::addColumn<QVariantMap>("secondInfo");
    QTest::addColumn<QString>("chosen");

    const QVariantMap named = DeviceFolder::info("com.example.game", "Game");
    const QVariantMap other = DeviceFolder::info("com.example.other", "Other");
    QTest::newRow("the second names the container") << other << named << "B.app";
    QTest::newRow("the first names the container") << named << other << "A.app";
    QTest::newRow("neither does: the first by name") << other << other << "A.app";
    QTest::newRow("only the second reads") << QVariantMap{} << other << "B.app";
}

void AppsOnDiskTest::choosesTheAppFolderThatNamesItsContainer()
{
    QFETCH(QVariantMap, firstInfo);
    QFETCH(QVariantMap, secondInfo);
    QFETCH(QString, chosen);
    DeviceFolder device;
    device.add(DeviceFolder::App("B1", "A.app", firstInfo, "com.example.game"));
    DeviceFolder::App second("B1", "B.app", secondInfo, "com.example.game");
    second.hasDataContainer = false;
    device.add(second);

    const auto apps = apps::appsOnDisk(device.path());

    QCOMPARE(apps.size(), 1u);
    QCOMPARE(QFileInfo(apps.front().bundlePath).fileName(), chosen);
}

void AppsOnDiskTest::choosesTheLargestIconThatExists_data()
{
    QTest::addColumn<QVariantMap>("icons");
    QTest::addColumn<QStringList>("files"); // each file's size grows with its place in the list
    QTest::addColumn<QString>("chosen");

    const QVariantMap primaryFiles{
        {"CFBundleIcons", QVariantMap{{"CFBundlePrimaryIcon",
                                       QVariantMap{{"CFBundleIconFiles", QStringList{"AppIcon60x60"}}}}}}};
    QTest::newRow("Xcode's names: the largest scale")
        << primaryFiles << QStringList{"AppIcon60x60@2x.png", "AppIcon60x60@3x.png"} << "AppIcon60x60@3x.png";
    QTest::newRow("the largest file, whatever its scale")
        << primaryFiles << QStringList{"AppIcon60x60@3x.png", "AppIcon60x60@2x.png"} << "AppIcon60x60@2x.png";
    QTest::newRow("a primary icon that names one file")
        << QVariantMap{{"CFBundleIcons", QVariantMap{{"CFBundlePrimaryIcon", QString("Icon")}}}}
        << QStringList{"Icon.png"} << "Icon.png";
    QTest::newRow("iPad's icons")
        << QVariantMap{{"CFBundleIcons~ipad",
                        QVariantMap{{"CFBundlePrimaryIcon",
                                     QVariantMap{{"CFBundleIconFiles", QStringList{"AppIcon76x76"}}}}}}}
        << QStringList{"AppIcon76x76~ipad.png", "AppIcon76x76@2x~ipad.png"} << "AppIcon76x76@2x~ipad.png";
    QTest::newRow("the older keys") << QVariantMap{{"CFBundleIconFiles", QStringList{"Icon-Small"}},
                                                   {"CFBundleIconFile", QString("Icon.png")}}
                                    << QStringList{"Icon-Small.png", "Icon@2x.png"} << "Icon@2x.png";
    QTest::newRow("a name in another case than its file")
        << QVariantMap{{"CFBundleIconFile", QString("appicon")}} << QStringList{"AppIcon@2x.png"}
        << "AppIcon@2x.png";
    QTest::newRow("no file that the bundle names") << primaryFiles << QStringList{"Other@2x.png"} << "";
    QTest::newRow("no icon keys") << QVariantMap{} << QStringList{"AppIcon60x60@2x.png"} << "";
}

void AppsOnDiskTest::choosesTheLargestIconThatExists()
{
    QFETCH(QVariantMap, icons);
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    DeviceFolder device;
    QVariantMap info = DeviceFolder::info("com.example.icons", "Icons");
    info.insert(icons);
    device.add(DeviceFolder::App("B1", "Icons.app", info, "com.example.icons"));
    for (qsizetype i = 0; i < files.size(); ++i)
        device.write("data/Containers/Bundle/Application/B1/Icons.app/" + files[i],
                     QByteArray(100 * (i + 1), 'x'));

    const auto apps = apps::appsOnDisk(device.path());

    QCOMPARE(apps.size(), 1u);
    QCOMPARE(QFileInfo(apps.front().iconPath).fileName(), chosen);
    if (!chosen.isEmpty())
        QVERIFY(QFileInfo(apps.front().iconPath).isFile());
}

void AppsOnDiskTest::findsTheAppGroupsThatItIsEntitledTo()
{
    DeviceFolder device;
    const QString shared = device.addGroupContainer("group.com.example.shared");
    device.addGroupContainer("group.com.example.someone-else");
    DeviceFolder::App mail("B1", "Mail.app", DeviceFolder::info("com.example.mail", "Mail"),
                           "com.example.mail");
    mail.appGroups = QStringList{"group.com.example.shared", "group.com.example.never-made"};
    device.add(mail);

    const auto apps = apps::appsOnDisk(device.path());

    QCOMPARE(apps.size(), 1u);
    QCOMPARE(apps.front().groupContainers.size(), 1u);
    QCOMPARE(apps.front().groupContainers.front().identifier, QString("group.com.example.shared"));
    QCOMPARE(apps.front().groupContainers.front().path, shared);
    QVERIFY(apps.front().isComplete);
}

void AppsOnDiskTest::listsABrokenAppBesideCompleteOnesSortedAsAPersonSorts()
{
    DeviceFolder device;
    const QStringList names{"app 10", "Zebra", "App 9", QString::fromUtf8("Äpfel"), "apple"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString id = QString("com.example.app%1").arg(i);
        device.add(DeviceFolder::App(QString("C%1").arg(i), "App.app", DeviceFolder::info(id, names[i]), id));
    }
    // An install under way: its container and .app are there, its Info.plist not yet.
    device.add(DeviceFolder::App("C9", "Half.app", QVariantMap{}, "com.example.half"));
    device.write("data/Containers/Bundle/Application/C7/.com.apple.mobile_container_manager.metadata.plist",
                 "not a property list");

    const auto apps = apps::appsOnDisk(device.path());

    // Accents and case aside, numbers by their value, and a space before any letter ("App 9" before
    // "apple"), as Finder sorts.
    QCOMPARE(namesOf(apps),
             (QStringList{QString::fromUtf8("Äpfel"), "App 9", "app 10", "apple", "Half", "Zebra"}));
    for (const auto& app : apps)
        QCOMPARE(app.isComplete, app.displayName != "Half");
}

void AppsOnDiskTest::listsTwoHundredAppsInTheSameOrderAtEveryReading()
{
    DeviceFolder device;
    for (int i = 0; i < 200; ++i) {
        const QString id = QString("com.example.app%1").arg(i);
        // Two of every name: the identifier tells them apart.
        DeviceFolder::App app(QString("C%1").arg(199 - i), "App.app",
                              DeviceFolder::info(id, QString("App %1").arg(i / 2)), id);
        app.format = i % 2 == 0 ? Format::Binary : Format::Xml;
        device.add(app);
    }

    const auto apps = apps::appsOnDisk(device.path());

    QCOMPARE(apps.size(), 200u);
    QCOMPARE(apps.front().displayName, QString("App 0"));
    QCOMPARE(apps.front().bundleIdentifier, QString("com.example.app0"));
    QCOMPARE(apps.back().displayName, QString("App 99"));
    QCOMPARE(apps.back().bundleIdentifier, QString("com.example.app199"));
    QCOMPARE(namesOf(apps::appsOnDisk(device.path())), namesOf(apps));
    for (const auto& app : apps)
        QVERIFY2(app.isComplete && !app.dataContainer.isEmpty(), qPrintable(app.bundleIdentifier));
}

void AppsOnDiskTest::findsOneAppByItsIdentifier()
{
    DeviceFolder device;
    device.add(
        DeviceFolder::App("B1", "One.app", DeviceFolder::info("com.example.one", "One"), "com.example.one"));
    const QString two = device.add(
        DeviceFolder::App("B2", "Two.app", DeviceFolder::info("com.example.two", "Two"), "com.example.two"));

    const auto found = apps::appOnDisk(device.path(), "com.example.two");

    QVERIFY(found);
    QCOMPARE(found->bundlePath, two);
    QVERIFY(!apps::appOnDisk(device.path(), "com.example.three"));
    QVERIFY(!apps::appOnDisk(device.path() + "/missing", "com.example.two"));
}

void AppsOnDiskTest::watchesTheContainersAndTheNearestFolderOfMissingOnes()
{
    DeviceFolder device;
    QDir(device.path()).mkpath("data/Containers");
    QCOMPARE(apps::foldersToWatch(device.path()), QStringList{device.path() + "/data/Containers"});

    const QString appFolder = device.add(
        DeviceFolder::App("B1", "One.app", DeviceFolder::info("com.example.one", "One"), "com.example.one"));
    const QString containers = device.path() + "/data/Containers";

    const QStringList watched = apps::foldersToWatch(device.path());

    // No app group yet: its folder's coming shows in the folder above.
    QCOMPARE(watched, (QStringList{containers + "/Bundle/Application", containers + "/Data/Application",
                                   containers, QFileInfo(appFolder).path(), appFolder}));
}

void AppsOnDiskTest::tellsABundleBuiltForDevicesOnly_data()
{
    QTest::addColumn<QStringList>("platforms");
    QTest::addColumn<bool>("isForDevicesOnly");

    QTest::newRow("a phone") << QStringList{"iPhoneOS"} << true;
    QTest::newRow("a television and a watch") << QStringList{"AppleTVOS", "WatchOS"} << true;
    QTest::newRow("a headset") << QStringList{"XROS"} << true;
    QTest::newRow("the simulator") << QStringList{"iPhoneSimulator"} << false;
    QTest::newRow("both") << QStringList{"iPhoneOS", "iPhoneSimulator"} << false;
    QTest::newRow("none named") << QStringList{} << false;
    QTest::newRow("another platform") << QStringList{"MacOSX"} << false;
}

void AppsOnDiskTest::tellsABundleBuiltForDevicesOnly()
{
    QFETCH(QStringList, platforms);
    QFETCH(bool, isForDevicesOnly);
    DeviceFolder device;
    QVariantMap info = DeviceFolder::info("com.example.built", "Built");
    info.insert("CFBundleSupportedPlatforms", platforms);
    const QString appFolder = device.add(DeviceFolder::App("B1", "Built.app", info, "com.example.built"));

    const apps::AppBundle bundle = apps::readAppBundle(appFolder);

    QVERIFY(bundle.isReadable);
    QCOMPARE(bundle.supportedPlatforms, platforms);
    QCOMPARE(apps::isBuiltForDevicesOnly(bundle), isForDevicesOnly);
}

QTEST_GUILESS_MAIN(AppsOnDiskTest)
#include "apps-on-disk-test.moc"
