// SPDX-License-Identifier: MIT

#pragma once

#include "page/simulator-list-page-state.h"

#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <chrono>
#include <memory>
#include <utility>

// The app's real root, loaded as main.cpp loads it, for the benchmarks that measure the whole app.

// The variables the app runs under here: the offscreen platform, and configuration and caches of its
// own in `scratchFolder`.
[[nodiscard]] QList<std::pair<QString, QString>> offscreenAppEnvironment(const QString& scratchFolder);

// For a benchmark that runs the app in its own process: before the application object is made.
void setEnvironment(const QList<std::pair<QString, QString>>& variables);

// The steps that main.cpp takes, then qrc:/qt/qml/Velkaro/MyApp.qml. Returns the root window, or
// null when the root is not one.
QQuickWindow* loadRealRoot(QQmlApplicationEngine& engine);

// The one page of a loaded real root, seen as a user sees it: its list and the cards on screen.
class ShownPage {
public:
    explicit ShownPage(QQuickWindow* window);

    [[nodiscard]] SimulatorListPageState* state() const { return m_state; }
    // The list view, or null while the page shows something else.
    [[nodiscard]] QQuickItem* list() const;

    // Runs the event loop until the page shows the list with the first card, or until the limit.
    [[nodiscard]] bool waitUntilListed(std::chrono::milliseconds limit) const;

    // The card of the row, or null when the view has none for it.
    [[nodiscard]] QQuickItem* cardAt(int row) const;
    // The rows whose cards are at least partly inside the view, top to bottom.
    [[nodiscard]] QList<int> rowsOnScreen() const;
    // The text item that shows the card's state.
    [[nodiscard]] static QQuickItem* stateTextOf(QQuickItem* card);

private:
    QQuickWindow* m_window;
    SimulatorListPageState* m_state;
};

// The page of a root just loaded by loadRealRoot, once it shows its list. Throws std::runtime_error
// when the root is not a window or the list does not show within the limit.
[[nodiscard]] std::unique_ptr<ShownPage> listedPage(QQuickWindow* window, std::chrono::milliseconds limit);
