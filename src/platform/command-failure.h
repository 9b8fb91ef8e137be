// SPDX-License-Identifier: MIT

#pragma once

#include "platform/command-result.h"
#include "platform/failure.h"

#include <optional>

// What a run raises when a command cannot be split, cannot be started or ends with a non-zero exit
// code. Only the last of these carries the command's result.
class CommandFailure : public Failure {
public:
    CommandFailure(QString message, std::optional<CommandResult> result);

    [[nodiscard]] const std::optional<CommandResult>& result() const { return m_result; }
    [[nodiscard]] QString textForm() const override;

private:
    std::optional<CommandResult> m_result;
};
