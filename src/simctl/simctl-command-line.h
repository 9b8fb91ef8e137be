// SPDX-License-Identifier: MIT

#pragma once

#include "platform/command-line.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace simctl {

// "xcrun simctl" with these arguments, each reaching the tool as one word whatever it holds: an
// identifier or a name travels as data, never as something a shell or a splitter could read.
[[nodiscard]] inline CommandLine simctlCommandLine(QStringList arguments)
{
    arguments.prepend(QStringLiteral("simctl"));
    return CommandLine{QStringLiteral("xcrun"), std::move(arguments)};
}

} // namespace simctl
