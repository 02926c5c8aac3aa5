#include "capture/translate/RegionTranslationController.h"

namespace {

class NoCards final : public RegionTranslationController {
public:
    void dismissTransient() override {}
    void present(const QImage&, const QRectF&, const Actions&) override {}
};

} // namespace

std::unique_ptr<RegionTranslationController> RegionTranslationController::makeWithoutCards() {
    return std::make_unique<NoCards>();
}
