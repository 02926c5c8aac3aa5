#pragma once
#include <exception>
#include <functional>
#include <utility>
#include <variant>

// The end of asynchronous work: its value or the failure it threw.
template <typename T> class AsyncResult {
public:
    static AsyncResult success(T value) { return AsyncResult(std::move(value)); }
    static AsyncResult failure(std::exception_ptr error) { return AsyncResult(std::move(error)); }
    template <typename E> static AsyncResult failure(const E& error) {
        return AsyncResult(std::make_exception_ptr(error));
    }

    bool hasValue() const { return std::holds_alternative<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    T& value() { return std::get<T>(state_); }
    std::exception_ptr error() const {
        return hasValue() ? std::exception_ptr() : std::get<std::exception_ptr>(state_);
    }
    // The value, or the failure rethrown.
    const T& get() const {
        if (!hasValue())
            std::rethrow_exception(std::get<std::exception_ptr>(state_));
        return value();
    }

private:
    explicit AsyncResult(T value) : state_(std::move(value)) {}
    explicit AsyncResult(std::exception_ptr error) : state_(std::move(error)) {}

    std::variant<T, std::exception_ptr> state_;
};

template <typename T> using AsyncCallback = std::function<void(AsyncResult<T>)>;
