// SPDX-License-Identifier: MIT

#include "simctl/device-plist.h"

#include "plist/property-list.h"

#include <array>

namespace simctl {

namespace {

// CoreSimulator's codes in device.plist, in order, with the names that simctl lists them by.
constexpr std::array<const char*, 5> listedStateNames{"Creating", "Shutdown", "Booting", "Booted",
                                                      "Shutting Down"};

} // namespace

std::optional<QString> stateInDevicePlist(const QString& path)
{
    const std::optional<QVariantMap> device = plist::dictionaryFromFile(path);
    if (!device)
        return std::nullopt;
    const QVariant state = device->value(QStringLiteral("state"));
    if (state.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qint64 code = state.toLongLong();
    if (code < 0 || code >= static_cast<qint64>(listedStateNames.size()))
        return std::nullopt;
    return QString::fromLatin1(listedStateNames[static_cast<size_t>(code)]);
}

} // namespace simctl
