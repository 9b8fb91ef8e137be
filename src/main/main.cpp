// SPDX-License-Identifier: MIT

#include "main/app-start.h"
#include "main/quit-once-listed.h"
#include "main/single-instance.h"
#include "platform/console.h"
#include "platform/open-file-limit.h"
#include "platform/preference-store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char* argv[])
{
    // Every command that runs holds descriptors; a refusal is said and the app works on.
    open_file_limit::raiseSoftLimit();
    QGuiApplication app(argc, argv);
    nameTheApplication();
    SingleInstance instance;
    if (instance.anotherRuns()) {
        console::writeLines(
            console::Stream::Output,
            QStringLiteral("Velkaro is already running: its window was brought to the front."));
        return EXIT_SUCCESS;
    }
    PreferenceStore store;
    QQmlApplicationEngine engine;
    QQuickWindow* window = startApp(engine, store);
    if (!window)
        return EXIT_FAILURE;
    instance.bringToFrontOnRequest(window);
    if (qEnvironmentVariableIsSet("VELKARO_QUIT_ONCE_LISTED"))
        quitOnceListed(engine);
    return QGuiApplication::exec();
}
