// SPDX-License-Identifier: MIT

#include "page/deferred-part.h"

#include <QQmlContext>
#include <QQmlInfo>
#include <QQmlProperty>

namespace {

// Makes one QML child while it is needed and takes it away afterwards, from an inline component or
// a file. The property setters store and signal their value and end in followNeed, which waits for
// the item's own completion and then chooses between makePart and discardPart. A part is begun,
// given its page, parent and size, and only then completed; one without errors goes to keepPart. A
// null m_part means that nothing is made, so a making that failed is tried again at the next
// followNeed.
const QString pageProperty = QStringLiteral("page");

} // namespace

DeferredPart::DeferredPart(QQuickItem* parent)
    : QQuickItem(parent)
{
}

// The old part goes before the component is replaced, even one that is kept once made; followNeed
// then makes the new one if it is needed.
void DeferredPart::setContent(QQmlComponent* content)
{
    if (content == m_content)
        return;
    discardPart();
    m_content = content;
    emit contentChanged();
    followNeed();
}

void DeferredPart::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    discardPart();
    // Deleting the component clears its QPointer, which makes partComponent load the new file.
    delete m_sourceComponent;
    m_source = source;
    emit sourceChanged();
    followNeed();
}

void DeferredPart::setPage(QQuickItem* page)
{
    if (page == m_page)
        return;
    // A file part takes its page only while it is made, so another page needs another part; an
    // inline part never takes it and stays.
    if (!m_source.isEmpty())
        discardPart();
    m_page = page;
    emit pageChanged();
    followNeed();
}

void DeferredPart::setNeeded(bool needed)
{
    if (needed == m_isNeeded)
        return;
    m_isNeeded = needed;
    emit neededChanged();
    followNeed();
}

// Turning this off while the part is not needed discards it at once.
void DeferredPart::setKeptOnceMade(bool kept)
{
    if (kept == m_isKeptOnceMade)
        return;
    m_isKeptOnceMade = kept;
    emit keptOnceMadeChanged();
    followNeed();
}

// Properties set from QML arrive one by one, so nothing is made until source, content and page all
// have their first values.
void DeferredPart::componentComplete()
{
    QQuickItem::componentComplete();
    followNeed();
}

void DeferredPart::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (QQuickItem* part = item())
        part->setSize(newGeometry.size());
}

void DeferredPart::followNeed()
{
    if (!isComponentComplete())
        return;
    if (m_isNeeded && !m_part)
        makePart();
    else if (!m_isNeeded && m_part && !m_isKeptOnceMade)
        discardPart();
}

void DeferredPart::makePart()
{
    QQmlComponent* component = partComponent();
    if (!component)
        return;
    const bool isFilePart = component == m_sourceComponent;
    QObject* made = component->beginCreate(isFilePart ? qmlContext(this) : component->creationContext());
    if (!made) {
        qmlWarning(this) << component->errors();
        component->completeCreate();
        return;
    }
    const bool tookPage = !isFilePart || givePage(*component, *made);
    // Placed before its bindings complete, so that those that read its parent or size read ours.
    made->setParent(this);
    if (auto* madeItem = qobject_cast<QQuickItem*>(made))
        placePart(*madeItem);
    // A creation once begun has to be completed, so this also runs for a part that took no page.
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
    keepPart(*made);
}

QQmlComponent* DeferredPart::partComponent()
{
    if (m_source.isEmpty())
        return m_content;
    if (!m_sourceComponent) {
        QQmlContext* context = qmlContext(this);
        if (!context) {
            qmlWarning(this) << "a file part needs a DeferredPart made by QML";
            return nullptr;
        }
        m_sourceComponent = new QQmlComponent(context->engine(), context->resolvedUrl(m_source),
                                              QQmlComponent::PreferSynchronous, this);
    }
    // A component that failed to load stays cached: later tries warn again without reloading,
    // until source changes.
    if (m_sourceComponent->isError()) {
        qmlWarning(this) << m_sourceComponent->errors();
        return nullptr;
    }
    if (!m_sourceComponent->isReady()) {
        qmlWarning(this) << m_sourceComponent->url().toString() << " did not load at once";
        return nullptr;
    }
    return m_sourceComponent;
}

bool DeferredPart::givePage(QQmlComponent& component, QObject& part)
{
    if (!QQmlProperty(&part, pageProperty).isValid()) {
        qmlWarning(this) << component.url().toString() << " declares no page property: a file part takes "
                         << "the page as its required property page";
        return false;
    }
    component.setInitialProperties(&part, {{pageProperty, QVariant::fromValue(m_page.data())}});
    return true;
}

void DeferredPart::placePart(QQuickItem& item)
{
    item.setParentItem(this);
    item.setSize(size());
}

void DeferredPart::keepPart(QObject& part)
{
    m_part = &part;
    // The implicit size is taken once by hand, since changes during the making came before these
    // connections.
    if (QQuickItem* partItem = item()) {
        connect(partItem, &QQuickItem::implicitWidthChanged, this, &DeferredPart::takeImplicitSize);
        connect(partItem, &QQuickItem::implicitHeightChanged, this, &DeferredPart::takeImplicitSize);
        takeImplicitSize();
        emit itemChanged();
    }
}

void DeferredPart::discardPart()
{
    if (!m_part)
        return;
    QObject* part = m_part;
    QQuickItem* partItem = item();
    // Cleared before the part is hidden, so that bindings run by the steps below already read item
    // as null.
    m_part = nullptr;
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

void DeferredPart::takeImplicitSize()
{
    if (QQuickItem* part = item())
        setImplicitSize(part->implicitWidth(), part->implicitHeight());
}
