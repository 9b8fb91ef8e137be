// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/simulator-listing.h"

#include <QDeadlineTimer>
#include <qcorotask.h>

#include <chrono>
#include <memory>

namespace simctl {

// Lists the devices for the page, user-started listings and quiet ones alike, with two guards that a
// single run of the tool lacks:
// - A listing that has not answered within the time limit is ended and fails: a wedged simulator
//   service, or a tool waiting for a first-launch step that nobody can confirm, never answers.
// - Right after an Xcode switch the simulator service restarts, and a listing in that moment names
//   the relocation or comes back with no devices at all. Such a listing is looked at once more after
//   a pause, before anything is shown.
class SimulatorLister {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{60'000};
    static constexpr std::chrono::milliseconds defaultSettlingPause{2'000};

    SimulatorLister();

    void setTimeLimit(std::chrono::milliseconds limit) { m_memory->timeLimit = limit; }
    void setSettlingPause(std::chrono::milliseconds pause) { m_memory->settlingPause = pause; }

    // Throws what listSimulators throws for the listing that it shows.
    QCoro::Task<ListingOutput> list();

    // What the lister keeps between listings. Shared with the listings that run, which may outlive
    // the lister when the page goes first.
    struct Memory {
        std::chrono::milliseconds timeLimit = defaultTimeLimit;
        std::chrono::milliseconds settlingPause = defaultSettlingPause;
        // Until then a listing with no devices after one with devices counts as the service settling.
        QDeadlineTimer settlingEnd{0}; // expired: nothing has named a relocation yet
        bool lastListingHadDevices = false;
    };

private:
    std::shared_ptr<Memory> m_memory;
};

} // namespace simctl
