#pragma once

#include <QCoroTask>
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

template <typename T> T awaitTask(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome = QCoro::waitFor(caught(std::move(task)));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    return std::move(*outcome.value);
}
