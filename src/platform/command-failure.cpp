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
