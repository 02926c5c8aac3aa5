#pragma once
#include "platform/PreviewPlayer.h"

#include <QList>
#include <cmath>
#include <functional>

// A player that does what a test says: which files open, whether play starts, the
// duration and position, and when seeks complete.
class FakePreviewPlayer final : public PreviewPlayer {
    Q_OBJECT
public:
    struct Seek {
        double seconds;
        std::function<void(bool)> completion;
    };

    // Decides for each file whether it opens (all do by default).
    std::function<bool(const QUrl&)> opens = [](const QUrl&) { return true; };
    bool playStarts = true;

    bool open(const QUrl& url) override {
        url_ = url;
        hasItem_ = opens(url);
        return hasItem_;
    }
    bool hasItem() const override { return hasItem_; }
    bool play() override {
        ++playCalls;
        running_ = hasItem_ && playStarts;
        return running_;
    }
    void pause() override {
        ++pauseCalls;
        running_ = false;
    }
    void stop() override {
        ++stopCalls;
        running_ = false;
    }
    bool isRunning() const override { return running_; }
    void setMuted(bool muted) override { muted_ = muted; }
    bool isMuted() const override { return muted_; }
    void setLooping(bool looping) override { looping_ = looping; }
    bool isLooping() const override { return looping_; }
    double durationSeconds() const override { return duration_; }
    double currentSeconds() const override { return current_; }
    void seek(double seconds, std::function<void(bool)> completion) override {
        seeks.append({seconds, std::move(completion)});
    }
    void setVideoOutput(QObject* output) override { videoOutput = output; }

    void setDuration(double seconds) { duration_ = seconds; }
    void setCurrent(double seconds) { current_ = seconds; }
    QUrl url() const { return url_; }
    // Completes the oldest seek not yet completed.
    void completeSeek(bool finished = true) {
        for (Seek& seek : seeks) {
            if (seek.completion) {
                auto completion = std::move(seek.completion);
                seek.completion = nullptr;
                completion(finished);
                return;
            }
        }
    }
    int openSeeks() const {
        int count = 0;
        for (const Seek& seek : seeks)
            count += seek.completion ? 1 : 0;
        return count;
    }
    void finishItem() { emit reachedEnd(); }
    void failDecoding() { emit failed(); }

    QList<Seek> seeks;
    int playCalls = 0;
    int pauseCalls = 0;
    int stopCalls = 0;
    QObject* videoOutput = nullptr;

private:
    QUrl url_;
    bool hasItem_ = false;
    bool running_ = false;
    bool muted_ = false;
    bool looping_ = false;
    double duration_ = std::nan("");
    double current_ = std::nan("");
};
