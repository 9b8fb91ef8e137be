// SPDX-License-Identifier: MIT

#include "simctl/command-outcome.h"

#include "platform/command-failure.h"
#include "platform/failure-report.h"

namespace simctl {

CommandOutcome failedOutcome(const QString& prefix, const std::exception& failure)
{
    if (const auto* commandFailure = dynamic_cast<const CommandFailure*>(&failure))
        return {false, prefix + (commandFailure->result() ? commandFailure->result()->standardError()
                                                          : commandFailure->message())};
    return {false, prefix + textFormOf(failure)};
}

} // namespace simctl
