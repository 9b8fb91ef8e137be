// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace simctl {

// Why a listing failed, among the causes that the user can remedy. The view words the advice for
// each; this layer only recognises the cause.
enum class ListingTrouble {
    // The selected developer directory is the Command Line Tools, which have no simulators.
    CommandLineToolsSelected,
    // No developer directory is selected, or the selected one is gone.
    NoDeveloperDirectory,
    // The Xcode licence has not been accepted.
    LicenseNotAccepted,
    // The simulator service did not answer within the listing's time limit.
    ServiceNotAnswering,
    // xcrun itself cannot be started: the developer tools are not installed. Only Xcode brings the
    // simulators: the Command Line Tools alone would end in the first trouble.
    DeveloperToolsMissing,
};

// What the user can do about a failed listing: its cause, and the one command of the remedy, which
// the page offers to copy into a terminal.
struct ListingRemedy {
    ListingTrouble trouble;
    QString command;
};

// The remedy for the failures that users meet most, recognised by the tool's own words and exit
// status: the Command Line Tools selected in place of Xcode, no developer directory at all, the
// Xcode licence not yet accepted, a listing that did not answer, an xcrun that cannot be started.
// Nothing for any other failure, since advice that does not fit sends the user the wrong way.
std::optional<ListingRemedy> remedyForListingFailure(const std::exception& failure);

} // namespace simctl
