#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class MaterialTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
};
