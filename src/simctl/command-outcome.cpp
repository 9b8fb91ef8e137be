// SPDX-License-Identifier: MIT

#include "simctl/command-outcome.h"

#include "platform/command-failure.h"
#include "platform/failure-report.h"

namespace simctl {

// Builds the two kinds of outcome: a success from the texts it is given, and a failure whose
// message is drawn from the exception's dynamic type.
CommandOutcome succeededOutcome(QString message, QString createdUdid)
{
    CommandOutcome outcome;
    outcome.succeeded = true;
    outcome.message = std::move(message);
    outcome.createdUdid = std::move(createdUdid);
    return outcome;
}

CommandOutcome failedOutcome(const QString& prefix, const std::exception& failure)
{
    CommandOutcome outcome;
    // The pointer form of the cast gives null for other exceptions, and result() may be null too,
    // so both are tested.
    if (const auto* commandFailure = dynamic_cast<const CommandFailure*>(&failure))
        outcome.message = prefix + (commandFailure->result() ? commandFailure->result()->standardError()
                                                             : commandFailure->message());
    else
        outcome.message = prefix + textFormOf(failure);
    return outcome;
}

} // namespace simctl
