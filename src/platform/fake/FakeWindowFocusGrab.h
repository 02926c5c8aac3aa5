#pragma once
#include "platform/WindowFocusGrab.h"

#include <QList>

// Focus and grabs as a test scripts them: each take answers the next scripted result
// (granted once the script is used up) and is recorded.
class FakeWindowFocusGrab final : public WindowFocusGrab {
public:
    QString reason;
    // Answers of the coming takes, first first.
    QList<Result> script;
    QList<quint32> takes;
    int releases = 0;

    QString unavailableReason() const override { return reason; }
    Result take(quint32 window) override {
        takes.append(window);
        const Result result = script.isEmpty() ? Result::granted : script.takeFirst();
        if (result == Result::granted)
            holder_ = window;
        return result;
    }
    void release() override {
        if (holder_)
            ++releases;
        holder_.reset();
    }
    std::optional<quint32> holder() const override { return holder_; }

private:
    std::optional<quint32> holder_;
};
