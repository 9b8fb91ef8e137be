// SPDX-License-Identifier: MIT

#pragma once

#include "support/time-limits.h"

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QString>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

// Items found by their objectName anywhere under root, top to bottom on the screen. List delegates
// are children in the item tree only, not QObject children of the window.
inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << itemsNamed(child, name);
    }
    std::sort(found.begin(), found.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    return found;
}

inline QRect sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// The one item of that name under root, or null when there is none or more than one.
inline QQuickItem* childNamed(QQuickItem* root, const QString& name)
{
    const QList<QQuickItem*> found = itemsNamed(root, name);
    return found.size() == 1 ? found.first() : nullptr;
}

// The delegate that a view has made for this row, or null while it has none. A delegate whose row
// has gone may still be in the item tree, waiting to be reused, so the view is asked.
[[nodiscard]] inline QQuickItem* delegateAt(QQuickItem* view, int row)
{
    QQuickItem* delegate = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, delegate), Q_ARG(int, row));
    return delegate;
}

// Waits until nothing in the window waits to be laid out: a view that has just moved or made an item
// lays out its text and positioners over frames of its own, and a place read before then is one the
// user never sees.
[[nodiscard]] inline bool waitUntilLaidOut(const QQuickWindow* window)
{
    return QQuickTest::qWaitForPolish(window, operationTimeLimitMs);
}
