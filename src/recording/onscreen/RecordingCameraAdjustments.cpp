#include "recording/onscreen/RecordingCameraAdjustments.h"

#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "recording/onscreen/RecordingCameraBubbleView.h"
#include "recording/onscreen/RecordingCameraFraming.h"
#include "recording/onscreen/RecordingCameraLayout.h"
#include "shared/settings/SettingsStore.h"

#include <QAction>
#include <QMenu>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

bool menuOpen = false;

constexpr double cornerAnimationSeconds = 0.15;
// Points between the rectangle a menu opens by and the menu.
constexpr double menuGap = 4;
// Zoom added per unit of pinch magnification.
constexpr double pinchZoomFactor = 1.5;

QPointF originOf(const QRectF& frame) {
    return {frame.x(), frame.y()};
}

// A title shows an ampersand only when doubled; a single one would mark a mnemonic.
QString menuText(QString title) {
    return title.replace(u'&', QStringLiteral("&&"));
}

} // namespace

RecordingCameraAdjustments::RecordingCameraAdjustments(RecordingCameraBubbleHost& host,
                                                       RecordingCameraPreferences preferences,
                                                       Services services)
    : host_(host), preferences_(preferences), services_(services),
      menuRunner_([](QMenu& menu, const QPoint& at) { menu.exec(at); }) {}

RecordingCameraAdjustments::~RecordingCameraAdjustments() {
    *alive_ = false;
    if (cornerAnimation_)
        cornerAnimation_->stop();
}

bool RecordingCameraAdjustments::isMenuOpen() {
    return menuOpen;
}

void RecordingCameraAdjustments::connect(RecordingCameraBubbleView& bubble) {
    // The view may outlive this object by a moment (deleted later): every callback checks.
    const std::weak_ptr<bool> alive = alive_;
    auto guarded = [alive, this](auto work) {
        return [alive, this, work](auto... arguments) {
            if (alive.lock() && *alive.lock())
                return work(this, arguments...);
            return decltype(work(this, arguments...))();
        };
    };
    bubble.onDragBegan = guarded([](RecordingCameraAdjustments* self) { self->dragBegan(); });
    bubble.onDrag = guarded([](RecordingCameraAdjustments* self, QSizeF movement) { self->drag(movement); });
    bubble.onDragEnded = guarded([](RecordingCameraAdjustments* self) { self->dragEnded(); });
    bubble.onPan = guarded([](RecordingCameraAdjustments* self, QSizeF movement) { self->panBy(movement); });
    bubble.onScrollSize =
        guarded([](RecordingCameraAdjustments* self, double delta) { self->adjustSize(delta); });
    bubble.onScrollZoom =
        guarded([](RecordingCameraAdjustments* self, double delta) { self->adjustZoom(delta); });
    bubble.canPan = guarded([](RecordingCameraAdjustments* self) { return self->canPan(); });
    bubble.onMagnify =
        guarded([](RecordingCameraAdjustments* self, double magnification, Qt::KeyboardModifiers modifiers) {
            return self->magnify(magnification, modifiers);
        });
    bubble.onMenu = guarded([](RecordingCameraAdjustments* self) { self->presentMenu(std::nullopt); });
}

void RecordingCameraAdjustments::dragBegan() {
    RecordingCameraBubblePanel* panel = host_.bubblePanel();
    dragStartOrigin_ = panel ? originOf(panel->frame()) : QPointF(0, 0);
}

void RecordingCameraAdjustments::drag(const QSizeF& movement) {
    RecordingCameraBubblePanel* panel = host_.bubblePanel();
    if (!panel)
        return;
    if (cornerAnimation_)
        cornerAnimation_->stop();
    const QRectF region = host_.bubbleRegion();
    const QSizeF box = panel->frame().size();
    const QPointF proposed = dragStartOrigin_ + QPointF(movement.width(), movement.height());
    const QPointF relative = RecordingCameraLayout::snapped(
        RecordingCameraLayout::relativeForBoxOrigin(proposed, box, region), box, region);
    panel->setFrame(RecordingCameraLayout::frame(relative, box, region));
    preferences_.setPosition(relative);
}

void RecordingCameraAdjustments::dragEnded() {
    RecordingCameraBubblePanel* panel = host_.bubblePanel();
    if (!panel)
        return;
    const QRectF frame = panel->frame();
    preferences_.setPosition(
        RecordingCameraLayout::relativeForBoxOrigin(originOf(frame), frame.size(), host_.bubbleRegion()));
}

