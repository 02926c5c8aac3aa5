#include "capture/card/CaptureCardView.h"

#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "preview/AudioPreviewPlayer.h"
#include "preview/WaveformView.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/ui/CaptureFileDrag.h"
#include "shared/ui/CaptureGlyphButton.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace {
double pointerX() {
    return Platform::screens().pointerLocation().x();
}
double uptime() {
    return Platform::scheduler().now();
}
} // namespace

CaptureCardView::CaptureCardView(CaptureCardItem item, CaptureCardCorner corner, Callbacks callbacks,
                                 AudioPreviewPlayer* player, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), corner_(corner), callbacks_(std::move(callbacks)),
      player_(player), hoverFade_(new EasedValue(this, 0, hoverSeconds, QEasingCurve::OutQuad)),
      drag_(new CaptureFileDragCoordinator(this)) {
    setFixedSize(CaptureCardMetrics::size.toSize());
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setToolTip(item_.title);
    drag_->setView(this);
    drag_->onSessionBegan = [this] {
        isBeingDragged_ = true;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setVisible(false);
        update();
        if (parentWidget())
            parentWidget()->update();
    };
    drag_->onSessionEnded = [this](bool accepted) {
        isBeingDragged_ = false;
        resetDragState();
        buildButtons();
        update();
        if (parentWidget())
            parentWidget()->update();
        // A drop nobody took shows the card again in place.
        if (accepted && callbacks_.onDismiss)
            callbacks_.onDismiss();
    };
    if (item_.kind == CaptureCardItem::Kind::audio && item_.fileURL && player_)
        connect(player_, &AudioPreviewPlayer::playingURLChanged, this, [this] {
            // The change may come from a click on the play button itself: rebuild after it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    buildButtons();
                    update();
                },
                Qt::QueuedConnection);
        });
    buildButtons();
}

CaptureCardView::~CaptureCardView() = default;

bool CaptureCardView::isPreviewing() const {
    return item_.kind == CaptureCardItem::Kind::audio && item_.fileURL && player_ &&
           player_->isPlaying(*item_.fileURL);
}

void CaptureCardView::buildButtons() {
    qDeleteAll(actionButtons_);
    actionButtons_.clear();
    delete closeButton_;
    closeButton_ = nullptr;

    const double side = CaptureCardMetrics::actionButtonSide;
    auto add = [this, side](const QString& symbol, const QString& helpKey, double rotation,
                            std::function<void()> action) {
        actionButtons_.append(
            new CaptureGlyphButton(symbol, L(helpKey), side, rotation, std::move(action), this));
    };
    if (item_.kind == CaptureCardItem::Kind::audio && item_.fileURL) {
        const bool playing = isPreviewing();
        add(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
            playing ? QStringLiteral("audio.hud.pause") : QStringLiteral("library.action.play"), 0,
            [this] { toggleAudio(); });
    }
    if (item_.onCopy)
        add(QStringLiteral("doc.on.doc"), QStringLiteral("card.action.copy"), 0, item_.onCopy);
    if (item_.onCopyText)
        add(QStringLiteral("text.viewfinder"), QStringLiteral("card.action.copyText"), 0, item_.onCopyText);
    if (item_.onTranslate)
        add(QStringLiteral("translate"), QStringLiteral("card.action.translate"), 0, item_.onTranslate);
    if (item_.onEdit)
        add(QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("card.action.edit"), 0, item_.onEdit);
    if (item_.onPin)
        add(QStringLiteral("pin"), QStringLiteral("card.action.pin"), 45, item_.onPin);
    if (item_.onReveal)
        add(QStringLiteral("folder"), QStringLiteral("card.action.reveal"), 0, item_.onReveal);
    if (item_.onDelete)
        add(QStringLiteral("trash"), QStringLiteral("card.action.delete"), 0, item_.onDelete);

    // One row, centred, 9 points above the bottom edge; a row wider than the card is
    // cut by the card's rounded edge.
    const QSizeF card = CaptureCardMetrics::size;
    const double rowWidth = CaptureCardMetrics::actionRowWidth(static_cast<int>(actionButtons_.size()));
    double x = (card.width() - rowWidth) / 2;
    const double y = card.height() - CaptureCardMetrics::actionRowBottomInset - side;
    for (CaptureGlyphButton* button : actionButtons_) {
        button->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        x += side + CaptureCardMetrics::actionRowSpacing;
    }
    QPointer<CaptureCardView> self(this);
    closeButton_ = new CaptureGlyphButton(
        QStringLiteral("xmark"), L(QStringLiteral("card.action.dismiss")), closeButtonSide, 0,
        [self] {
            if (self && self->callbacks_.onDismiss)
                self->callbacks_.onDismiss();
        },
        this);
    closeButton_->move(static_cast<int>(card.width() - closeButtonInset - closeButtonSide),
                       static_cast<int>(closeButtonInset));
    const bool shown = hovered_ && !isBeingDragged_;
    for (CaptureGlyphButton* button : actionButtons_)
        button->setVisible(shown);
    closeButton_->setVisible(shown);
}

