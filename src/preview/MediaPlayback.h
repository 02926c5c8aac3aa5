#pragma once
// Plays one media file inside a floating view and publishes what the controls draw:
// the wish to play, the position as a fraction of the duration, and the mute state.
// The player runs only while the user wants it to and its window and content are both
// visible; scrub requests are coalesced so that at most one seek is in flight.
#include "platform/Scheduler.h"

#include <QObject>
#include <memory>
#include <optional>

class PreviewPlayer;

class MediaPlayback : public QObject {
    Q_OBJECT
public:
    static constexpr double tickSeconds = 1.0 / 30.0;

    MediaPlayback(const QString& path, bool autoplay, bool muted, bool loops, bool canMute,
                  QObject* parent = nullptr);
    ~MediaPlayback() override;

    // The platform player, for the views that render it.
    PreviewPlayer& player() const { return *player_; }
    bool isLooping() const;

    bool isPlaying() const { return isPlaying_; }
    double progress() const { return progress_; }
    double duration() const { return duration_; }
    bool isMuted() const { return isMuted_; }
    bool isScrubbing() const { return isScrubbing_; }
    bool isSeekInProgress() const { return isSeekInProgress_; }
    std::optional<double> pendingSeekFraction() const { return pendingSeekFraction_; }

    void play();
    void pause();
    void togglePlayPause();
    void toggleMute();
    void scrub(double fraction);
    void beginScrub();
    void endScrub();
    void setWindowVisible(bool visible);
    void setContentVisible(bool visible);

signals:
    // A published value (isPlaying, progress, isMuted) was set.
    void changed();

private:
    void applyRunRule();
    void tick();
    void itemEnded();
    void runPendingSeek();
    void setPlaying(bool playing);
    void setProgress(double progress);

    std::unique_ptr<PreviewPlayer> player_;
    ScheduledWork timeObserver_;
    bool isPlaying_ = false;
    double progress_ = 0;
    double duration_ = 0;
    bool isMuted_ = false;
    bool canMute_ = false;
    bool isScrubbing_ = false;
    bool wasPlayingBeforeScrub_ = false;
    bool isSeekInProgress_ = false;
    std::optional<double> pendingSeekFraction_;
    bool windowVisible_ = true;
    bool contentVisible_ = true;
};
