// SPDX-License-Identifier: MIT

#pragma once

#include "page/simulator-list-page-state.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include <memory>

// The real root, loaded as the app loads it, in the test's own process. The page starts its first
// listing as it loads. Tests that use it link the app's QML modules and import their plugins.
class RealRoot {
public:
    void load()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Velkaro/MyApp.qml")));
    }

    void unload() { m_engine.reset(); }

    [[nodiscard]] QQuickWindow* window() const
    {
        return m_engine ? qobject_cast<QQuickWindow*>(m_engine->rootObjects().value(0)) : nullptr;
    }

    [[nodiscard]] SimulatorListPageState* pageState() const
    {
        return window()->findChild<SimulatorListPageState*>();
    }

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