void CaptureCardView::setHovered(bool hovered) {
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    hoverFade_->animateTo(hovered ? 1 : 0);
    const bool shown = hovered_ && !isBeingDragged_;
    for (CaptureGlyphButton* button : actionButtons_)
        button->setVisible(shown);
    closeButton_->setVisible(shown);
    update();
    reportHover();
}

void CaptureCardView::reportHover() {
    if (callbacks_.onHoverChange)
        callbacks_.onHoverChange(hovered_ || isPreviewing());
}

void CaptureCardView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void CaptureCardView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void CaptureCardView::toggleAudio() {
    if (!item_.fileURL || !player_)
        return;
    QPointer<CaptureCardView> self(this);
    player_->toggle(*item_.fileURL);
    if (self)
        reportHover();
}

void CaptureCardView::tap() {
    if (item_.kind == CaptureCardItem::Kind::audio) {
        toggleAudio();
        return;
    }
    if (item_.onOpen) {
        const auto open = item_.onOpen;
        open();
    }
}

void CaptureCardView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressGlobal_ = event->globalPosition();
    gestureStarted_ = false;
    event->accept();
}

void CaptureCardView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressGlobal_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF translation = event->globalPosition() - *pressGlobal_;
    if (!gestureStarted_) {
        if (std::hypot(translation.x(), translation.y()) < CaptureCardDrag::minimumDistance)
            return;
        gestureStarted_ = true;
    }
    gestureChanged(translation, event);
}

void CaptureCardView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressGlobal_)
        return;
    const bool dragged = gestureStarted_;
    if (dragged) {
        gestureEnded();
        return;
    }
    pressGlobal_.reset();
    if (rect().contains(event->position().toPoint()))
        tap();
}

void CaptureCardView::gestureChanged(const QPointF& translation, const QMouseEvent* event) {
    if (!dragMode_)
        dragMode_ = CaptureCardDrag::mode(QSizeF(translation.x(), translation.y()), corner_);
    if (swipeCancelled_)
        return;
    if (*dragMode_ == CaptureCardDragMode::file) {
        beginFileDrag(event);
        return;
    }
    watchForEscape();
    const double travel = swipeAnchorX_ ? pointerX() - *swipeAnchorX_ : 0;
    if (CaptureCardDrag::revertsToFileDrag(travel, corner_)) {
        if (callbacks_.onSwipe)
            callbacks_.onSwipe(0);
        // A session that ran has already reset the gesture; one that could not start
        // leaves the swipe to try again at the next move.
        beginFileDrag(event);
        return;
    }
    const double offset = swipeOffset();
    if (callbacks_.onSwipe)
        callbacks_.onSwipe(offset);
}

void CaptureCardView::gestureEnded() {
    if (!swipeCancelled_) {
        if (dragMode_ == CaptureCardDragMode::dismiss) {
            const double velocity = releaseVelocity();
            const double offset = swipeOffset();
            QPointer<CaptureCardView> self(this);
            if (callbacks_.onSwipeEnd)
                callbacks_.onSwipeEnd(offset, velocity);
            if (!self)
                return;
        } else {
            drag_->end();
        }
    }
    resetDragState();
}

double CaptureCardView::swipeOffset() {
    const double x = pointerX();
    if (!swipeAnchorX_) {
        swipeAnchorX_ = x;
        swipeSample_ = std::make_pair(x, uptime());
        return 0;
    }
    const double now = uptime();
    if (!swipeSample_) {
        swipeSample_ = std::make_pair(x, now);
    } else {
        const double dt = now - swipeSample_->second;
        if (dt > minimumSampleInterval) {
            const double v = (x - swipeSample_->first) / dt;
            swipeVelocity_ = 0.4 * v + 0.6 * swipeVelocity_;
            swipeSample_ = std::make_pair(x, now);
        }
    }
    return CaptureCardDrag::railOffset(x - *swipeAnchorX_, corner_);
}

double CaptureCardView::releaseVelocity() const {
    if (!swipeSample_)
        return 0;
    return CaptureCardDrag::releaseVelocity(swipeVelocity_, uptime() - swipeSample_->second);
}

void CaptureCardView::resetDragState() {
    escapeWatcher_.stop();
    swipeCancelled_ = false;
    dragMode_.reset();
    swipeAnchorX_.reset();
    swipeSample_.reset();
    swipeVelocity_ = 0;
    pressGlobal_.reset();
    gestureStarted_ = false;
}

