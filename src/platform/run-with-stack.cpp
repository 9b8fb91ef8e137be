// SPDX-License-Identifier: MIT

#include "platform/run-with-stack.h"

#include <QThread>

#include <exception>
#include <memory>

namespace {

// macOS takes only whole pages for a thread's stack (16 KiB on Apple silicon) and refuses the rest.
constexpr std::size_t stackGranule = std::size_t{64} << 10;

} // namespace

bool runWithStack(std::size_t stackBytes, const std::function<void()>& work)
{
    std::exception_ptr exception;
    bool ran = false;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        ran = true;
        try {
            work();
        } catch (...) {
            exception = std::current_exception();
        }
    }));
    thread->setStackSize(static_cast<uint>((stackBytes + stackGranule - 1) / stackGranule * stackGranule));
    thread->start();
    thread->wait();
    if (exception)
        std::rethrow_exception(exception);
    return ran;
}
