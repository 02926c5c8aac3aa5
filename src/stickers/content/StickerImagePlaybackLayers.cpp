#include "stickers/content/StickerImagePlaybackLayers.h"

#include "platform/PanelWindows.h"

#include "platform/ImageAnalyzerEngine.h"
#include "preview/MediaPlayback.h"
#include "recognition/ImageAnalysisOverlayView.h"
#include "recognition/LiveTextImageAnalyzer.h"
#include "stickers/content/StickerAnimatedImageView.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/content/StickerVideoLayerView.h"
#include "stickers/model/StickerImageConversion.h"
#include "stickers/model/StickerImageFrameCount.h"
#include "stickers/session/StickerSessionController.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

StickerImagePlaybackLayers*
StickerImagePlaybackLayers::attach(QWidget* root, StickerSessionController& session, Content content) {
    StickerPictureCanvas* host = firstPictureCanvas(root);
    if (!host)
        return nullptr;
    return new StickerImagePlaybackLayers(*host, session, std::move(content));
}

StickerImagePlaybackLayers* StickerImagePlaybackLayers::find(QWidget* root) {
    StickerPictureCanvas* host = firstPictureCanvas(root);
    return host ? host->findChild<StickerImagePlaybackLayers*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

StickerImagePlaybackLayers::StickerImagePlaybackLayers(StickerPictureCanvas& host,
                                                       StickerSessionController& session, Content content)
    : QObject(&host), host_(host), session_(session), playback_(content.videoPlayback),
      image_(std::move(content.image)) {
    // Made in stacking order, each above the one before: video, animation, Live Text.
    if (playback_) {
        video_ = new StickerVideoLayerView(*playback_, &host_);
        video_->show();
    } else if (StickerImageFrameCount::isMultiFrame(content.encodedImage)) {
        animation_ = new StickerAnimatedImageView(content.encodedImage, &host_);
    }
    if (content.imageAnalyzer && content.imageAnalyzer->isSupported()) {
        overlay_ = new ImageAnalysisOverlayView(&host_);
        overlay_->setObjectName(QStringLiteral("pinnedLiveTextOverlay"));
        overlay_->hide();
        overlay_->installEventFilter(this);
        analyzer_ = new LiveTextImageAnalyzer(content.imageAnalyzer, this);
    }
    layOut();
    host_.installEventFilter(this);
    connect(&session_, &StickerSessionController::isSelectingImageTextChanged, this,
            [this] { updateLiveTextMode(); });
    connect(&session_, &StickerSessionController::rotationQuarterTurnsChanged, this, [this] { refresh(); });
    connect(&session_, &StickerSessionController::flipHorizontalChanged, this, [this] { refresh(); });
    connect(&session_, &StickerSessionController::flipVerticalChanged, this, [this] { refresh(); });
    connect(&session_, &StickerSessionController::viewportUnitRectChanged, this, [this] { refresh(); });
    updateLiveTextMode();
    watchWindow();
}

StickerImagePlaybackLayers::~StickerImagePlaybackLayers() {
    // The view leaves its window: the player hears so before the view goes.
    setWindowVisible(false);
}

bool StickerImagePlaybackLayers::animatesFrames(bool selectingText, bool plainMode, bool animatingTransform) {
    return !selectingText && plainMode && !animatingTransform;
}

void StickerImagePlaybackLayers::layOut() {
    const QRect bounds = host_.rect();
    for (QWidget* layer :
         {static_cast<QWidget*>(video_), static_cast<QWidget*>(animation_), static_cast<QWidget*>(overlay_)})
        if (layer)
            layer->setGeometry(bounds);
    if (overlay_ && liveTextOn_)
        refreshLiveTextAnalysisIfNeeded();
}

void StickerImagePlaybackLayers::scheduleRefresh() {
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // After the paint that asked: the animation's switch never changes mid-paint.
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void StickerImagePlaybackLayers::refresh() {
    if (animation_) {
        const bool plain = !session_.viewportUnitRect() && (session_.rotationQuarterTurns() & 3) == 0 &&
                           !session_.flipHorizontal() && !session_.flipVertical();
        animation_->setAnimating(
            animatesFrames(session_.isSelectingImageText(), plain, session_.isAnimatingTransform()));
    }
    if (overlay_ && liveTextOn_)
        refreshLiveTextAnalysisIfNeeded();
}

void StickerImagePlaybackLayers::updateLiveTextMode() {
    const bool on = session_.isSelectingImageText();
    if (overlay_ && on != liveTextOn_) {
        liveTextOn_ = on;
        if (on) {
            overlay_->show();
            overlay_->raise();
            refreshLiveTextAnalysisIfNeeded();
        } else {
            overlay_->setSelectableItemsHighlighted(false);
            overlay_->hide();
            // Nothing stale stays selectable, and a late result lands nowhere.
            analyzer_->clear(overlay_);
            analysed_.reset();
        }
    }
    refresh();
}

void StickerImagePlaybackLayers::refreshLiveTextAnalysisIfNeeded() {
    if (!overlay_ || !liveTextOn_ || image_.isNull())
        return;
    const int turns = session_.rotationQuarterTurns() & 3;
    const bool flipH = session_.flipHorizontal();
    const bool flipV = session_.flipVertical();
    // The picture as drawn: the words' boxes then lie over the words seen.
    const QImage shown = StickerImageConversion::transformed(image_, turns, flipH, flipV);
    // The whole picture's place in the view, of which the viewport shows a part.
    const QRectF source =
        StickerImageConversion::sourceRect(QSizeF(shown.size()), session_.viewportUnitRect());
    if (source.width() > 0 && source.height() > 0) {
        const double sx = host_.width() / source.width();
        const double sy = host_.height() / source.height();
        overlay_->setImageRect(
            QRectF(-source.x() * sx, -source.y() * sy, shown.width() * sx, shown.height() * sy));
    }
    const auto key = std::make_tuple(image_.cacheKey(), turns, flipH, flipV);
    if (analysed_ == key)
        return;
    analysed_ = key;
    const QPointer<ImageAnalysisOverlayView> overlay(overlay_);
    analyzer_->analyze(shown, overlay_, [overlay] {
        if (overlay)
            overlay->setSelectableItemsHighlighted(true);
    });
}

void StickerImagePlaybackLayers::watchWindow() {
    QWidget* top = host_.window();
    if (top != watchedTopLevel_) {
        if (watchedTopLevel_)
            watchedTopLevel_->removeEventFilter(this);
        watchedTopLevel_ = top;
        if (top != &host_)
            top->installEventFilter(this);
    }
    QWindow* window = top->windowHandle();
    if (window != watchedWindow_) {
        if (watchedWindow_) {
            watchedWindow_->removeEventFilter(this);
            disconnect(watchedWindow_, nullptr, this, nullptr);
        }
        watchedWindow_ = window;
        if (window) {
            window->installEventFilter(this);
            connect(window, &QWindow::visibilityChanged, this, [this] { reportWindowVisibility(); });
        }
    }
    reportWindowVisibility();
}

void StickerImagePlaybackLayers::reportWindowVisibility() {
    // Mapped, not minimised (the window manager's hidden state), exposed and not wholly
    // behind other windows. Under a compositor X reports no covering, so a covered sticker
    // plays on there.
    const QWidget* top = watchedTopLevel_;
    const bool visible = top && top->isVisible() && !top->isMinimized() && watchedWindow_ &&
                         watchedWindow_->visibility() != QWindow::Hidden &&
                         watchedWindow_->visibility() != QWindow::Minimized && watchedWindow_->isExposed() &&
                         !watchedWindow_->property(coveredWindowProperty).toBool();
    setWindowVisible(visible);
}

void StickerImagePlaybackLayers::setWindowVisible(bool visible) {
    if (!playback_)
        return;
    reportedVisible_ = visible;
    playback_->setWindowVisible(visible);
}

bool StickerImagePlaybackLayers::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &host_) {
        switch (event->type()) {
        case QEvent::Resize:
            layOut();
            break;
        case QEvent::Paint:
            scheduleRefresh();
            break;
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::Hide:
            watchWindow();
            break;
        default:
            break;
        }
    } else if (watched == watchedTopLevel_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::WinIdChange:
            watchWindow();
            break;
        default:
            break;
        }
    } else if (watched == watchedWindow_) {
        const bool coverageChanged =
            event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == coveredWindowProperty;
        if (event->type() == QEvent::Expose || coverageChanged)
            QMetaObject::invokeMethod(
                this, [this] { reportWindowVisibility(); }, Qt::QueuedConnection);
    } else if (watched == overlay_ && liveTextOn_) {
        // A click off every word ends the highlight, and with it the mode; a press on a word
        // or a drag selects.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pressed_ = mouse->button() == Qt::LeftButton;
            pressPosition_ = mouse->position();
        } else if (event->type() == QEvent::MouseButtonRelease && pressed_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pressed_ = false;
            const bool click =
                (mouse->position() - pressPosition_).manhattanLength() < QApplication::startDragDistance();
            if (click && overlay_->analysis() && !overlay_->hasActiveTextSelection() &&
                overlay_->selectableItemsHighlighted()) {
                overlay_->setSelectableItemsHighlighted(false);
                // The host's callback ends the mode, as the session's owner set it up.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (host_.onLiveTextHighlightDismissed)
                            host_.onLiveTextHighlightDismissed();
                        else
                            session_.finishImageTextSelection();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