void RecordingCameraAdjustments::moveToCorner(RecordingCameraCorner corner) {
    RecordingCameraBubblePanel* panel = host_.bubblePanel();
    if (!panel)
        return;
    const QPointF relative = RecordingCameraCorners::relativePosition(corner);
    preferences_.setPosition(relative);
    const QRectF from = panel->frame();
    const QRectF to = RecordingCameraLayout::frame(relative, from.size(), host_.bubbleRegion());
    if (to == from)
        return;
    if (cornerAnimation_)
        cornerAnimation_->stop();
    auto* animation = new QVariantAnimation(panel);
    animation->setDuration(int(std::lround(cornerAnimationSeconds * 1000)));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    const QPointer<RecordingCameraBubblePanel> target(panel);
    QObject::connect(animation, &QVariantAnimation::valueChanged, panel, [target](const QVariant& value) {
        if (target)
            target->setFrame(value.toRectF());
    });
    cornerAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

double RecordingCameraAdjustments::currentSide() const {
    return host_.bubbleOptions().resolvedSize(host_.bubbleRegion().size());
}

void RecordingCameraAdjustments::adjustSize(double delta) {
    if (!host_.bubblePanel())
        return;
    const RecordingCameraOptions options = host_.bubbleOptions();
    const QRectF region = host_.bubbleRegion();
    const double side = currentSide();
    const std::optional<double> newSide =
        RecordingCameraLayout::clampedSide(side + delta, options.shape, region.size());
    if (!newSide || *newSide == side)
        return;
    AppSettings settings = services_.settings.load();
    settings.recordingCameraSize = qint64(*newSide);
    services_.settings.save(settings);
    RecordingCameraOptions changed = options;
    changed.size = *newSide;
    host_.reconfigureBubble(region, changed, host_.bubbleStage());
}

void RecordingCameraAdjustments::adjustZoom(double delta) {
    if (!host_.bubblePanel())
        return;
    const RecordingCameraOptions options = host_.bubbleOptions();
    const double zoom = std::clamp(options.zoom + delta, 1.0, RecordingCameraOptions::maximumZoom);
    if (!(std::abs(zoom - options.zoom) > 0.0001))
        return;
    RecordingCameraOptions changed = options;
    changed.zoom = zoom;
    if (zoom == 1)
        changed.pan = QPointF(0, 0);
    storeFraming(changed);
    host_.reconfigureBubble(host_.bubbleRegion(), changed, host_.bubbleStage());
}

bool RecordingCameraAdjustments::canPan() const {
    if (!host_.bubblePanel())
        return false;
    const std::optional<QSizeF> source = host_.cameraSourceSize();
    if (!source || source->width() <= 0)
        return false;
    const RecordingCameraOptions options = host_.bubbleOptions();
    const QSizeF freedom = RecordingCameraFraming::freedom(
        *source, RecordingCameraShapes::aspectRatio(options.shape), options.zoom);
    return freedom.width() > 0.5 || freedom.height() > 0.5;
}

void RecordingCameraAdjustments::panBy(const QSizeF& movement) {
    RecordingCameraBubblePanel* panel = host_.bubblePanel();
    const std::optional<QSizeF> source = host_.cameraSourceSize();
    if (!panel || !source || source->width() <= 0)
        return;
    const RecordingCameraOptions options = host_.bubbleOptions();
    const QPointF pan = RecordingCameraFraming::pannedBy(
        movement, options.pan, *source, RecordingCameraShapes::aspectRatio(options.shape), options.zoom,
        panel->bubble().contentFrame().size(), options.mirrored);
    if (pan == options.pan)
        return;
    RecordingCameraOptions changed = options;
    changed.pan = pan;
    storeFraming(changed);
    host_.reconfigureBubble(host_.bubbleRegion(), changed, host_.bubbleStage());
}

bool RecordingCameraAdjustments::magnify(double magnification, Qt::KeyboardModifiers modifiers) {
    RecordingCameraBubblePanel* panel = host_.bubblePanel();
    if (!panel || !panel->isVisible() || magnification == 0)
        return false;
    const QPointF pointer = services_.screens.pointerLocation();
    const QRectF frame = panel->frame();
    const QRectF content = panel->bubble().contentFrame();
    const QRectF over(frame.x() + RecordingCameraBubbleView::contentInset,
                      frame.y() + RecordingCameraBubbleView::contentInset, content.width(), content.height());
    if (!over.contains(pointer))
        return false;
    // A window above the bubble at that point keeps its pinch.
    const QPointF qtPointer = services_.screens.toQt(pointer);
    for (const WindowListEntry& entry : services_.windowServer.windowList()) {
        if (!entry.bounds || !entry.bounds->contains(qtPointer))
            continue;
        if (entry.number != qint64(panel->overlayWindowID()))
            return false;
        break;
    }
    if (modifiers & Qt::AltModifier)
        adjustZoom(magnification * pinchZoomFactor);
    else
        adjustSize(magnification * currentSide());
    return true;
}

void RecordingCameraAdjustments::presentMenu(const std::optional<QRectF>& near) {
    menuOpen = true;
    const RecordingCameraOptions options = host_.bubbleOptions();
    const RecordingCameraCapabilities capabilities(
        host_.bubbleCameras(), RecordingCameraLayout::maximumSide(options.shape, host_.bubbleRegion().size()),
        false);
    const std::unique_ptr<QMenu> menu = this->menu(RecordingCameraMenu::nodes(options, capabilities));

    QPointF location = services_.screens.pointerLocation();
    if (near) {
        const std::optional<ScreenDescription> screen = services_.screens.screenIntersecting(*near);
        const double floor = screen ? screen->visibleFrame.y() : 0;
        const double height = menu->sizeHint().height();
        location = QPointF(near->x(), near->y() - menuGap);
        if (floor > near->y() - menuGap - height)
            location = QPointF(near->x(), near->y() + near->height() + menuGap + height);
    }
    const QPointF at = services_.screens.toQt(location);

    // A copy: a choice may end this object while the menu is up.
    const MenuRunner run = menuRunner_;
    if (const QPointer<RecordingCameraBubblePanel> panel = host_.bubblePanel()) {
        // Menus open at the pop-up level: the armed preview sits above it and would cover them.
        const qint64 level = panel->level();
        panel->setLevel(std::min<qint64>(level, WindowLevels::popUpMenu));
        panel->showInFront();
        run(*menu, at.toPoint());
        if (panel) {
            panel->setLevel(level);
            panel->showInFront();
        }
    } else {
        run(*menu, at.toPoint());
    }
    menuOpen = false;
}

std::unique_ptr<QMenu> RecordingCameraAdjustments::menu(const QList<RecordingCameraMenuNode>& nodes) {
    menuActions_.clear();
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("recordingCameraMenu"));
    // The tree places every separator itself.
    menu->setSeparatorsCollapsible(false);
    append(nodes, *menu);
    return menu;
}

