#pragma once
// The content view of audio stickers: a card with the file's name, its waveform and a
// transport bar, under the card pointer layer, which moves and resizes the sticker, opens
// the file with its default application on a double click, and leaves the bottom strip to
// the transport bar. The player is made at once, paused; the waveform is read in the
// background (a spinner until then, the waveform symbol when there is nothing to draw).
// The sound stops when the view goes.
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerContentView.h"
#include "stickers/model/StickerPayload.h"

#include <QFutureWatcher>
#include <optional>

class MediaPlayback;
class StickerCardInputLayer;
class PlaybackTransportBar;
class QStackedWidget;
class WaveformView;

class StickerAudioView final : public StickerContentView {
    Q_OBJECT
public:
    static constexpr double cardInset = 14;
    static constexpr double cardSpacing = 10;
    static constexpr double sliderWidth = 110;

    // What the waveform area shows.
    enum class Shape { loading, bars, symbol };

    StickerAudioView(const StickerAudioPayload& payload, StickerSessionController& session,
                     StickerContentCallbacks callbacks, StickerContentContext context,
                     QWidget* parent = nullptr);
    ~StickerAudioView() override;

    // The file's player: made with the view, not playing until asked.
    MediaPlayback* playback() const { return playback_; }
    PlaybackTransportBar* transportBar() const { return transport_; }
    StickerCardInputLayer* pointerLayer() const { return layer_; }
    WaveformView* waveformView() const { return bars_; }
    QWidget* card() const { return card_; }
    // The file name, in full.
    QString title() const { return title_; }
    // The name as drawn in the card's width.
    QString shownTitle() const;
    const std::optional<QList<float>>& waveform() const { return waveform_; }
    bool isWaveformLoaded() const { return waveformLoaded_; }
    Shape shape() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void waveformFinished();

    QString path_;
    QString title_;
    MediaPlayback* playback_ = nullptr;
    QWidget* card_ = nullptr;
    QWidget* name_ = nullptr;
    QStackedWidget* shapes_ = nullptr;
    WaveformView* bars_ = nullptr;
    PlaybackTransportBar* transport_ = nullptr;
    StickerCardInputLayer* layer_ = nullptr;
    std::optional<QList<float>> waveform_;
    bool waveformLoaded_ = false;
    QFutureWatcher<std::optional<QList<float>>> watcher_;
};
