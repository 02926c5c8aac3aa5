#pragma once
// The content view of link stickers: a card of the page, not the page itself (no web
// engine runs a copied address): its icon, title, host and address, fetched once by
// StickerLinkPreviewLoader. The card sits in the interactive container: a drag moves the
// sticker, Alt-scroll zooms it, a double click browses, where the text can be selected and
// the address opens in the browser.
#include "stickers/content/StickerBrowsableContentView.h"
#include "stickers/model/StickerPayload.h"

#include <QColor>

class StickerLinkPreviewLoader;
class QLabel;

class StickerLinkView final : public StickerBrowsableContentView {
    Q_OBJECT
public:
    static constexpr double iconSide = 32;

    StickerLinkView(const StickerLinkPayload& payload, StickerSessionController& session,
                    StickerContentCallbacks callbacks, StickerContentContext context,
                    QWidget* parent = nullptr);

    StickerLinkPreviewLoader* loader() const { return loader_; }
    QWidget* card() const { return card_; }
    QString shownTitle() const;
    QString shownHost() const;
    // The address line (a link in rich text).
    QLabel* addressLabel() const { return address_; }

private:
    StickerLinkView(const StickerLinkPayload& payload, StickerSessionController& session,
                    StickerContentCallbacks callbacks, StickerContentContext context, QWidget* card,
                    QWidget* parent);
    void refresh();

    QUrl url_;
    QColor linkColour_ = QColor(0x25, 0x74, 0xE0);
    QWidget* card_;
    QLabel* title_ = nullptr;
    QLabel* host_ = nullptr;
    QLabel* address_ = nullptr;
    QWidget* icon_ = nullptr;
    StickerLinkPreviewLoader* loader_ = nullptr;
};
