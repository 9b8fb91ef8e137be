// SPDX-License-Identifier: MIT

#include "main/app-start.h"
#include "main/quit-once-listed.h"
#include "platform/open-file-limit.h"
#include "platform/preference-store.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[])
{
    // Every command that runs holds descriptors; a refusal is said and the app works on.
    open_file_limit::raiseSoftLimit();
    QGuiApplication app(argc, argv);
    PreferenceStore store;
    QQmlApplicationEngine engine;
    if (!startApp(engine, store))
        return EXIT_FAILURE;
    if (qEnvironmentVariableIsSet("VELKARO_QUIT_ONCE_LISTED"))
        quitOnceListed(engine);
    return QGuiApplication::exec();
}
