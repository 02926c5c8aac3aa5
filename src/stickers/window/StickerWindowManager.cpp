#include "stickers/window/StickerWindowManager.h"

#include "editor/session/AnnotationEditorController.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/window/StickerWindowController.h"

#include <QPointer>
#include <algorithm>

namespace {
// Below this opacity a revealed sticker is made opaque again.
constexpr double revealMinimumOpacity = 0.15;
} // namespace

StickerWindowManager::StickerWindowManager(StickerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

StickerWindowManager::~StickerWindowManager() {
    // Gone without closing: nothing reports back to a manager that is ending.
    const QHash<QUuid, StickerWindowController*> owned = std::exchange(controllers_, {});
    creationOrder_.clear();
    qDeleteAll(owned);
}

std::pair<QUuid, StickerWindowController*>
StickerWindowManager::makeController(const StickerPayload& payload, QWindow* sourceWindow,
                                     std::optional<QRectF> preferredFrame) {
    const QUuid id = QUuid::createUuid();
    const QPointer<StickerWindowManager> self(this);
    StickerWindowController::Callbacks callbacks;
    callbacks.onClose = [self, id] {
        if (self)
            self->stickerDidClose(id);
    };
    callbacks.onHideAllRequested = [self] {
        if (self)
            self->hideAll();
    };
    callbacks.onToggleAllVisibilityRequested = [self] {
        if (self)
            self->toggleAllVisibility();
    };
    callbacks.onWillPresentModal = [self] {
        if (self)
            self->setLevelOfAll(PanelLevel::normal);
    };
    callbacks.onDidDismissModal = [self] {
        if (self)
            self->setLevelOfAll(PanelLevel::sticker);
    };
    callbacks.contextMenuExtras = [self, id] {
        return self && self->extraContextMenuItems ? self->extraContextMenuItems(id) : QList<QAction*>();
    };
    // A child, so that one still closing when the manager ends goes with it.
    auto* controller = new StickerWindowController(payload, sourceWindow, preferredFrame,
                                                   std::move(callbacks), services_, this);
    controllers_.insert(id, controller);
    creationOrder_.append(id);
    return {id, controller};
}

QUuid StickerWindowManager::pin(const StickerPayload& payload, QWindow* near, bool allowsInitialFocus,
                                std::optional<QRectF> preferredFrame, double cascadeOffset,
                                std::optional<double> opacity, std::optional<QPointF> topLeft,
                                std::optional<StickerRestoreState> restoring, bool startsHidden) {
    const auto [id, controller] = makeController(payload, near, preferredFrame);
    if (opacity)
        controller->session().setOpacity(std::clamp(*opacity, 0.0, 1.0));
    if (restoring)
        controller->session().restore(*restoring);
    controller->show(allowsInitialFocus && !startsHidden);
    StickerPanel& panel = controller->panel();
    // Right and down on the screen.
    if (cascadeOffset != 0)
        panel.setFrameOrigin(panel.frame().topLeft() + QPointF(cascadeOffset, -cascadeOffset));
    if (topLeft) {
        const QRectF frame = panel.frame();
        panel.setFrameOrigin(QPointF(topLeft->x(), topLeft->y() - frame.height()));
    }
    if (startsHidden)
        controller->hide();
    if (onStickerPinned)
        if (const std::optional<StickerSnapshot> snapshot = controller->snapshot(id))
            onStickerPinned(*snapshot);
    notifyChanged();
    return id;
}

void StickerWindowManager::annotate(const StickerPayload& payload, QWindow* near, bool translating,
                                    std::function<void(const AnnotationResult&)> onResult) {
    // Only a still picture can be edited: anything else ends the edit at once.
    if (!payload.allowsAnnotationEditing()) {
        if (onResult)
            onResult(AnnotationResult::cancelled());
        return;
    }
    const auto [id, controller] = makeController(payload, near, std::nullopt);
    controller->show(true);
    controller->setAnnotateOrigin(std::move(onResult));
    controller->beginEditing();
    if (!controller->isEditing()) {
        // Closing reports the edit cancelled.
        controller->close();
        return;
    }
    if (translating && controller->editController() && !controller->editController()->translateMode())
        controller->editController()->toggleTranslate();
}

void StickerWindowManager::stickerDidClose(const QUuid& id) {
    StickerWindowController* controller = controllers_.value(id);
    if (!controller)
        return;
    if (onStickerWillClose)
        if (const std::optional<StickerSnapshot> snapshot = controller->snapshot(id))
            onStickerWillClose(*snapshot);
    controllers_.remove(id);
    creationOrder_.removeAll(id);
    // The panel is still inside its close handling: the controller goes once that returns.
    controller->deleteLater();
    notifyChanged();
}

QList<StickerWindowController*> StickerWindowManager::inOrder() const {
    QList<StickerWindowController*> ordered;
    for (const QUuid& id : creationOrder_)
        if (StickerWindowController* controller = controllers_.value(id))
            ordered.append(controller);
    return ordered;
}

void StickerWindowManager::notifyChanged() {
    if (onStickersChanged)
        onStickersChanged();
}

StickerVisibilityState StickerWindowManager::visibilityState() const {
    if (controllers_.isEmpty())
        return StickerVisibilityState::none;
    for (const StickerWindowController* controller : controllers_)
        if (controller->isVisible())
            return StickerVisibilityState::someVisible;
    return StickerVisibilityState::allHidden;
}

int StickerWindowManager::hiddenStickerCount() const {
    return int(
        std::count_if(controllers_.begin(), controllers_.end(),
                      [](const StickerWindowController* controller) { return !controller->isVisible(); }));
}

void StickerWindowManager::toggleAllVisibility() {
    switch (visibilityState()) {
    case StickerVisibilityState::none:
        return;
    case StickerVisibilityState::someVisible:
        hideAll();
        return;
    case StickerVisibilityState::allHidden:
        showAll();
        return;
    }
}

void StickerWindowManager::showAll() {
    for (const QPointer<StickerWindowController> controller : inOrder())
        if (controller)
            controller->show(false);
    if (onVisibilityChanged)
        onVisibilityChanged();
}

void StickerWindowManager::hideAll() {
    for (const QPointer<StickerWindowController> controller : inOrder())
        if (controller)
            controller->hide();
    if (onVisibilityChanged)
        onVisibilityChanged();
}

void StickerWindowManager::closeAll() {
    for (const QPointer<StickerWindowController> controller : inOrder())
        if (controller)
            controller->close();
}

void StickerWindowManager::showSticker(const QUuid& id) {
    if (StickerWindowController* controller = controllers_.value(id))
        controller->show(false);
    notifyChanged();
}

void StickerWindowManager::hideSticker(const QUuid& id) {
    if (StickerWindowController* controller = controllers_.value(id))
        controller->hide();
    notifyChanged();
}

void StickerWindowManager::closeSticker(const QUuid& id) {
    if (StickerWindowController* controller = controllers_.value(id))
        controller->close();
}

std::optional<QRectF> StickerWindowManager::revealSticker(const QUuid& id) {
    StickerWindowController* controller = controllers_.value(id);
    if (!controller)
        return std::nullopt;
    if (!controller->isVisible())
        controller->show(false);
    if (controller->session().opacity() < revealMinimumOpacity)
        controller->session().setOpacity(1.0);
    StickerPanel& panel = controller->panel();
    QRectF frame = panel.frame();
    const QList<ScreenDescription> screens = services_.screens.screens();
    const bool onSomeScreen =
        std::any_of(screens.begin(), screens.end(),
                    [&](const ScreenDescription& screen) { return screen.visibleFrame.intersects(frame); });
    if (!onSomeScreen)
        if (const std::optional<ScreenDescription> main = services_.screens.mainScreen()) {
            const QPointF centre = main->visibleFrame.center();
            panel.setFrameOrigin(centre - QPointF(frame.width() / 2, frame.height() / 2));
        }
    panel.showInFront();
    notifyChanged();
    return panel.frame();
}

void StickerWindowManager::setTextIsCode(bool isCode, const QUuid& id) {
    if (StickerWindowController* controller = controllers_.value(id)) {
        StickerSessionController& session = controller->session();
        if (session.isTextSticker() && session.isCodeText() != isCode)
            session.setCodeText(isCode);
    }
    notifyChanged();
}

QList<StickerSnapshot> StickerWindowManager::snapshots() const {
    QList<StickerSnapshot> made;
    for (const QUuid& id : creationOrder_)
        if (const StickerWindowController* controller = controllers_.value(id))
            if (std::optional<StickerSnapshot> snapshot = controller->snapshot(id))
                made.append(*snapshot);
    return made;
}

void StickerWindowManager::setLevelOfAll(int level) {
    for (StickerWindowController* controller : inOrder())
        controller->panel().setLevel(level);
}

void StickerWindowManager::suppressPassiveKeyRestorationForVisiblePinnedWindows() {
    for (StickerWindowController* controller : inOrder())
        if (controller->isVisible())
            controller->panel().suppressPassiveFocusRestoration();
}
