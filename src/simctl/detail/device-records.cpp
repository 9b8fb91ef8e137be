// SPDX-License-Identifier: MIT

#include "simctl/detail/device-records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace simctl::detail {
namespace {

// Eight bytes at a time: an identifier is 36.
bool isAscii(std::string_view text)
{
    std::uint64_t bytesOred = 0;
    std::size_t at = 0;
    for (; at + sizeof bytesOred <= text.size(); at += sizeof bytesOred) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + at, sizeof bytes);
        bytesOred |= bytes;
    }
    for (; at < text.size(); ++at)
        bytesOred |= static_cast<unsigned char>(text[at]);
    return (bytesOred & 0x8080808080808080ULL) == 0;
}

} // namespace

void DeviceRecords::startRuntime(QString version)
{
    m_version = std::move(version);
    m_names.clear();
}

SimulatorDevice DeviceRecords::make(std::optional<std::string_view> udid, std::string_view name,
                                    std::optional<std::string_view> state)
{
    SimulatorDevice device;
    if (udid)
        device.udid = decoded(*udid);
    device.name = decodedName(name);
    if (state) {
        // All devices share a few states, so each is decoded once per listing.
        auto known = m_states.find(*state);
        if (known == m_states.end())
            known = m_states.emplace(*state, decoded(*state)).first;
        device.state = known->second;
    }
    return device;
}

QString DeviceRecords::decoded(std::string_view text)
{
    // Nearly every text is ASCII, which Latin-1 reads as it is, and faster than any decoder.
    if (isAscii(text))
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    const QChar* end =
        m_decoder.appendToBuffer(result.data(), QByteArrayView(text.data(), qsizetype(text.size())));
    result.truncate(end - result.constData());
    return result;
}

// The devices of a runtime share a few names, so equal names share one string. The name and its
// " (version)" are decoded straight into one string: UTF-16 never needs more units than UTF-8 has
// bytes, so a single allocation holds both.
QString DeviceRecords::decodedName(std::string_view name)
{
    if (const auto known = m_names.find(name); known != m_names.end())
        return known->second;
    QString result(static_cast<qsizetype>(name.size()) + m_version.size() + 3, Qt::Uninitialized);
    QChar* out = m_decoder.appendToBuffer(result.data(), QByteArrayView(name.data(), qsizetype(name.size())));
    *out++ = u' ';
    *out++ = u'(';
    out = std::copy(m_version.cbegin(), m_version.cend(), out);
    *out++ = u')';
    result.truncate(out - result.constData());
    return m_names.emplace(name, std::move(result)).first->second;
}

} // namespace simctl::detail
