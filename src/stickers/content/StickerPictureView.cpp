#include "stickers/content/StickerPictureView.h"

#include "preview/MediaPlayback.h"
#include "shared/localization/Localization.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerSessionController.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// What lies over the picture and takes no pointer input: the paused video's glyph and the
// Live Text frame.
class Decorations final : public QWidget {
public:
    explicit Decorations(const StickerPictureView& view)
        : QWidget(const_cast<StickerPictureView*>(&view)), view_(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        if (view_.showsPausedGlyph()) {
            const double side = StickerPictureView::pausedGlyphSide;
            const QRectF disc(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
            FloatingPanel::paintShadow(painter, disc, side / 2, 8, QPointF(), 0.25);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, qRound(0.38 * 255)));
            painter.drawEllipse(disc);
            // Moved right a little so that the triangle looks centred.
            SymbolIcons::paint(painter, disc.translated(2, 0), QStringLiteral("play.fill"), 24,
                               QColor(255, 255, 255, qRound(0.92 * 255)), true);
        }
        if (view_.showsTextSelectionFrame()) {
            const QColor accent = UiStyle::accentColor(this);
            const double radius = StickerAppearance::cornerRadius;
            const QRectF frame = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setPen(Qt::NoPen);
            painter.setBrush(UiStyle::withOpacity(accent, 0.08));
            painter.drawRoundedRect(frame, radius, radius);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(UiStyle::withOpacity(accent, 0.9), 1));
            painter.drawRoundedRect(frame, radius, radius);
        }
    }

private:
    const StickerPictureView& view_;
};

} // namespace

StickerPictureView::StickerPictureView(const QImage& image, MediaPlayback* videoPlayback, bool showsShadow,
                                       StickerSessionController& session, const Screens& screens,
                                       StickerContentCallbacks callbacks, QWidget* parent)
    : StickerContentView(StickerPayload::Kind::image, session, std::move(callbacks), false, parent),
      videoPlayback_(videoPlayback) {
    setToolTip(L(QStringLiteral("sticker.hint.image1")) + L(QStringLiteral("sticker.hint.image2")) +
               L(QStringLiteral("sticker.hint.imageClose")));
    host_ = new StickerPictureCanvas(image, videoPlayback, showsShadow, session, screens, this);
    setContentWidget(host_);
    setMouseTracking(true);
    decorations_ = new Decorations(*this);
    decorations_->setGeometry(rect());
    decorations_->raise();

    StickerSessionController* state = &session;
    host_->onScroll = [state](double delta, bool precise, const QPointF& location) {
        state->applyScroll(delta, precise, location);
    };
    host_->onPan = [state](const QPointF& delta) { state->dragViewport(delta); };
    host_->onResizeEdge = [state](const QRectF& startFrame, StickerResizeEdge edge, const QPointF& start,
                                  const QPointF& current) {
        state->resizeFromEdge(startFrame, edge, start, current);
    };
    host_->onDragStarted = [state] { state->dismissZoomReadout(); };
    host_->onDoubleClick = [this] {
        if (this->callbacks().onClose)
            this->callbacks().onClose();
    };
    host_->onHoverChanged = [this](bool inside) {
        if (this->callbacks().onHoverChanged)
            this->callbacks().onHoverChanged(inside);
    };
    host_->onPointerMoved = [this](double closeness) {
        if (this->callbacks().onPointerMovedChromeAlpha)
            this->callbacks().onPointerMovedChromeAlpha(closeness);
    };
    host_->onRightClick = [this](const QPoint& globalPosition) {
        if (this->callbacks().onRightClick)
            this->callbacks().onRightClick(globalPosition);
    };
    if (videoPlayback) {
        const QPointer<MediaPlayback> playback(videoPlayback);
        host_->onToggleVideoPlayback = [playback] {
            if (!playback)
                return;
            if (playback->isPlaying())
                playback->pause();
            else
                playback->play();
        };
        connect(videoPlayback, &MediaPlayback::changed, decorations_, qOverload<>(&QWidget::update));
    }
    host_->onLiveTextHighlightDismissed = [state] {
        if (state->isSelectingImageText())
            state->finishImageTextSelection();
    };

    connect(&session, &StickerSessionController::rotationQuarterTurnsChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::flipHorizontalChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::flipVerticalChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::viewportUnitRectChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::isSelectingImageTextChanged, this, [this] { sync(); });
    sync();
}

void StickerPictureView::sync() {
    StickerSessionController& state = session();
    host_->setSelectingImageText(state.isSelectingImageText());
    host_->setRotationQuarterTurns(state.rotationQuarterTurns());
    host_->setFlipHorizontal(state.flipHorizontal());
    host_->setFlipVertical(state.flipVertical());
    host_->setViewportUnitRect(state.viewportUnitRect());
    decorations_->update();
}

bool StickerPictureView::showsPausedGlyph() const {
    return videoPlayback_ && !videoPlayback_->isPlaying() && !isContentHidden();
}

bool StickerPictureView::showsTextSelectionFrame() const {
    return session().isSelectingImageText();
}

double StickerPictureView::chromeAlpha(double distanceBelowTop, double viewHeight) {
    return StickerPictureCanvas::topCloseness(distanceBelowTop, viewHeight);
}

void StickerPictureView::applyContentHidden(bool hidden) {
    // The host keeps taking the pointer; only the picture goes, and the outline shows.
    host_->setContentHiddenForTransparentReveal(hidden);
    if (decorations_)
        decorations_->update();
}

void StickerPictureView::resizeEvent(QResizeEvent* event) {
    StickerContentView::resizeEvent(event);
    if (decorations_) {
        decorations_->setGeometry(rect());
        decorations_->raise();
    }
}
