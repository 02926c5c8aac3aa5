#pragma once
// The floating translation cards of translated regions and of reopened history entries.
// The coordinator and the history page reach the one controller the app owns; tests
// give a fake.
#include "core/translation/TranslationLanguagePair.h"
#include "stickers/model/StickerPayload.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class RegionTranslating {
public:
    // What a card's copy and pin buttons do.
    struct Actions {
        std::function<void(const QString&)> copyText;
        std::function<void(const StickerPayload&, std::optional<QRectF>)> pin;
    };

    virtual ~RegionTranslating() = default;
    // Closes every card that is not kept on screen.
    virtual void dismissTransient() = 0;
    // Closes every card, kept or not.
    virtual void dismissAll() = 0;
    // Whether a card that is not kept is open.
    virtual bool isPresenting() const = 0;
    // Opens a card beside the rectangle (global screen coordinates) that recognises and
    // translates the image; cards not kept on screen close first.
    virtual void present(const QImage& image, const QRectF& screenRect, const Actions& actions) = 0;
    // Opens a kept card at the pointer that shows a stored translation as it is; false,
    // opening nothing, without host actions.
    virtual bool present(const QString& source, const QString& translation,
                         const TranslationLanguagePair& pair, const QString& engine) = 0;

    // The actions of cards the controller opens by itself; none without a host.
    std::function<std::optional<Actions>()> hostActions;
};
