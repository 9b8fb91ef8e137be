// SPDX-License-Identifier: MIT

#pragma once

#include "platform/failure.h"
#include "simctl/listing-reader.h"

#include <QByteArray>
#include <QStringList>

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

inline std::vector<simctl::SimulatorDevice> read(const QByteArray& json, const QStringList& favorites = {})
{
    return simctl::readSimulatorListing(
        std::string_view(json.constData(), static_cast<std::size_t>(json.size())), favorites);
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
