// SPDX-License-Identifier: MIT

#include "material/message-bar-queue.h"

#include "material/shown-beginning.h"

#include <QClipboard>
#include <QGuiApplication>

// Moves messages from a line of waiting ones to the single one on screen and announces what
// changed. show() appends and calls advance() itself when the screen is empty; otherwise a turn
// ends only when advance() is called from outside, since no timer runs here.
void MessageBarQueue::setLoneDuration(int duration)
{
    if (duration == m_loneDuration)
        return;
    m_loneDuration = duration;
    emit durationChanged();
}

void MessageBarQueue::setHurriedDuration(int duration)
{
    if (duration == m_hurriedDuration)
        return;
    m_hurriedDuration = duration;
    emit durationChanged();
}

void MessageBarQueue::setSource(QObject* source)
{
    if (source == m_source)
        return;
    // Without this the former source's messages would keep arriving beside the new one's.
    disconnect(m_sourceConnection);
    m_source = source;
    if (source)
        m_sourceConnection = connect(source, SIGNAL(messageShown(QString)), this, SLOT(show(QString)));
    emit sourceChanged();
}

void MessageBarQueue::show(const QString& text)
{
    if (text.isEmpty())
        return;
    // Only the last in line is compared: with A on screen and B waiting, another A queues again.
    if (!m_waiting.empty() && m_waiting.back().text == text) {
        ++m_waiting.back().count;
        return;
    }
    if (m_current && m_waiting.empty() && m_current->text == text) {
        ++m_current->count;
        emit countChanged();
        emit repeated();
        return;
    }
    m_waiting.push_back(Message{text, shown_beginning::of(text)});
    if (!m_current) {
        advance();
        return;
    }
    emit pendingCountChanged();
    if (m_waiting.size() == 1)
        emit durationChanged();
}

void MessageBarQueue::advance()
{
    // Taken before the line changes: when the last waiting message moves up, the default goes from
    // 1500 to 4000.
    const int previousDuration = duration();
    if (m_waiting.empty()) {
        if (!m_current)
            return;
        m_current.reset();
    } else {
        m_current = std::move(m_waiting.front());
        m_waiting.pop_front();
        emit pendingCountChanged();
    }
    emit currentChanged();
    emit countChanged();
    if (duration() != previousDuration)
        emit durationChanged();
}

void MessageBarQueue::copyCurrent() const
{
    if (m_current)
        QGuiApplication::clipboard()->setText(m_current->text);
}
