#pragma once
// A content view whose live view (a PDF, a page, a document) sits in an interactive
// container: the container reports the pointer, moves and resizes the sticker, zooms it on
// Alt-scroll, and enters browse mode on a double click; browse mode and the reveal follow
// the session both ways.
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerContentView.h"

class StickerBrowseContainer;

class StickerBrowsableContentView : public StickerContentView {
    Q_OBJECT
public:
    ~StickerBrowsableContentView() override;

    StickerBrowseContainer* container() const { return container_; }

protected:
    // Wraps the live view in the container.
    StickerBrowsableContentView(StickerPayload::Kind kind, StickerSessionController& session,
                                StickerContentCallbacks callbacks, StickerContentContext context,
                                QWidget* liveView, QWidget* parent = nullptr);

    void applyContentHidden(bool hidden) override;

private:
    StickerBrowseContainer* container_;
};
