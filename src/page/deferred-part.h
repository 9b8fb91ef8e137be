// SPDX-License-Identifier: MIT

#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A part of the page that is made only while it is needed, so that the first frame pays for none
// of the parts that it does not show. The part is one of two kinds, each checked by qmllint where
// its properties are set:
//
// - declared in place, as the one child of a DeferredPart:
//
//       DeferredPart { anchors.fill: parent; needed: state.isListingSlow; Text { text: qsTr("…") } }
//
// - a file of its own, named by source and resolved against the file that declares the
//   DeferredPart, whose one required property is the page that the DeferredPart gives it:
//
//       DeferredPart { anchors.fill: parent; needed: …; source: "ListingFailedBody.qml"; page: root }
//
//   with, in ListingFailedBody.qml, `required property SimulatorListPage page`.
//
// The types that a part declared in place names are read with the file that declares it, before
// its first frame; those of a file part when it is first needed. A part that names many types of
// its own is cheaper as a file part.
//
// A part is made at once (synchronously) when it comes to be needed. A part declared in place is
// made in the context that declares it, as Qt 6.4 requires of the components of a file with bound
// components, which Loader refuses; a file part in the DeferredPart's context. An Item part fills
// the DeferredPart, whose implicit size is the part's; any other part (a menu bar) is a child of the
// DeferredPart, through which it finds its window. When it is no longer needed it is hidden at once
// and deleted soon after, unless it is kept once made. A part that cannot be made, among them a
// file part that declares no page property or a required property besides the page, is reported
// as a QML warning, and none is made (item stays null).
class DeferredPart : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("DefaultProperty", "content")
    // The part declared in place; unused when source is set.
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)
    // The file of a file part, relative to the file that declares the DeferredPart.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // What a file part takes as its required property page, as it is made.
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool needed READ isNeeded WRITE setNeeded NOTIFY neededChanged)
    // Once made, the part stays, shown, when it is no longer needed.
    Q_PROPERTY(bool keptOnceMade READ isKeptOnceMade WRITE setKeptOnceMade NOTIFY keptOnceMadeChanged)
    // The part while it is made, if it is an Item.
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)

public:
    explicit DeferredPart(QQuickItem* parent = nullptr);

    [[nodiscard]] QQmlComponent* content() const { return m_content; }
    void setContent(QQmlComponent* content);
    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    [[nodiscard]] QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);
    [[nodiscard]] bool isNeeded() const { return m_isNeeded; }
    void setNeeded(bool needed);
    [[nodiscard]] bool isKeptOnceMade() const { return m_isKeptOnceMade; }
    void setKeptOnceMade(bool kept);
    [[nodiscard]] QQuickItem* item() const { return qobject_cast<QQuickItem*>(m_part); }

signals:
    void contentChanged();
    void sourceChanged();
    void pageChanged();
    void neededChanged();
    void keptOnceMadeChanged();
    void itemChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void followNeed();
    void makePart();
    // The component of the part, the file part's loaded on first use; null, with a warning, when
    // there is none to make.
    [[nodiscard]] QQmlComponent* partComponent();
    // Gives a file part its page before its bindings complete; false, with a warning, when it takes
    // none.
    [[nodiscard]] bool givePage(QQmlComponent& component, QObject& part);
    void placePart(QQuickItem& item);
    // Takes the made part as this one's, and an Item part's implicit size as ours.
    void keepPart(QObject& part);
    void discardPart();
    void takeImplicitSize();

    QPointer<QQmlComponent> m_content;
    QUrl m_source;
    // The file part's component, a child of this, made from m_source when the part is first made.
    QPointer<QQmlComponent> m_sourceComponent;
    QPointer<QQuickItem> m_page;
    bool m_isNeeded = false;
    bool m_isKeptOnceMade = false;
    QPointer<QObject> m_part;
};
