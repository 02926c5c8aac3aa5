#include "stickers/content/StickerAudioView.h"

#include "preview/AudioWaveformLoader.h"
#include "preview/MediaPlayback.h"
#include "preview/PlaybackTransportBar.h"
#include "preview/WaveformView.h"
#include "shared/services/FileManagerReveal.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "stickers/content/StickerCardMetrics.h"
#include "stickers/content/StickerFileView.h"
#include "stickers/input/StickerCardInputLayer.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerSessionController.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The card's rounded panel behind its rows.
class AudioCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PanelTheme::of(this).background());
        const double radius = StickerAppearance::cornerRadius;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// One line of secondary text, shortened in the middle when it does not fit.
class MiddleElidedLine final : public QWidget {
public:
    explicit MiddleElidedLine(QString text) : text_(std::move(text)) {
        setFont(UiStyle::systemFont(11, QFont::Medium));
        setFixedHeight(int(std::ceil(QFontMetricsF(font()).height())));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString shown() const { return QFontMetricsF(font()).elidedText(text_, Qt::ElideMiddle, width()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(PanelTheme::of(this).fgSecondary());
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter, shown());
    }

private:
    QString text_;
};

// A small turning arc while the waveform is read.
class SmallSpinner final : public QWidget {
public:
    SmallSpinner() {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = 16;
        const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
        painter.setPen(QPen(PanelTheme::of(this).fgSecondary(), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(box.adjusted(1, 1, -1, -1), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

// The "waveform" symbol: nothing to draw for this file.
class WaveformSymbol final : public QWidget {
public:
    WaveformSymbol() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()), QStringLiteral("waveform"), 28,
                           PanelTheme::of(this).fgSecondary());
    }
};

} // namespace

StickerAudioView::StickerAudioView(const StickerAudioPayload& payload, StickerSessionController& session,
                                   StickerContentCallbacks callbacks, StickerContentContext context,
                                   QWidget* parent)
    : StickerContentView(StickerPayload::Kind::audio, session, callbacks, false, parent), path_(payload.path),
      title_(QFileInfo(payload.path).fileName()) {
    card_ = new AudioCard();
    auto* rows = new QVBoxLayout(card_);
    rows->setContentsMargins(int(cardInset), int(cardInset), int(cardInset), int(cardInset));
    rows->setSpacing(int(cardSpacing));
    name_ = new MiddleElidedLine(title_);
    name_->setObjectName(QStringLiteral("audioTitle"));
    rows->addWidget(name_);
    shapes_ = new QStackedWidget();
    shapes_->setAttribute(Qt::WA_TransparentForMouseEvents);
    shapes_->addWidget(new SmallSpinner());
    bars_ = new WaveformView({}, std::nullopt, 2, 1);
    bars_->setAttribute(Qt::WA_TransparentForMouseEvents);
    shapes_->addWidget(bars_);
    shapes_->addWidget(new WaveformSymbol());
    rows->addWidget(shapes_, 1);

    // The player first, paused, so that the transport shows at once; then the waveform.
    playback_ = new MediaPlayback(payload.path, false, false, false, false, this);
    transport_ = new PlaybackTransportBar(playback_, sliderWidth, false, {});
    rows->addWidget(transport_, 0, Qt::AlignHCenter);
    setContentWidget(card_);

    StickerCardInteractionOverlay overlay =
        fileCardOverlay(payload.path, session, callbacks, context.screens);
    overlay.reservedBottom = StickerAudioMetrics::transportStripHeight;
    layer_ = overlay.makeView(this);
    layer_->setGeometry(rect());
    layer_->raise();
    layer_->show();

    connect(&watcher_, &QFutureWatcherBase::finished, this, &StickerAudioView::waveformFinished);
    watcher_.setFuture(AudioWaveformLoader::waveform(payload.path));
}

StickerAudioView::~StickerAudioView() {
    // Closing the sticker stops the sound; the transport bar goes before its player.
    playback_->pause();
    delete transport_;
    transport_ = nullptr;
    // The read is not needed any more.
    watcher_.disconnect(this);
    watcher_.cancel();
}

void StickerAudioView::waveformFinished() {
    const QFuture<std::optional<QList<float>>> future = watcher_.future();
    // A failing reader leaves no waveform, as does a file without audio.
    try {
        if (future.resultCount() > 0)
            waveform_ = future.result();
    } catch (const std::exception&) {
        waveform_.reset();
    }
    waveformLoaded_ = true;
    if (waveform_ && !waveform_->isEmpty()) {
        bars_->setSamples(*waveform_);
        shapes_->setCurrentWidget(bars_);
    } else {
        shapes_->setCurrentIndex(2);
    }
}

StickerAudioView::Shape StickerAudioView::shape() const {
    if (waveform_ && !waveform_->isEmpty())
        return Shape::bars;
    return waveformLoaded_ ? Shape::symbol : Shape::loading;
}

QString StickerAudioView::shownTitle() const {
    return static_cast<MiddleElidedLine*>(name_)->shown();
}

void StickerAudioView::resizeEvent(QResizeEvent* event) {
    StickerContentView::resizeEvent(event);
    layer_->setGeometry(rect());
}
