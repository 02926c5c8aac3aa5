#pragma once
// The player for listening to an audio capture from a card or a library cell, one for
// the program (the composition root makes it and hands it to both): at most one file
// plays at a time; starting a file stops the one before.
// Whole files from the start, once. Views watch `playingURL` to show play or pause.
#include "platform/PreviewPlayer.h"

#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

class AudioPreviewPlayer : public QObject {
    Q_OBJECT
public:
    AudioPreviewPlayer() = default;

    // The URL the caller asked to play, while it sounds.
    std::optional<QUrl> playingURL() const { return playingURL_; }
    bool isPlaying(const QUrl& url) const { return playingURL_ && *playingURL_ == url; }

    void toggle(const QUrl& url);
    void stopIfPlaying(const QUrl& url);
    void play(const QUrl& url);
    void stop();

    // The player of the file now sounding (tests).
    PreviewPlayer* player() const { return player_.get(); }

signals:
    // Sent on every change, also when stopping while idle.
    void playingURLChanged(std::optional<QUrl> url);

private:
    void setPlayingURL(std::optional<QUrl> url);
    void endedOrFailed(quint64 generation);

    std::optional<QUrl> playingURL_;
    std::unique_ptr<PreviewPlayer> player_;
    quint64 generation_ = 0;
};
