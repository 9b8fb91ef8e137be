// SPDX-License-Identifier: MIT

#include "platform/failure.h"

#include <sstream>

Failure::Failure(QString message)
    : m_message(std::move(message))
{
}

QString Failure::textForm() const
{
    return QStringLiteral("Exception: ") + m_message;
}

QString Failure::stackTraceText() const
{
    std::ostringstream text;
    text << m_stackTrace;
    return QString::fromStdString(text.str());
}

const char* Failure::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = textForm().toUtf8();
    return m_what.constData();
}

NamedFailure::NamedFailure(QString kind, QString message)
    : Failure(std::move(message))
    , m_kind(std::move(kind))
{
}

QString NamedFailure::textForm() const
{
    return m_kind + QStringLiteral(": ") + message();
}
