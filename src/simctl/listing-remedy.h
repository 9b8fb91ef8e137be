// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace simctl {

// What the user can do about a failed listing: advice in a sentence or two, and the one command of
// it, which the page offers to copy into a terminal.
struct ListingRemedy {
    QString advice;
    QString command;
};

// The remedy for the failures that users meet most, recognised by the tool's own words and exit
// status: the Command Line Tools selected in place of Xcode, no developer directory at all, the
// Xcode licence not yet accepted, a listing that did not answer. Nothing for any other failure,
// since advice that does not fit sends the user the wrong way.
std::optional<ListingRemedy> remedyForListingFailure(const std::exception& failure);

} // namespace simctl
