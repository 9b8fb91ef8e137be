// SPDX-License-Identifier: MIT

#pragma once

#include "page/page-timings.h"

class PreferenceStore;
class QQmlApplicationEngine;
class QQuickWindow;

// Gives the application its name, which also names the preference file: before anything asks where
// the preferences are.
void nameTheApplication();

// Starts the app in this engine as the app starts: the application's name (which also names the
// preference file), the store's platform format, the engine's import path, the pages' store and
// timings, then the root, qrc:/qt/qml/Velkaro/MyApp.qml. A store whose format cannot be set up
// leaves a console line and the page working. The store must outlive the engine's pages.
//
// Returns the root window, or null when the root could not be made (the engine has said why).
[[nodiscard]] QQuickWindow* startApp(QQmlApplicationEngine& engine, PreferenceStore& store,
                                     const PageTimings& timings = {});
