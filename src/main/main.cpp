#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelkaroPlugin)
Q_IMPORT_QML_PLUGIN(Velkaro_MaterialPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velkaro"));

    QQmlApplicationEngine engine;
    // Qt 6.5 and later look here by themselves; 6.4 needs telling where static modules live.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velkaro/MyApp.qml")));
    return QGuiApplication::exec();
}
