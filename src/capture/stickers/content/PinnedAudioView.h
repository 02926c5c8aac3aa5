#pragma once
// The content view of audio stickers. Plain for now: the file's name over a transport bar
// (play and pause, position, time) that plays the file in place; the waveform and the
// card pointer layer come later.
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/content/PinnedStickerContentView.h"

class MediaPlayback;
class PlaybackTransportBar;
class QLabel;

class PinnedAudioView final : public PinnedStickerContentView {
    Q_OBJECT
public:
    PinnedAudioView(const PinnedAudioPayload& payload, PinnedImageSessionController& session,
                    PinnedStickerContentCallbacks callbacks, QWidget* parent = nullptr);
    ~PinnedAudioView() override;

    // The file's player: made with the view, not playing until asked.
    MediaPlayback* playback() const { return playback_; }
    PlaybackTransportBar* transportBar() const { return transport_; }
    QString title() const;

private:
    MediaPlayback* playback_;
    PlaybackTransportBar* transport_;
    QLabel* title_;
};
