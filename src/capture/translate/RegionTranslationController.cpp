#include "capture/translate/RegionTranslationController.h"

namespace {

class NoCards final : public RegionTranslationController {
public:
    void dismissTransient() override {}
    void present(const QImage&, const QRectF&, const Actions&) override {}
};

} // namespace

RegionTranslationController& RegionTranslationController::shared() {
    static NoCards controller;
    return controller;
}
