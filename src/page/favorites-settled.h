// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

// Tells the page state's waiting operations that a favourites load has ended, whether it succeeded
// or not. It is an object of its own because QML sees every signal of the page state, and this one
// is nothing for the screen. The page state makes it its child, so that a test finds it there.
class FavoritesSettled : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void settled();
};
