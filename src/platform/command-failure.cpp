// SPDX-License-Identifier: MIT

#include "platform/command-failure.h"

CommandFailure::CommandFailure(QString message, std::optional<CommandResult> result)
    : Failure(std::move(message))
    , m_result(std::move(result))
{
}

QString CommandFailure::textForm() const
{
    return QStringLiteral("CommandFailure(") + message() + QLatin1Char(')');
}

QString standardErrorOf(const std::exception& failure)
{
    const auto* commandFailure = dynamic_cast<const CommandFailure*>(&failure);
    if (!commandFailure || !commandFailure->result())
        return {};
    const QString words = commandFailure->result()->standardError();
    const auto isLineBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    qsizetype begin = 0;
    qsizetype end = words.size();
    while (begin < end && isLineBreak(words[begin]))
        ++begin;
    while (end > begin && isLineBreak(words[end - 1]))
        --end;
    return words.sliced(begin, end - begin);
}
