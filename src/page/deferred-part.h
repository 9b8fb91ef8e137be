// SPDX-License-Identifier: MIT

#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A part of the page that is made only while it is needed, so that the first frame pays for none
// of the parts that it does not show. The part is declared in place, as the one child of a
// DeferredPart, so that its properties are checked where they are set:
//
//     DeferredPart { anchors.fill: parent; needed: state.isListingSlow; Text { text: qsTr("…") } }
//
// The types that the part names are read with the file that declares it, before its first frame:
// a part that names many types of its own is cheaper in a file of its own that a Loader loads by
// name when first needed.
//
// The part is made in the context that declares it, as Qt 6.4 requires of the components of a file
// with bound components, which Loader refuses. It fills the DeferredPart, whose implicit size is
// the part's. When it is no longer needed it is hidden at once and deleted soon after, unless it is
// kept once made. A part that cannot be made is reported as a QML warning, and item stays null.
class DeferredPart : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("DefaultProperty", "content")
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool needed READ isNeeded WRITE setNeeded NOTIFY neededChanged)
    // Once made, the part stays, shown, when it is no longer needed.
    Q_PROPERTY(bool keptOnceMade READ isKeptOnceMade WRITE setKeptOnceMade NOTIFY keptOnceMadeChanged)
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)

public:
    explicit DeferredPart(QQuickItem* parent = nullptr);

    [[nodiscard]] QQmlComponent* content() const { return _content; }
    void setContent(QQmlComponent* content);
    [[nodiscard]] bool isNeeded() const { return _isNeeded; }
    void setNeeded(bool needed);
    [[nodiscard]] bool isKeptOnceMade() const { return _isKeptOnceMade; }
    void setKeptOnceMade(bool kept);
    [[nodiscard]] QQuickItem* item() const { return _item; }

signals:
    void contentChanged();
    void neededChanged();
    void keptOnceMadeChanged();
    void itemChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void _update();
    void _make();
    void _discard();
    void _takeImplicitSize();

    QPointer<QQmlComponent> _content;
    bool _isNeeded = false;
    bool _isKeptOnceMade = false;
    QPointer<QQuickItem> _item;
};
