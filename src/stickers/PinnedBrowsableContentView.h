#pragma once
// A content view whose live view (a PDF, a page, a document) sits in an interactive
// container: the container reports the pointer, moves and resizes the sticker, zooms it on
// Alt-scroll, and enters browse mode on a double click; browse mode and the reveal follow
// the session both ways.
#include "stickers/PinnedStickerContentContext.h"
#include "stickers/PinnedStickerContentView.h"

class PinnedInteractiveContainerView;

class PinnedBrowsableContentView : public PinnedStickerContentView {
    Q_OBJECT
public:
    ~PinnedBrowsableContentView() override;

    PinnedInteractiveContainerView* container() const { return container_; }

protected:
    // Wraps the live view in the container.
    PinnedBrowsableContentView(PinnedContentPayload::Kind kind, PinnedImageSessionController& session,
                               PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                               QWidget* liveView, QWidget* parent = nullptr);

    void applyContentHidden(bool hidden) override;

private:
    PinnedInteractiveContainerView* container_;
};
