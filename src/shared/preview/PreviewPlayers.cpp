#include "shared/preview/PreviewPlayer.h"

#include "shared/preview/linux/QtPreviewPlayer.h"

namespace {
std::function<std::unique_ptr<PreviewPlayer>()>& factorySlot() {
    static std::function<std::unique_ptr<PreviewPlayer>()> factory;
    return factory;
}
} // namespace

std::unique_ptr<PreviewPlayer> PreviewPlayers::create() {
    if (auto& factory = factorySlot())
        return factory();
    return std::make_unique<QtPreviewPlayer>();
}

void PreviewPlayers::setFactory(std::function<std::unique_ptr<PreviewPlayer>()> factory) {
    factorySlot() = std::move(factory);
}