bool CaptureCardView::beginFileDrag(const QMouseEvent* event) {
    QList<QUrl> urls;
    if (item_.fileURL)
        urls.append(*item_.fileURL);
    std::optional<QImage> image;
    if (!item_.image.isNull())
        image = CaptureDragSupport::cardDragImage(item_.image, CaptureCardMetrics::size,
                                                  CaptureCardMetrics::cornerRadius, devicePixelRatioF());
    return drag_->begin(urls, image, true, event);
}

void CaptureCardView::watchForEscape() {
    QPointer<CaptureCardView> self(this);
    escapeWatcher_.start([self] {
        if (!self || self->swipeCancelled_)
            return;
        self->swipeCancelled_ = true;
        self->escapeWatcher_.stop();
        if (self->callbacks_.onSwipeCancel)
            self->callbacks_.onSwipeCancel();
    });
}

void CaptureCardView::paintImageFace(QPainter& painter) {
    const QSizeF card = CaptureCardMetrics::size;
    const double ratio = devicePixelRatioF();
    if (item_.image.isNull())
        return;
    // The picture fills the card, aspect kept, overflow cut; scaled once per pixel ratio.
    if (face_.isNull() || face_.devicePixelRatio() != ratio) {
        const QSize pixels = (card * ratio).toSize();
        QImage scaled = item_.image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect crop((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
                         pixels.width(), pixels.height());
        face_ = scaled.copy(crop);
        face_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(QRectF(QPointF(0, 0), card), face_);
}

void CaptureCardView::paintAudioFace(QPainter& painter) {
    const PanelTheme theme = PanelTheme::of(this);
    const QSizeF card = CaptureCardMetrics::size;
    const QColor secondary = theme.fgSecondary();
    const QFont font = [] {
        QFont f = UiStyle::systemFont(13, QFont::Medium);
        f.setStyleHint(QFont::Monospace);
        return f;
    }();
    const QFontMetricsF metrics(font);
    const double glyphHeight = item_.waveform.isEmpty() ? 22 : 40;
    const double spacing = 8;
    const double total = glyphHeight + spacing + metrics.height();
    const double top = (card.height() - total) / 2;
    if (item_.waveform.isEmpty()) {
        SymbolIcons::paint(painter, QRectF((card.width() - 22) / 2, top, 22, 22),
                           QStringLiteral("waveform.slash"), 22, secondary);
    } else {
        const QRectF area(18, top, card.width() - 36, 40);
        painter.save();
        painter.translate(area.topLeft());
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.accent());
        for (const QRectF& bar : WaveformView::barRects(item_.waveform, area.size(), 2, 1))
            painter.drawRoundedRect(bar, 1, 1);
        painter.restore();
    }
    painter.setFont(font);
    painter.setPen(secondary);
    painter.drawText(QRectF(0, top + glyphHeight + spacing, card.width(), metrics.height()), Qt::AlignCenter,
                     RecordingDestination::durationString(item_.duration));
}

void CaptureCardView::paintEvent(QPaintEvent*) {
    // While a file drag runs only the drag image is seen.
    if (isBeingDragged_)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const PanelTheme theme = PanelTheme::of(this);
    const QRectF card(QPointF(0, 0), CaptureCardMetrics::size);
    const double radius = CaptureCardMetrics::cornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);

    painter.save();
    painter.setClipPath(shape);
    // The heads-up backdrop: translucent under a compositing manager, opaque otherwise.
    QColor backdrop = theme.isDark ? QColor(30, 30, 32) : QColor(238, 238, 240);
    if (FloatingPanel::translucencyAvailable())
        backdrop.setAlphaF(0.88f);
    painter.fillRect(card, backdrop);
    if (item_.kind == CaptureCardItem::Kind::audio)
        paintAudioFace(painter);
    else
        paintImageFace(painter);
    const double hover = hoverFade_->value();
    if (item_.kind == CaptureCardItem::Kind::video && hover < 1) {
        painter.save();
        painter.setOpacity(1 - hover);
        const QRectF badge(card.center() - QPointF(15, 15), QSizeF(30, 30));
        painter.setPen(Qt::NoPen);
        painter.setBrush(UiStyle::withOpacity(Qt::black, 0.45));
        painter.drawEllipse(badge.adjusted(3, 3, -3, -3));
        SymbolIcons::paint(painter, badge, QStringLiteral("play.circle.fill"), 30, Qt::white);
        painter.restore();
    }
    if (hover > 0)
        painter.fillRect(card, UiStyle::withOpacity(Qt::black, 0.45 * hover));
    painter.restore();

    painter.setPen(QPen(theme.stroke(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}
