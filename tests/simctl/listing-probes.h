// SPDX-License-Identifier: MIT

#pragma once

#include "platform/failure.h"
#include "simctl/detail/device-records.h"
#include "simctl/detail/quick-listing-reader.h"
#include "simctl/detail/thorough-listing-reader.h"
#include "simctl/listing-text-reader.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

#include <optional>
#include <string_view>
#include <vector>

// How the listing reader's tests run the reader and put its answers into words.

// One record as "udid|name|state", with "|favorite" when marked: a whole list compares in one line
// and a mismatch shows which record differs.
inline QStringList describe(const std::vector<simctl::SimulatorDevice>& devices)
{
    QStringList lines;
    for (const simctl::SimulatorDevice& device : devices)
        lines << device.udid + u'|' + device.name + u'|' + device.state +
                     (device.isFavorite ? QStringLiteral("|favorite") : QString());
    return lines;
}

inline std::vector<simctl::SimulatorDevice> read(const QByteArray& json)
{
    return simctl::readSimulatorListing(
        std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
}

// Runs the reader and returns the text form of what it threw; a listing or another kind of
// failure shows in the text, so that a mismatch explains itself.
template <typename Expected> QString failureOf(const QByteArray& json)
{
    try {
        return QStringLiteral("listed %1 devices").arg(read(json).size());
    } catch (const Expected& failure) {
        return failure.textForm();
    } catch (const Failure& failure) {
        return QStringLiteral("unexpected ") + failure.textForm();
    }
}

// The ways a listing can be read: as the app reads it, and by each of the two readers it takes in
// turn.
enum class ReadingWay { AsTheAppReads, Thoroughly, Quickly };

// What the quick reader's outcome reads when it leaves the text to the thorough one.
inline const QString leftToTheThoroughReader = QStringLiteral("left to the thorough reader");

// What one way of reading made of the text, in one line: the records described and joined by ";",
// or the failure's text form, or leftToTheThoroughReader.
inline QString outcomeOf(ReadingWay way, const QByteArray& json)
{
    const std::string_view text(json.constData(), static_cast<std::size_t>(json.size()));
    simctl::detail::DeviceRecords records;
    try {
        switch (way) {
        case ReadingWay::AsTheAppReads:
            return describe(simctl::readSimulatorListing(text)).join(u';');
        case ReadingWay::Thoroughly:
            return describe(simctl::detail::readListingThoroughly(text, records)).join(u';');
        case ReadingWay::Quickly:
            if (std::optional<std::vector<simctl::SimulatorDevice>> devices =
                    simctl::detail::readListingQuickly(text, records))
                return describe(*devices).join(u';');
            return leftToTheThoroughReader;
        }
    } catch (const Failure& failure) {
        return failure.textForm();
    }
    return {};
}

// Holds both readers to one expected outcome: the thorough one gives it, the quick one gives it or
// leaves the text to the thorough one, and so the app's reading gives it.
inline void compareEveryWay(const QByteArray& json, const QString& expected)
{
    QCOMPARE(outcomeOf(ReadingWay::Thoroughly, json), expected);
    const QString quick = outcomeOf(ReadingWay::Quickly, json);
    if (quick != leftToTheThoroughReader)
        QCOMPARE(quick, expected);
    QCOMPARE(outcomeOf(ReadingWay::AsTheAppReads, json), expected);
}
