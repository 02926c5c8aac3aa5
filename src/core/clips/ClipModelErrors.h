#pragma once
// Errors of the clip model.
#include <QString>
#include <exception>
#include <optional>
#include <variant>

enum class StoreError { notFound };

// A failure on the capture side (with a text) or on the storage side.
class TovraError : public std::exception {
public:
    static TovraError capture(QString message) { return TovraError(std::move(message)); }
    static TovraError storage(StoreError error) { return TovraError(error); }

    bool isCapture() const { return std::holds_alternative<QString>(payload_); }
    QString captureMessage() const { return isCapture() ? std::get<QString>(payload_) : QString(); }
    std::optional<StoreError> storageError() const {
        if (isCapture())
            return std::nullopt;
        return std::get<StoreError>(payload_);
    }
    const char* what() const noexcept override { return isCapture() ? "capture" : "storage"; }
    bool operator==(const TovraError& other) const { return payload_ == other.payload_; }

private:
    explicit TovraError(QString message) : payload_(std::move(message)) {}
    explicit TovraError(StoreError error) : payload_(error) {}
    std::variant<QString, StoreError> payload_;
};
