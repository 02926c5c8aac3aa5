// The controller's side of the pointer and key effects: the coordinator it keeps for the
// life of the process, and switching one effect from the keys, the toolbar or a menu.
#include "presentation/PresentationController.h"
#include "presentation/PresentationEffectsCoordinator.h"
#include "shared/presentation/PresentationPreferences.h"

PresentationEffectsCoordinator& PresentationController::effects() {
    if (!effects_) {
        const QPointer<PresentationController> self(this);
        effects_ = std::make_unique<PresentationEffectsCoordinator>(
            PresentationEffectsCoordinator::Services{services_.defaults, services_.screens,
                                                     services_.scheduler, services_.pointers, services_.keys,
                                                     services_.secureInput},
            [self] { return self ? self->orderedSurfaces() : QList<PresentationSurface*>(); });
    }
    return *effects_;
}

void PresentationController::refreshEffects() {
    effects().refresh();
    toolbarModel_.setEffectsOn(effects().anyOn());
}

void PresentationController::toggleEffect(PresentationEffect effect) {
    if (!PresentationEffects::offered().contains(effect))
        return;
    PresentationPreferences::setEffect(effect, !effects().isOn(effect), services_.defaults);
    refreshEffects();
}
