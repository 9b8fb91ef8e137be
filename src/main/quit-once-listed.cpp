#include "main/quit-once-listed.h"

#include "page/simulator-list-model.h"
#include "page/simulator-list-page-state.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

void quitOnceListed(const QQmlApplicationEngine& engine)
{
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    auto* page = window ? window->findChild<SimulatorListPageState*>() : nullptr;
    if (!page) {
        std::fprintf(stderr, "The window has no simulator list page.\n");
        QCoreApplication::exit(EXIT_FAILURE);
        return;
    }
    // A frame drawn after the state changed shows that state.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, page,
        [page] {
            switch (page->bodyState()) {
            case SimulatorListPageState::BodyState::Listed:
                std::printf("Listed %zu devices\n", page->simulators()->devices().size());
                QCoreApplication::exit(EXIT_SUCCESS);
                break;
            case SimulatorListPageState::BodyState::Failed:
                std::fprintf(stderr, "The page shows a failure: %s\n", qPrintable(page->errorMessage()));
                QCoreApplication::exit(EXIT_FAILURE);
                break;
            default:
                break;
            }
        },
        Qt::QueuedConnection);
}
