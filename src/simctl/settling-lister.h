// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/listing-command.h"

#include <qcorotask.h>

#include <chrono>
#include <memory>

namespace simctl {

namespace detail {
struct ListerMemory;
} // namespace detail

// Lists the devices for the page, user-started listings and quiet ones alike, with two guards that a
// single run of the tool lacks:
// - A listing that has not answered within the time limit is ended and fails: a wedged simulator
//   service, or a tool waiting for a first-launch step that nobody can confirm, never answers.
// - Right after an Xcode switch the simulator service restarts, and a listing in that moment names
//   the relocation or comes back with no devices at all. Such a listing is looked at once more after
//   a pause, before anything is shown.
class SettlingLister {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{60'000};
    static constexpr std::chrono::milliseconds defaultSettlingPause{2'000};

    SettlingLister();

    void setTimeLimit(std::chrono::milliseconds limit);
    void setSettlingPause(std::chrono::milliseconds pause);

    // Throws what listSimulators throws for the listing that it shows.
    QCoro::Task<ListingOutput> list();

private:
    // Shared with the listings that run, which may outlive the lister when the page goes first.
    std::shared_ptr<detail::ListerMemory> m_memory;
};

} // namespace simctl
