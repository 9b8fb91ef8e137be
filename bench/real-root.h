// SPDX-License-Identifier: MIT

#pragma once

#include "page/simulator-list-page-state.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <chrono>
#include <memory>
#include <utility>

// The app's real root, started as main.cpp starts it (startApp), for the benchmarks that measure
// the whole app.

// The variables the app runs under here: the offscreen platform, and configuration and caches of its
// own in `scratchFolder`.
[[nodiscard]] QList<std::pair<QString, QString>> offscreenAppEnvironment(const QString& scratchFolder);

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

// The page of a root just started by startApp (main/app-start.h), once it shows its list. Throws
// std::runtime_error when the root is not a window or the list does not show within the limit.
[[nodiscard]] std::unique_ptr<ShownPage> listedPage(QQuickWindow* window, std::chrono::milliseconds limit);
