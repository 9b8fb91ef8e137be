// SPDX-License-Identifier: MIT

#include "main/quit-once-listed.h"
#include "platform/console.h"
#include "platform/failure-report.h"
#include "platform/preference-store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace {

// Without the store the page still works; favourites then live only as long as the window.
void registerPreferenceStore()
{
    try {
        PreferenceStore::registerPlatformFormat();
    } catch (const std::exception& failure) {
        console::writeLines(console::Stream::Errors,
                            QStringLiteral("Could not set up the preference store (%1): the application "
                                           "may not work as expected.")
                                .arg(textFormOf(failure)));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Velkaro"));
    registerPreferenceStore();

    QQmlApplicationEngine engine;
    // Qt 6.5 and later look here by themselves; 6.4 needs telling where static modules live.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(EXIT_FAILURE); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velkaro/MyApp.qml")));
    if (qEnvironmentVariableIsSet("VELKARO_QUIT_ONCE_LISTED"))
        quitOnceListed(engine);
    return QGuiApplication::exec();
}