void RecordingCameraAdjustments::append(const QList<RecordingCameraMenuNode>& nodes, QMenu& menu) {
    using Case = RecordingCameraMenuNode::Content::Case;
    for (const RecordingCameraMenuNode& node : nodes) {
        switch (node.content.kind()) {
        case Case::separator:
            menu.addSeparator();
            break;
        case Case::hint: {
            QAction* item = menu.addAction(menuText(node.title));
            item->setEnabled(false);
            break;
        }
        case Case::submenu: {
            auto* submenu = new QMenu(menuText(node.title), &menu);
            submenu->setSeparatorsCollapsible(false);
            append(*node.content.asSubmenu(), *submenu);
            QAction* item = menu.addMenu(submenu);
            item->setEnabled(node.isEnabled);
            break;
        }
        case Case::action: {
            const int tag = int(menuActions_.size()) + 1;
            menuActions_.insert(tag, *node.content.asAction());
            auto* item = new QAction(menuText(node.title), &menu);
            item->setData(tag);
            item->setCheckable(node.isOn);
            item->setChecked(node.isOn);
            item->setEnabled(node.isEnabled);
            const std::weak_ptr<bool> alive = alive_;
            QObject::connect(item, &QAction::triggered, item, [alive, this, tag] {
                if (const auto living = alive.lock(); living && *living)
                    handleMenu(tag);
            });
            menu.addAction(item);
            break;
        }
        }
    }
}

void RecordingCameraAdjustments::handleMenu(int tag) {
    const auto found = menuActions_.constFind(tag);
    if (found == menuActions_.cend())
        return;
    handle(*found);
}

void RecordingCameraAdjustments::storeFraming(const RecordingCameraOptions& options) {
    preferences_.setFramingForDeviceID({options.zoom, options.pan}, options.deviceID);
}

void RecordingCameraAdjustments::handle(const RecordingCameraAction& action) {
    using Case = RecordingCameraAction::Case;
    const RecordingCameraOptions options = host_.bubbleOptions();
    switch (action.kind()) {
    case Case::corner:
        moveToCorner(*action.asCorner());
        return;
    case Case::zoom:
    case Case::resetFraming: {
        const RecordingCameraOptions changed = RecordingCameraMenu::apply(action, options);
        storeFraming(changed);
        host_.reconfigureBubble(host_.bubbleRegion(), changed, host_.bubbleStage());
        return;
    }
    default:
        break;
    }
    RecordingCameraOptions changed = RecordingCameraMenu::apply(action, options);
    if (changed == options)
        return;
    AppSettings settings = services_.settings.load();
    settings.recordingCameraDeviceID = changed.deviceID;
    settings.recordingCameraSize = qint64(changed.size);
    settings.recordingCameraShape = changed.shape;
    settings.recordingCameraMirrored = changed.mirrored;
    settings.recordingCameraBackground = changed.background;
    services_.settings.save(settings);
    preferences_.setBorder(changed.border);
    preferences_.setShadow(changed.shadow);
    preferences_.setCenterStage(changed.centerStage);
    if (changed.deviceID != options.deviceID) {
        // Each camera keeps its own zoom and pan.
        const RecordingCameraPreferences::Framing framing = preferences_.framingForDeviceID(changed.deviceID);
        changed.zoom = framing.zoom;
        changed.pan = framing.pan;
    }
    host_.reconfigureBubble(host_.bubbleRegion(), changed, host_.bubbleStage());
}
