#include "stickers/PinnedImageWindowManager.h"

#include "editor/session/AnnotationEditorController.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "stickers/PinnedImagePanel.h"
#include "stickers/PinnedImageSessionController.h"
#include "stickers/PinnedImageWindowController.h"

#include <QPointer>
#include <algorithm>

namespace {
// Below this opacity a revealed sticker is made opaque again.
constexpr double revealMinimumOpacity = 0.15;
} // namespace

PinnedImageWindowManager::PinnedImageWindowManager(PinnedStickerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

PinnedImageWindowManager::~PinnedImageWindowManager() {
    // Gone without closing: nothing reports back to a manager that is ending.
    const QHash<QUuid, PinnedImageWindowController*> owned = std::exchange(controllers_, {});
    creationOrder_.clear();
    qDeleteAll(owned);
}

std::pair<QUuid, PinnedImageWindowController*>
PinnedImageWindowManager::makeController(const PinnedContentPayload& payload, QWindow* sourceWindow,
                                         std::optional<QRectF> preferredFrame) {
    const QUuid id = QUuid::createUuid();
    const QPointer<PinnedImageWindowManager> self(this);
    PinnedImageWindowController::Callbacks callbacks;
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
    auto* controller = new PinnedImageWindowController(payload, sourceWindow, preferredFrame,
                                                       std::move(callbacks), services_, this);
    controllers_.insert(id, controller);
    creationOrder_.append(id);
    return {id, controller};
}

QUuid PinnedImageWindowManager::pin(const PinnedContentPayload& payload, QWindow* near, bool allowsInitialKey,
                                    std::optional<QRectF> preferredFrame, double cascadeOffset,
                                    std::optional<double> opacity, std::optional<QPointF> topLeft,
                                    std::optional<PinnedStickerRestoreState> restoring, bool startsHidden) {
    const auto [id, controller] = makeController(payload, near, preferredFrame);
    if (opacity)
        controller->session().setOpacity(std::clamp(*opacity, 0.0, 1.0));
    if (restoring)
        controller->session().restore(*restoring);
    controller->show(allowsInitialKey && !startsHidden);
    PinnedImagePanel& panel = controller->panel();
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
        if (const std::optional<PinnedStickerSnapshot> snapshot = controller->snapshot(id))
            onStickerPinned(*snapshot);
    notifyChanged();
    return id;
}

void PinnedImageWindowManager::annotate(const PinnedContentPayload& payload, QWindow* near, bool translating,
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

void PinnedImageWindowManager::stickerDidClose(const QUuid& id) {
    PinnedImageWindowController* controller = controllers_.value(id);
    if (!controller)
        return;
    if (onStickerWillClose)
        if (const std::optional<PinnedStickerSnapshot> snapshot = controller->snapshot(id))
            onStickerWillClose(*snapshot);
    controllers_.remove(id);
    creationOrder_.removeAll(id);
    // The panel is still inside its close handling: the controller goes once that returns.
    controller->deleteLater();
    notifyChanged();
}

QList<PinnedImageWindowController*> PinnedImageWindowManager::inOrder() const {
    QList<PinnedImageWindowController*> ordered;
    for (const QUuid& id : creationOrder_)
        if (PinnedImageWindowController* controller = controllers_.value(id))
            ordered.append(controller);
    return ordered;
}

void PinnedImageWindowManager::notifyChanged() {
    if (onStickersChanged)
        onStickersChanged();
}

PinnedStickerVisibilityState PinnedImageWindowManager::visibilityState() const {
    if (controllers_.isEmpty())
        return PinnedStickerVisibilityState::none;
    for (const PinnedImageWindowController* controller : controllers_)
        if (controller->isVisible())
            return PinnedStickerVisibilityState::someVisible;
    return PinnedStickerVisibilityState::allHidden;
}

int PinnedImageWindowManager::hiddenStickerCount() const {
    return int(std::count_if(
        controllers_.begin(), controllers_.end(),
        [](const PinnedImageWindowController* controller) { return !controller->isVisible(); }));
}

void PinnedImageWindowManager::toggleAllVisibility() {
    switch (visibilityState()) {
    case PinnedStickerVisibilityState::none:
        return;
    case PinnedStickerVisibilityState::someVisible:
        hideAll();
        return;
    case PinnedStickerVisibilityState::allHidden:
        showAll();
        return;
    }
}

void PinnedImageWindowManager::showAll() {
    for (const QPointer<PinnedImageWindowController> controller : inOrder())
        if (controller)
            controller->show(false);
    if (onVisibilityChanged)
        onVisibilityChanged();
}

void PinnedImageWindowManager::hideAll() {
    for (const QPointer<PinnedImageWindowController> controller : inOrder())
        if (controller)
            controller->hide();
    if (onVisibilityChanged)
        onVisibilityChanged();
}

void PinnedImageWindowManager::closeAll() {
    for (const QPointer<PinnedImageWindowController> controller : inOrder())
        if (controller)
            controller->close();
}

void PinnedImageWindowManager::showSticker(const QUuid& id) {
    if (PinnedImageWindowController* controller = controllers_.value(id))
        controller->show(false);
    notifyChanged();
}

void PinnedImageWindowManager::hideSticker(const QUuid& id) {
    if (PinnedImageWindowController* controller = controllers_.value(id))
        controller->hide();
    notifyChanged();
}

void PinnedImageWindowManager::closeSticker(const QUuid& id) {
    if (PinnedImageWindowController* controller = controllers_.value(id))
        controller->close();
}

std::optional<QRectF> PinnedImageWindowManager::revealSticker(const QUuid& id) {
    PinnedImageWindowController* controller = controllers_.value(id);
    if (!controller)
        return std::nullopt;
    if (!controller->isVisible())
        controller->show(false);
    if (controller->session().opacity() < revealMinimumOpacity)
        controller->session().setOpacity(1.0);
    PinnedImagePanel& panel = controller->panel();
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

void PinnedImageWindowManager::setTextIsCode(bool isCode, const QUuid& id) {
    if (PinnedImageWindowController* controller = controllers_.value(id)) {
        PinnedImageSessionController& session = controller->session();
        if (session.isTextSticker() && session.isCodeText() != isCode)
            session.setCodeText(isCode);
    }
    notifyChanged();
}

QList<PinnedStickerSnapshot> PinnedImageWindowManager::snapshots() const {
    QList<PinnedStickerSnapshot> made;
    for (const QUuid& id : creationOrder_)
        if (const PinnedImageWindowController* controller = controllers_.value(id))
            if (std::optional<PinnedStickerSnapshot> snapshot = controller->snapshot(id))
                made.append(*snapshot);
    return made;
}

void PinnedImageWindowManager::setLevelOfAll(int level) {
    for (PinnedImageWindowController* controller : inOrder())
        controller->panel().setLevel(level);
}

void PinnedImageWindowManager::suppressPassiveKeyRestorationForVisiblePinnedWindows() {
    for (PinnedImageWindowController* controller : inOrder())
        if (controller->isVisible())
            controller->panel().suppressPassiveKeyRestoration();
}
