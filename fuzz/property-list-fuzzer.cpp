// SPDX-License-Identifier: MIT

// Any bytes in an Info.plist, an entitlements file or a device.plist, half-written by an install or
// left by another program: the reader gives a value or nothing, never a crash, a leak or a hang,
// and what it gives nests no deeper than it promises.
#include "plist/detail/shape-limits.h"
#include "plist/property-list.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int nestingOf(const QVariant& value)
{
    int deepest = 0;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (const QVariant& item : map)
            deepest = std::max(deepest, nestingOf(item));
        return deepest + 1;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            deepest = std::max(deepest, nestingOf(item));
        return deepest + 1;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto value = plist::fromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (value && nestingOf(*value) > plist::detail::deepestNesting) {
        std::fprintf(stderr, "read a list nested %d deep\n", nestingOf(*value));
        std::abort();
    }
    return 0;
}
