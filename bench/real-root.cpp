// SPDX-License-Identifier: MIT

#include "real-root.h"

#include "support/quick-items.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

namespace {

int indexAt(QQuickItem* list, qreal y)
{
    int row = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 0), Q_ARG(qreal, y));
    return row;
}

} // namespace

QList<std::pair<QString, QString>> offscreenAppEnvironment(const QString& scratchFolder)
{
    const QDir folder(scratchFolder);
    return {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
            {QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache"))},
            {QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config"))},
            {QStringLiteral("XDG_RUNTIME_DIR"), folder.path()}};
}

ShownPage::ShownPage(QQuickWindow* window)
    : m_window(window)
    , m_state(window->findChild<SimulatorListPageState*>())
{
}

QQuickItem* ShownPage::list() const
{
    return m_window->findChild<QQuickItem*>(QStringLiteral("simulatorList"));
}

bool ShownPage::waitUntilListed(std::chrono::milliseconds limit) const
{
    const auto isListed = [this] {
        QQuickItem* view = list();
        return view && view->isVisible() &&
               view->property("count").toInt() == m_state->simulators()->rowCount() && cardAt(0);
    };
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (isListed())
            loop.quit();
    });
    poll.start(std::chrono::milliseconds(5));
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!isListed())
        loop.exec();
    return isListed();
}

QQuickItem* ShownPage::cardAt(int row) const
{
    QQuickItem* view = list();
    return view ? delegateAt(view, row) : nullptr;
}

QList<int> ShownPage::rowsOnScreen() const
{
    QList<int> rows;
    QQuickItem* view = list();
    if (!view)
        return rows;
    const qreal top = view->property("contentY").toReal();
    const int first = indexAt(view, top);
    int last = indexAt(view, top + view->height() - 1);
    if (last < 0)
        last = view->property("count").toInt() - 1;
    for (int row = first; first >= 0 && row <= last; ++row)
        rows << row;
    return rows;
}

QQuickItem* ShownPage::stateTextOf(QQuickItem* card)
{
    return childNamed(card, QStringLiteral("stateText"));
}

std::unique_ptr<ShownPage> listedPage(QQuickWindow* window, std::chrono::milliseconds limit)
{
    if (!window)
        throw std::runtime_error("the root is not a window");
    auto page = std::make_unique<ShownPage>(window);
    if (!page->waitUntilListed(limit))
        throw std::runtime_error("the page did not show the list");
    return page;
}
