// SPDX-License-Identifier: MIT

#pragma once

#include "platform/command-result.h"
#include "simctl/simulator-device.h"

#include <qcorotask.h>

#include <chrono>
#include <vector>

namespace simctl {

// What the listing command printed, read only when asked for the devices.
class ListingOutput {
public:
    explicit ListingOutput(CommandResult result);

    // The new device list, in the tool's order. Throws a plain Failure ("Failed to fetch simulators: "
    // and the standard error) when the command ended with a non-zero exit code, and the reader's
    // FormatFailure or TypeFailure for bad output.
    [[nodiscard]] std::vector<SimulatorDevice> devices() const;

    // What the command printed and how it ended.
    [[nodiscard]] const CommandResult& commandResult() const { return m_result; }

private:
    CommandResult m_result;
};

// Runs "xcrun simctl list devices available -j" on a runner of its own. Throws what the run throws:
// CommandFailure when the command cannot be started or ends with a non-zero exit code,
// CommandTimeoutFailure when it has not ended within the time limit, and DecodingFailure when its
// output is not UTF-8.
QCoro::Task<ListingOutput> listSimulators(std::chrono::milliseconds timeLimit);

} // namespace simctl
