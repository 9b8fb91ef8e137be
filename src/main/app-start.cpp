// SPDX-License-Identifier: MIT

#include "main/app-start.h"

#include "page/page-environment.h"
#include "platform/console.h"
#include "platform/failure-report.h"
#include "platform/preference-store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace {

// Without the store the page still works; favourites then live only as long as the window.
void registerPlatformFormat(const PreferenceStore& store)
{
    try {
        store.registerPlatformFormat();
    } catch (const std::exception& failure) {
        console::writeLines(console::Stream::Errors,
                            QStringLiteral("Could not set up the preference store (%1): the application "
                                           "may not work as expected.")
                                .arg(textFormOf(failure)));
    }
}

} // namespace

void nameTheApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("Velkaro"));
}

QQuickWindow* startApp(QQmlApplicationEngine& engine, PreferenceStore& store, const PageTimings& timings)
{
    nameTheApplication();
    registerPlatformFormat(store);
    // Qt 6.5 and later look here by themselves; 6.4 needs telling where static modules live.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    PageEnvironment{&store, timings}.giveTo(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velkaro/MyApp.qml")));
    return qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
}
