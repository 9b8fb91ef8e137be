// SPDX-License-Identifier: MIT

#include "platform/failure-report.h"

#include "platform/console.h"
#include "platform/failure.h"

#include <boost/stacktrace.hpp>

#include <sstream>

namespace {

QString stackTraceOf(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const Failure*>(&failure))
        return own->stackTraceText();
    std::ostringstream text;
    text << boost::stacktrace::stacktrace();
    return QString::fromStdString(text.str());
}

} // namespace

QString textFormOf(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const Failure*>(&failure))
        return own->textForm();
    return QString::fromUtf8(failure.what());
}

void reportFailure(const std::exception& failure)
{
    console::writeLines(console::Stream::Errors, textFormOf(failure));
    console::writeLines(console::Stream::Errors, stackTraceOf(failure));
}
