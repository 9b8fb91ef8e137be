// SPDX-License-Identifier: MIT

#include "page/deferred-part.h"

#include <QQmlContext>
#include <QQmlInfo>
#include <QQmlProperty>

namespace {

const QString pageProperty = QStringLiteral("page");

} // namespace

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

void DeferredPart::setSource(const QUrl& source)
{
    if (source == _source)
        return;
    _discard();
    delete _sourceComponent;
    _source = source;
    emit sourceChanged();
    _update();
}

void DeferredPart::setPage(QQuickItem* page)
{
    if (page == _page)
        return;
    if (!_source.isEmpty())
        _discard();
    _page = page;
    emit pageChanged();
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
    if (QQuickItem* part = item())
        part->setSize(newGeometry.size());
}

void DeferredPart::_update()
{
    if (!isComponentComplete())
        return;
    if (_isNeeded && !_part)
        _make();
    else if (!_isNeeded && _part && !_isKeptOnceMade)
        _discard();
}

void DeferredPart::_make()
{
    QQmlComponent* component = _partComponent();
    if (!component)
        return;
    const bool isFilePart = component == _sourceComponent;
    QObject* made = component->beginCreate(isFilePart ? qmlContext(this) : component->creationContext());
    if (!made) {
        qmlWarning(this) << component->errors();
        component->completeCreate();
        return;
    }
    const bool tookPage = !isFilePart || _givePage(*component, *made);
    // Placed before its bindings complete, so that those that read its parent or size read ours.
    made->setParent(this);
    if (auto* madeItem = qobject_cast<QQuickItem*>(made))
        _place(*madeItem);
    component->completeCreate();
    // A required property left unset is an error of the completion.
    const QList<QQmlError> errors = component->errors();
    if (!tookPage || !errors.isEmpty()) {
        if (!errors.isEmpty())
            qmlWarning(this) << errors;
        if (auto* madeItem = qobject_cast<QQuickItem*>(made))
            madeItem->setParentItem(nullptr);
        delete made;
        return;
    }
    _keep(*made);
}

QQmlComponent* DeferredPart::_partComponent()
{
    if (_source.isEmpty())
        return _content;
    if (!_sourceComponent) {
        QQmlContext* context = qmlContext(this);
        if (!context) {
            qmlWarning(this) << "a file part needs a DeferredPart made by QML";
            return nullptr;
        }
        _sourceComponent = new QQmlComponent(context->engine(), context->resolvedUrl(_source),
                                             QQmlComponent::PreferSynchronous, this);
    }
    if (_sourceComponent->isError()) {
        qmlWarning(this) << _sourceComponent->errors();
        return nullptr;
    }
    if (!_sourceComponent->isReady()) {
        qmlWarning(this) << _sourceComponent->url().toString() << " did not load at once";
        return nullptr;
    }
    return _sourceComponent;
}

bool DeferredPart::_givePage(QQmlComponent& component, QObject& part)
{
    if (!QQmlProperty(&part, pageProperty).isValid()) {
        qmlWarning(this) << component.url().toString() << " declares no page property: a file part takes "
                         << "the page as its required property page";
        return false;
    }
    component.setInitialProperties(&part, {{pageProperty, QVariant::fromValue(_page.data())}});
    return true;
}

void DeferredPart::_place(QQuickItem& item)
{
    item.setParentItem(this);
    item.setSize(size());
}

void DeferredPart::_keep(QObject& part)
{
    _part = &part;
    if (QQuickItem* partItem = item()) {
        connect(partItem, &QQuickItem::implicitWidthChanged, this, &DeferredPart::_takeImplicitSize);
        connect(partItem, &QQuickItem::implicitHeightChanged, this, &DeferredPart::_takeImplicitSize);
        _takeImplicitSize();
        emit itemChanged();
    }
}

void DeferredPart::_discard()
{
    if (!_part)
        return;
    QObject* part = _part;
    QQuickItem* partItem = item();
    _part = nullptr;
    part->disconnect(this);
    // Deleted later, since what ended the need may be a binding of the part itself.
    if (partItem) {
        partItem->setVisible(false);
        partItem->setParentItem(nullptr);
    }
    part->deleteLater();
    if (partItem)
        emit itemChanged();
}

void DeferredPart::_takeImplicitSize()
{
    if (QQuickItem* part = item())
        setImplicitSize(part->implicitWidth(), part->implicitHeight());
}
