// The toolbar of presentation mode: made at each start and wired to the drawing actions,
// kept on the presented screens, and its menus (right click, effects, snapshot).
#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveContextMenu.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "platform/KeyTable.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationToolbar.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationLayout.h"
#include "shared/presentation/PresentationPreferences.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace Prefs = PresentationPreferences;

PresentationToolbar* PresentationController::toolbar() const {
    return toolbar_;
}

std::optional<ScreenDescription> PresentationController::toolbarScreen() const {
    const QList<ScreenDescription> presented = presentedScreens();
    const std::optional<ScreenDescription> pointer = pointerScreen();
    if (pointer && presented.contains(*pointer))
        return pointer;
    if (!presented.isEmpty())
        return presented.first();
    return pointer;
}

void PresentationController::showToolbar() {
    if (toolbar_)
        return;
    const std::optional<ScreenDescription> screen = toolbarScreen();
    if (!screen)
        return;
    auto* toolbar = new PresentationToolbar({services_.screens, services_.windows, services_.focus,
                                             services_.defaults, services_.chrome, services_.tooltip},
                                            this);
    const QPointer<PresentationController> self(this);
    toolbar->allowedScreens = [self, &screens = services_.screens] {
        return self ? self->presentedScreens() : screens.screens();
    };
    toolbar->onRightClick = [self](const QPointF& point) {
        if (self)
            self->presentToolbarMenu(point);
    };
    PreferencesStore& defaults = services_.defaults;
    toolbar->onDockChanged = [&defaults](const std::optional<PresentationToolbar::DockPlace>& dock) {
        Prefs::setToolbarDock(dock, defaults);
    };
    toolbar->onMoved = [self](const QPointF& origin) {
        if (!self || !self->toolbar_)
            return;
        const std::optional<ScreenDescription> host = self->toolbar_->hostScreen();
        if (!host)
            return;
        const QPointF relative = PresentationLayout::toolbarRelativeOrigin(
            origin, self->toolbar_->frame().size(), host->visibleFrame);
        Prefs::setToolbarRelativeOrigin(
            QPointF(std::clamp(relative.x(), 0.0, 1.0), std::clamp(relative.y(), 0.0, 1.0)),
            self->services_.defaults);
    };

    PresentationToolbar::Actions actions;
    actions.selectTool = [self](LiveAnnotationTool tool) {
        if (self)
            self->selectTool(tool);
    };
    actions.selectColor = [self](const RGBAColor& color) {
        if (self)
            self->selectColor(color);
    };
    auto call = [self](void (PresentationController::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    actions.toggleMode = call(&PresentationController::toggleAnnotate);
    actions.undo = call(&PresentationController::undo);
    actions.clear = call(&PresentationController::clearAll);
    actions.cycleBackdrop = call(&PresentationController::cycleBackdrop);
    actions.toggleMagnifier = call(&PresentationController::toggleMagnifier);
    actions.close = call(&PresentationController::stop);
    actions.presentEffectsMenu = [self](std::optional<QRectF> anchor) {
        if (self)
            self->presentEffectsMenu(anchor);
    };
    actions.presentSnapshotMenu = [self](std::optional<QRectF> anchor) {
        if (self)
            self->presentSnapshotMenu(anchor);
    };
    toolbar->show(toolbarModel_, std::move(actions), *screen, Prefs::toolbarDock(services_.defaults));
    toolbar_ = toolbar;
}

void PresentationController::closeToolbar() {
    if (!toolbar_)
        return;
    PresentationToolbar* toolbar = toolbar_;
    toolbar_ = nullptr;
    retire(toolbar->close());
    // Its button's click may still be on the stack.
    toolbar->deleteLater();
}

void PresentationController::keepToolbarOnPresentedScreens() {
    if (!toolbar_)
        return;
    const std::optional<ScreenDescription> host = toolbar_->hostScreen();
    const QList<ScreenDescription> presented = presentedScreens();
    if (!host || presented.isEmpty())
        return;
    for (const ScreenDescription& screen : presented)
        if (screen.displayID == host->displayID)
            return;
    toolbar_->moveTo(presented.first());
}

void PresentationController::refitToolbar() {
    if (!toolbar_ || !toolbar_->panel())
        return;
    std::optional<ScreenDescription> screen = toolbar_->hostScreen();
    if (!screen)
        screen = services_.screens.mainScreen();
    if (!screen)
        return;
    if (toolbar_->dock()) {
        toolbar_->moveTo(*screen);
        return;
    }
    const QRectF frame = toolbar_->frame();
    toolbar_->setOrigin(PresentationLayout::clampedToolbarOrigin(QPointF(frame.x(), frame.y()), frame.size(),
                                                                 screen->visibleFrame));
}

// MARK: Menus

LiveContextMenuEnvironment PresentationController::menuEnvironment() const {
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::allCases();
    environment.backdrop = toolbarModel_.backdrop();
    environment.offersBackdrop = true;
    for (const PresentationEffect effect : PresentationEffects::offered()) {
        const int tag = static_cast<int>(effect);
        environment.effects.append({tag, PresentationEffects::title(effect),
                                    Prefs::effect(effect, services_.defaults),
                                    LiveContextMenuEffectRow::digitKey(tag)});
    }
    environment.magnifier = magnifier_ != nullptr;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    environment.offersToolbarReset = true;
    environment.scope = Prefs::scope(services_.defaults);
    environment.offersSnapshot = true;
    return environment;
}

void PresentationController::presentToolbarMenu(const QPointF& point) {
    if (!isActive_)
        return;
    const LiveContextMenuContext context(LiveContextMenuContext::Target::toolbar(), toolbarModel_.tool(),
                                         toolbarModel_.color(), std::nullopt, toolbarModel_.hasInk(),
                                         toolbarModel_.hasInk(), false, menuEnvironment());
    const QPointer<PresentationController> self(this);
    toolbarMenuPresenter_ =
        std::make_unique<LiveContextMenuPresenter>([self](const LiveContextMenuAction& action) {
            if (!self)
                return;
            if (action.kind() == LiveContextMenuAction::Case::toggleScope) {
                self->toggleScope();
                return;
            }
            // Ink actions go to the canvas under the pointer, which hands the host's back here.
            if (LiveAnnotationCanvasView* canvas = self->canvasWithPointer())
                canvas->perform(action);
        });
    const std::unique_ptr<QMenu> menu = toolbarMenuPresenter_->menu(LiveContextMenu::nodes(context));
    menu->exec(services_.screens.toQt(point).toPoint());
    if (self)
        toolbarMenuPresenter_.reset();
}

void PresentationController::presentEffectsMenu(std::optional<QRectF> anchor) {
    QMenu menu;
    const QPointer<PresentationController> self(this);
    for (const PresentationEffect effect : PresentationEffects::offered()) {
        const int tag = static_cast<int>(effect);
        // Its digit typed while drawing switches it too: shown, not bound, as the menus do.
        QAction* item = menu.addAction(PresentationEffects::title(effect) + u'\t' + QString::number(tag + 1));
        item->setCheckable(true);
        item->setChecked(Prefs::effect(effect, services_.defaults));
        item->setData(tag);
        QObject::connect(item, &QAction::triggered, this, [self, tag] {
            if (!self)
                return;
            for (const PresentationEffect offered : PresentationEffects::offered())
                if (static_cast<int>(offered) == tag) {
                    self->toggleEffect(offered);
                    return;
                }
        });
    }
    popUp(menu, anchor);
}

QPointF PresentationController::menuOrigin(const QRectF& anchor, double menuHeight,
                                           const QList<ScreenDescription>& screens) {
    constexpr double gap = 4;
    const QRectF a = anchor.normalized();
    const double lowest = a.y() - gap - menuHeight;
    bool fitsBelow = lowest >= 0;
    for (const ScreenDescription& screen : screens)
        if (screen.frame.normalized().intersects(a)) {
            fitsBelow = lowest >= screen.visibleFrame.normalized().y();
            break;
        }
    return fitsBelow ? QPointF(a.x(), a.y() - gap) : QPointF(a.x(), a.y() + a.height() + gap + menuHeight);
}

void PresentationController::popUp(QMenu& menu, std::optional<QRectF> anchor) {
    QPoint at;
    if (!anchor) {
        at = services_.screens.toQt(services_.screens.pointerLocation()).toPoint();
    } else {
        const QPointF topLeft = menuOrigin(*anchor, menu.sizeHint().height(), services_.screens.screens());
        at = services_.screens.toQt(topLeft).toPoint();
    }
    menu.exec(at);
}
