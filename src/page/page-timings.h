// SPDX-License-Identifier: MIT

#pragma once

#include "favorites/favorite-simulators.h"
#include "page/follow-up-schedule.h"
#include "simctl/device-life.h"
#include "simctl/settling-lister.h"

#include <chrono>

// How long the page waits for what it does not control. The defaults are the app's; tests that hold
// the store, the tool or the device set on purpose give shorter or longer ones, so that the hold,
// not the machine's speed, decides.
struct PageTimings {
    // How long a listing holds its output for the favourites load that the page's start begins.
    std::chrono::milliseconds favoritesWaitLimit = FavoriteSimulators::defaultWaitLimit;
    // How long the device set must stay unchanged before a follow-up listing runs.
    std::chrono::milliseconds followUpQuietPeriod = FollowUpSchedule::defaultQuietPeriod;
    // How long a listing may take before it is given up.
    std::chrono::milliseconds listingTimeLimit = simctl::SettlingLister::defaultTimeLimit;
    // How long the user waits for a listing before the page says that it is still waiting.
    std::chrono::milliseconds slowListingNoticeDelay{10'000};
    // The pause before a listing is looked at again while the simulator service settles.
    std::chrono::milliseconds settlingPause = simctl::SettlingLister::defaultSettlingPause;
    // How long each run of a command of the user's other than a boot may take before it is ended.
    std::chrono::milliseconds commandTimeLimit = simctl::defaultCommandTimeLimit;
};
