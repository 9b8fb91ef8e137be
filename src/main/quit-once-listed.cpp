// SPDX-License-Identifier: MIT

#include "main/quit-once-listed.h"

#include "page/listed-devices-model.h"
#include "page/simulator-list-page-state.h"
#include "platform/console.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

void quitOnceListed(const QQmlApplicationEngine& engine)
{
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    auto* page = window ? window->findChild<SimulatorListPageState*>() : nullptr;
    if (!page) {
        console::writeLines(console::Stream::Errors,
                            QStringLiteral("The window has no simulator list page."));
        QCoreApplication::exit(EXIT_FAILURE);
        return;
    }
    // A frame drawn after the state changed shows that state. Frames go on while the application
    // ends, and their signals were queued before it: the first one that decides is the only one.
    auto decided = std::make_shared<bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, page,
        [page, decided] {
            const SimulatorListPageState::BodyState state = page->bodyState();
            if (*decided)
                return;
            *decided = state == SimulatorListPageState::BodyState::Listed ||
                       state == SimulatorListPageState::BodyState::Failed;
            switch (state) {
            case SimulatorListPageState::BodyState::Listed:
                console::writeLines(
                    console::Stream::Output,
                    QStringLiteral("Listed %1 devices").arg(page->simulators()->devices().size()));
                QCoreApplication::exit(EXIT_SUCCESS);
                break;
            case SimulatorListPageState::BodyState::Failed:
                console::writeLines(console::Stream::Errors,
                                    QStringLiteral("The page shows a failure: ") + page->errorMessage());
                QCoreApplication::exit(EXIT_FAILURE);
                break;
            default:
                break;
            }
        },
        Qt::QueuedConnection);
}
