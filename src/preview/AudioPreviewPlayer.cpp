#include "preview/AudioPreviewPlayer.h"

#include "platform/PreviewPlayer.h"

void AudioPreviewPlayer::toggle(const QUrl& url) {
    if (isPlaying(url))
        stop();
    else
        play(url);
}

void AudioPreviewPlayer::stopIfPlaying(const QUrl& url) {
    if (isPlaying(url))
        stop();
}

void AudioPreviewPlayer::play(const QUrl& url) {
    stop();
    const QUrl openURL = url.isLocalFile() ? url : QUrl::fromLocalFile(url.path());

    std::unique_ptr<PreviewPlayer> player = PreviewPlayers::create();
    if (!player->open(openURL))
        return;
    PreviewPlayer* raw = player.get();
    // The end of the file and a decode error both end playback, a turn of the event
    // loop later; a player that is no longer the current one changes nothing.
    const quint64 generation = ++generation_;
    auto ended = [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { endedOrFailed(generation); }, Qt::QueuedConnection);
    };
    connect(raw, &PreviewPlayer::reachedEnd, this, ended);
    connect(raw, &PreviewPlayer::failed, this, ended);
    if (!raw->play())
        return;
    player_ = std::move(player);
    setPlayingURL(url);
}

void AudioPreviewPlayer::stop() {
    if (player_) {
        player_->disconnect(this);
        player_->stop();
        player_.reset();
    }
    setPlayingURL(std::nullopt);
}

void AudioPreviewPlayer::endedOrFailed(quint64 generation) {
    if (player_ && generation == generation_)
        stop();
}

void AudioPreviewPlayer::setPlayingURL(std::optional<QUrl> url) {
    playingURL_ = std::move(url);
    emit playingURLChanged(playingURL_);
}
