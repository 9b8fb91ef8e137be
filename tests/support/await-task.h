// SPDX-License-Identifier: MIT

#pragma once

#include "support/time-limits.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

// QCoro 0.8's waitFor never returns when the awaited task throws (the exception dies in its helper
// coroutine), so every wait goes through a catch of our own first.
template <typename T> struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<TaskOutcome<T>> caught(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome;
    try {
        outcome.value = co_await task;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

template <typename T>
QCoro::Task<> settleInto(QCoro::Task<T> task, std::optional<TaskOutcome<T>>& outcome, QEventLoop& loop)
{
    outcome = co_await caught(std::move(task));
    loop.quit();
}

// Runs the event loop until the task ends, and returns its value or throws its exception. A task
// still running after the limit ends the test program with a message that says so, rather than
// leaving it to hang until Qt Test's watchdog kills it without a word about what it waited for.
template <typename T> T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = operationTimeLimit)
{
    std::optional<TaskOutcome<T>> outcome;
    QEventLoop loop;
    const QCoro::Task<> settling = settleInto(std::move(task), outcome, loop);
    if (!outcome) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!outcome)
        qFatal("awaitTask: the task did not end within %lld ms", static_cast<long long>(limit.count()));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->value);
}
