#include "preview/MediaPlayback.h"

#include "platform/PreviewPlayer.h"

#include <QPointer>
#include <cmath>

MediaPlayback::MediaPlayback(const QString& path, bool autoplay, bool muted, bool loops, bool canMute,
                             QObject* parent)
    : QObject(parent), isMuted_(muted && canMute), canMute_(canMute) {
    const QUrl url = QUrl::fromLocalFile(path);

    player_ = PreviewPlayers::create();
    player_->setMuted(muted && canMute);
    isPlaying_ = autoplay;
    player_->open(url);
    if (loops) {
        player_->setLooping(true);
    } else {
        player_->setLooping(false);
        connect(player_.get(), &PreviewPlayer::reachedEnd, this, &MediaPlayback::itemEnded);
    }
    QPointer<MediaPlayback> self(this);
    timeObserver_ = Platform::scheduler().repeat(tickSeconds, [self] {
        if (self)
            self->tick();
    });
    if (autoplay)
        player_->play();
}

MediaPlayback::~MediaPlayback() {
    timeObserver_.cancel();
    if (player_) {
        player_->disconnect(this);
        player_->stop();
    }
}

bool MediaPlayback::isLooping() const {
    return player_->isLooping();
}

void MediaPlayback::setPlaying(bool playing) {
    isPlaying_ = playing;
    emit changed();
}

void MediaPlayback::setProgress(double progress) {
    progress_ = progress;
    emit changed();
}

void MediaPlayback::applyRunRule() {
    if (isPlaying_ && windowVisible_ && contentVisible_)
        player_->play();
    else
        player_->pause();
}

void MediaPlayback::play() {
    setPlaying(true);
    applyRunRule();
}

void MediaPlayback::pause() {
    setPlaying(false);
    applyRunRule();
}

void MediaPlayback::togglePlayPause() {
    if (isPlaying_)
        pause();
    else
        play();
}

void MediaPlayback::toggleMute() {
    if (!canMute_)
        return;
    isMuted_ = !isMuted_;
    emit changed();
    player_->setMuted(isMuted_);
}

void MediaPlayback::scrub(double fraction) {
    setProgress(fraction);
    pendingSeekFraction_ = fraction;
    if (!isSeekInProgress_)
        runPendingSeek();
}

void MediaPlayback::runPendingSeek() {
    if (!pendingSeekFraction_ || !(duration_ > 0))
        return;
    const double fraction = *pendingSeekFraction_;
    pendingSeekFraction_.reset();
    isSeekInProgress_ = true;
    QPointer<MediaPlayback> self(this);
    player_->seek(fraction * duration_, [self](bool) {
        if (!self)
            return;
        self->isSeekInProgress_ = false;
        if (self->pendingSeekFraction_)
            self->runPendingSeek();
    });
}

void MediaPlayback::beginScrub() {
    isScrubbing_ = true;
    wasPlayingBeforeScrub_ = isPlaying_;
    player_->pause();
}

void MediaPlayback::endScrub() {
    isScrubbing_ = false;
    if (wasPlayingBeforeScrub_)
        applyRunRule();
}

void MediaPlayback::setWindowVisible(bool visible) {
    if (visible == windowVisible_)
        return;
    windowVisible_ = visible;
    applyRunRule();
}

void MediaPlayback::setContentVisible(bool visible) {
    if (visible == contentVisible_)
        return;
    contentVisible_ = visible;
    applyRunRule();
}

void MediaPlayback::tick() {
    if (isScrubbing_ || !player_->hasItem())
        return;
    const double seconds = player_->durationSeconds();
    if (std::isfinite(seconds) && seconds > 0)
        duration_ = seconds;
    if (duration_ > 0) {
        const double current = player_->currentSeconds();
        if (std::isfinite(current))
            setProgress(std::clamp(current / duration_, 0.0, 1.0));
    }
}

void MediaPlayback::itemEnded() {
    setPlaying(false);
    setProgress(0);
    player_->seek(0, [](bool) {});
}
