// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>

// The messages of a message bar: the one on screen and those that wait behind it, in the order they
// came. A message that repeats the one before it (on screen or last in line) waits no second turn: it
// adds to that one's count. Each message is kept whole, for the clipboard, only while it is on
// screen or waiting; what the bar shows of it is its beginning (shown-beginning.h).
//
// A message stays for loneDuration when none waits behind it and for hurriedDuration while others
// do, so that a burst of outcomes does not make the last one arrive long after it happened.
class MessageBarQueue : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The beginning of the message on screen; empty when none is.
    Q_PROPERTY(QString shownText READ shownText NOTIFY currentChanged)
    // How many times in a row the message on screen came; 0 when none is.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(int loneDuration READ loneDuration WRITE setLoneDuration NOTIFY durationChanged)
    Q_PROPERTY(int hurriedDuration READ hurriedDuration WRITE setHurriedDuration NOTIFY durationChanged)
    // How long, in ms, the message on screen is to stay from now: one of the two above.
    Q_PROPERTY(int duration READ duration NOTIFY durationChanged)
    // An object whose messageShown(QString) signal brings messages, as show() does. Joined here
    // rather than through a handler in QML, where each text would live on as a script value until
    // the script engine next collects its garbage, megabytes and all.
    Q_PROPERTY(QObject* source READ source WRITE setSource NOTIFY sourceChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QString shownText() const { return m_current ? m_current->shownText : QString(); }
    [[nodiscard]] int count() const { return m_current ? m_current->count : 0; }
    [[nodiscard]] int pendingCount() const { return static_cast<int>(m_waiting.size()); }
    [[nodiscard]] int loneDuration() const { return m_loneDuration; }
    void setLoneDuration(int duration);
    [[nodiscard]] int hurriedDuration() const { return m_hurriedDuration; }
    void setHurriedDuration(int duration);
    [[nodiscard]] int duration() const { return m_waiting.empty() ? m_loneDuration : m_hurriedDuration; }
    [[nodiscard]] QObject* source() const { return m_source; }
    void setSource(QObject* source);

public slots:
    // Queues the text, or counts it again where it repeats the last message; it goes on screen at
    // once when no message is there. An empty text is ignored.
    void show(const QString& text);

public:
    // Takes the message on screen away, whole text and all; the next one in line takes its place.
    Q_INVOKABLE void advance();
    // Puts the whole of the message on screen on the clipboard; nothing when none is on screen.
    Q_INVOKABLE void copyCurrent() const;

signals:
    // Another message is on screen, or none is.
    void currentChanged();
    void countChanged();
    // The message on screen came once more.
    void repeated();
    void pendingCountChanged();
    void durationChanged();
    void sourceChanged();

private:
    struct Message {
        QString text;
        QString shownText;
        int count = 1;
    };

    QPointer<QObject> m_source;
    QMetaObject::Connection m_sourceConnection;
    std::optional<Message> m_current;
    std::deque<Message> m_waiting;
    int m_loneDuration = 4000;
    int m_hurriedDuration = 1500;
};
