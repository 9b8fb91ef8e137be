// SPDX-License-Identifier: MIT

#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

// One running app per user and preference store, as Mac apps are: each window writes its whole
// favourites list at every press, so two would erase each other's marks. A start finds the
// running one through a local socket named from the user's runtime folder and the preference
// store's location (so that runs that keep their own preferences, such as tests, keep their own
// app), asks it to bring its window to the front, and ends. A socket left by an app that crashed
// answers nobody: the start removes it and takes the name.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Asks the running app, if there is one, to bring its window to the front; else listens for
    // later starts. Costs a connect to a local socket, before anything of the window is made.
    explicit SingleInstance(QObject* parent = nullptr);

    // Whether another app runs, which has been asked to come to the front: this start should end.
    [[nodiscard]] bool anotherRuns() const { return m_anotherRuns; }

    // The window that a later start brings to the front (shown, raised and activated).
    void bringToFrontOnRequest(QWindow* window) { m_window = window; }

    // The socket's name for this user and preference store.
    [[nodiscard]] static QString serverName();

private:
    void onRequest();

    QLocalServer m_server{this};
    QPointer<QWindow> m_window;
    bool m_anotherRuns = false;
};
