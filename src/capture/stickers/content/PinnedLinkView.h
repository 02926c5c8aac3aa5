#pragma once
// The content view of link stickers. Plain for now (the build has no web engine): the
// page's host and its address in a text view inside the interactive container; browsing
// lets the address be selected and copied.
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/content/PinnedBrowsableContentView.h"

class QTextBrowser;

class PinnedLinkView final : public PinnedBrowsableContentView {
    Q_OBJECT
public:
    PinnedLinkView(const PinnedLinkPayload& payload, PinnedImageSessionController& session,
                   PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                   QWidget* parent = nullptr);

    QTextBrowser* page() const { return page_; }

private:
    QTextBrowser* page_;
};
