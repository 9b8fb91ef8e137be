#include "platform/failure-report.h"

#include "platform/failure.h"

#include <boost/stacktrace.hpp>

#include <cstdio>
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

void writeConsoleLines(QString text)
{
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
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
    writeConsoleLines(textFormOf(failure));
    writeConsoleLines(stackTraceOf(failure));
}
