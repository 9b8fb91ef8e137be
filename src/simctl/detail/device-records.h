// SPDX-License-Identifier: MIT

#pragma once

#include "simctl/detail/text-hash.h"
#include "simctl/simulator-device.h"

#include <QStringDecoder>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace simctl::detail {

// Turns the texts of a listed device, as UTF-8 that the listing's reader has validated, into its
// record. Both ways of reading a listing make their records here, so that they cannot differ in
// what a record holds.
class DeviceRecords {
public:
    // The version that the names of the devices that follow carry, until the next runtime.
    void startRuntime(QString version);

    // An absent udid or state reads as the null text, an absent name as the empty one.
    [[nodiscard]] SimulatorDevice make(std::optional<std::string_view> udid, std::string_view name,
                                       std::optional<std::string_view> state);

private:
    using SharedTexts = std::unordered_map<std::string, QString, TextHash, std::equal_to<>>;

    [[nodiscard]] QString decoded(std::string_view text);
    [[nodiscard]] QString decodedName(std::string_view name);

    QString m_version;
    SharedTexts m_names; // of the current runtime: a name carries its runtime's version
    SharedTexts m_states;
    // Every text is decoded exactly: a leading byte order mark stays part of the text, so a
    // record's udid is the very text that the tool printed.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

} // namespace simctl::detail
