// SPDX-License-Identifier: MIT

#include "simctl/settling-lister.h"

#include "platform/command-failure.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <qcorotimer.h>

#include <exception>
#include <optional>

namespace simctl {

namespace detail {

// What the lister keeps between listings.
struct ListerMemory {
    std::chrono::milliseconds timeLimit = SettlingLister::defaultTimeLimit;
    std::chrono::milliseconds settlingPause = SettlingLister::defaultSettlingPause;
    // Until then a listing with no devices after one with devices counts as the service settling.
    QDeadlineTimer settlingEnd{0}; // expired: nothing has named a relocation yet
    bool lastListingHadDevices = false;
};

} // namespace detail

namespace {

using detail::ListerMemory;

// The service is taken to have settled this long after it last named a relocation.
constexpr std::chrono::milliseconds settlingWindow{60'000};
// Looks after the first listing, so that a service that keeps restarting cannot hold the page.
constexpr int mostExtraLooks = 2;

struct Attempt {
    std::optional<ListingOutput> output;
    std::exception_ptr failure;
    bool namesRelocation = false;
    bool listsDevices = false;
};

// CoreSimulator's words, on either stream, when the service it finds belongs to another Xcode.
bool namesRelocation(const CommandResult& result)
{
    const QByteArrayView words("Xcode.app relocation or CoreSimulatorService version change");
    return result.standardErrorUtf8.contains(words) || result.standardOutputUtf8.contains(words);
}

// A listing names a device where it holds a "udid" member. The quotes are the JSON text's own, so a
// name that contains the word does not count; the one text that would, a value of exactly "udid",
// costs at most one more look.
bool listsDevices(const CommandResult& result)
{
    return result.standardOutputUtf8.contains(QByteArrayView("\"udid\""));
}

QCoro::Task<Attempt> attemptListing(std::chrono::milliseconds timeLimit)
{
    Attempt attempt;
    try {
        attempt.output = co_await listSimulators(timeLimit);
        const CommandResult& result = attempt.output->commandResult();
        attempt.namesRelocation = namesRelocation(result);
        attempt.listsDevices = listsDevices(result);
    } catch (const CommandFailure& failure) {
        if (failure.result())
            attempt.namesRelocation = namesRelocation(*failure.result());
        attempt.failure = std::current_exception();
    } catch (...) {
        attempt.failure = std::current_exception();
    }
    co_return attempt;
}

// Whether the attempt is the service restarting rather than its answer. Remembers what the next
// attempt is judged by.
bool isSettling(ListerMemory& memory, const Attempt& attempt)
{
    const bool cameBackEmpty = attempt.output && !attempt.listsDevices && memory.lastListingHadDevices &&
                               !memory.settlingEnd.hasExpired();
    if (attempt.namesRelocation)
        memory.settlingEnd.setRemainingTime(settlingWindow);
    if (attempt.output)
        memory.lastListingHadDevices = attempt.listsDevices;
    return attempt.namesRelocation || cameBackEmpty;
}

QCoro::Task<ListingOutput> listSettled(std::shared_ptr<ListerMemory> memory)
{
    Attempt attempt = co_await attemptListing(memory->timeLimit);
    // Every attempt is judged, the last one too, so that the next listing knows what it showed.
    for (int look = 0; isSettling(*memory, attempt) && look < mostExtraLooks; ++look) {
        co_await QCoro::sleepFor(memory->settlingPause);
        attempt = co_await attemptListing(memory->timeLimit);
    }
    if (attempt.failure)
        std::rethrow_exception(attempt.failure);
    co_return std::move(*attempt.output);
}

} // namespace

SettlingLister::SettlingLister()
    : m_memory(std::make_shared<ListerMemory>())
{
}

void SettlingLister::setTimeLimit(std::chrono::milliseconds limit)
{
    m_memory->timeLimit = limit;
}

void SettlingLister::setSettlingPause(std::chrono::milliseconds pause)
{
    m_memory->settlingPause = pause;
}

QCoro::Task<ListingOutput> SettlingLister::list()
{
    return listSettled(m_memory);
}

} // namespace simctl
