// SPDX-License-Identifier: MIT

#include "page/deferred-part.h"

#include <QQmlContext>
#include <QQmlInfo>

DeferredPart::DeferredPart(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void DeferredPart::setContent(QQmlComponent* content)
{
    if (content == _content)
        return;
    _discard();
    _content = content;
    emit contentChanged();
    _update();
}

void DeferredPart::setNeeded(bool needed)
{
    if (needed == _isNeeded)
        return;
    _isNeeded = needed;
    emit neededChanged();
    _update();
}

void DeferredPart::setKeptOnceMade(bool kept)
{
    if (kept == _isKeptOnceMade)
        return;
    _isKeptOnceMade = kept;
    emit keptOnceMadeChanged();
    _update();
}

void DeferredPart::componentComplete()
{
    QQuickItem::componentComplete();
    _update();
}

void DeferredPart::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (_item)
        _item->setSize(newGeometry.size());
}

void DeferredPart::_update()
{
    if (!isComponentComplete())
        return;
    if (_isNeeded && !_item)
        _make();
    else if (!_isNeeded && _item && !_isKeptOnceMade)
        _discard();
}

void DeferredPart::_make()
{
    if (!_content)
        return;
    QObject* made = _content->beginCreate(_content->creationContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        if (made)
            qmlWarning(this) << "the part is not an Item";
        else
            qmlWarning(this) << _content->errors();
        _content->completeCreate();
        delete made;
        return;
    }
    // Placed before its bindings complete, so that those that read its parent or size read ours.
    item->setParent(this);
    item->setParentItem(this);
    item->setSize(size());
    _content->completeCreate();
    _item = item;
    connect(item, &QQuickItem::implicitWidthChanged, this, &DeferredPart::_takeImplicitSize);
    connect(item, &QQuickItem::implicitHeightChanged, this, &DeferredPart::_takeImplicitSize);
    _takeImplicitSize();
    emit itemChanged();
}

void DeferredPart::_discard()
{
    if (!_item)
        return;
    QQuickItem* item = _item;
    _item = nullptr;
    item->disconnect(this);
    // Deleted later, since what ended the need may be a binding of the part itself.
    item->setVisible(false);
    item->setParentItem(nullptr);
    item->deleteLater();
    emit itemChanged();
}

void DeferredPart::_takeImplicitSize()
{
    if (_item)
        setImplicitSize(_item->implicitWidth(), _item->implicitHeight());
}
