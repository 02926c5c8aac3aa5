#pragma once
// The floating translation cards of translated regions. Least interface until the cards
// arrive: the stand-in from makeWithoutCards() opens no card.
#include "capture/stickers/PinnedContentPayload.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class RegionTranslationController {
public:
    // What a card's copy and pin buttons do.
    struct Actions {
        std::function<void(const QString&)> copyText;
        std::function<void(const PinnedContentPayload&, std::optional<QRectF>)> pin;
    };

    virtual ~RegionTranslationController() = default;
    // Closes every card that is not kept on screen.
    virtual void dismissTransient() = 0;
    // Opens a card beside the rectangle (global screen coordinates) that recognises and
    // translates the image; cards not kept on screen close first.
    virtual void present(const QImage& image, const QRectF& screenRect, const Actions& actions) = 0;

    // The actions of cards the controller opens by itself; none without a host.
    std::function<std::optional<Actions>()> hostActions;

    // The stand-in the composition root makes until the cards exist.
    static std::unique_ptr<RegionTranslationController> makeWithoutCards();
};
