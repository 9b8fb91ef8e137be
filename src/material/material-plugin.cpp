// SPDX-License-Identifier: MIT

#include "material/material-icons-font.h"

#include <QtQml/QQmlEngineExtensionPlugin>

void qml_register_types_Velkaro_Material();

// The module's plugin: the generated one, plus the icon font, which an engine gets here on its
// main thread while it resolves the module's import, before it creates anything from the module.
class Velkaro_MaterialPlugin : public QQmlEngineExtensionPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlEngineExtensionInterface_iid)

public:
    explicit Velkaro_MaterialPlugin(QObject* parent = nullptr)
        : QQmlEngineExtensionPlugin(parent)
    {
        // Keeps the linker from dropping the type registrations of the static module.
        volatile auto registration = &qml_register_types_Velkaro_Material;
        Q_UNUSED(registration)
    }

    void initializeEngine(QQmlEngine* /*engine*/, const char* /*uri*/) override
    {
        material_icons_font::registerOnce();
    }
};

#include "material-plugin.moc"
