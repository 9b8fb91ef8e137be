// SPDX-License-Identifier: MIT

// The app's QML modules are static libraries: a program that loads them imports their plugins, once.
// Programs get this file by linking velkaro_app_qml.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(VelkaroPlugin)
Q_IMPORT_QML_PLUGIN(Velkaro_MaterialPlugin)
