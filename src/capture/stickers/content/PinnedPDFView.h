#pragma once
// The content view of PDF stickers. Plain for now: the document's first page, fitted to
// the sticker's width, inside the interactive container; the file's name when the
// document cannot be read. Paging and text selection come with the full view.
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/content/PinnedBrowsableContentView.h"

#include <QImage>

class PinnedPDFView final : public PinnedBrowsableContentView {
    Q_OBJECT
public:
    // The first page is rendered this many pixels wide.
    static constexpr int pageRenderWidth = 1280;

    PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                  PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                  QWidget* parent = nullptr);

    // The rendered first page; null when the document could not be read.
    QImage firstPage() const { return firstPage_; }
    int pageCount() const { return pageCount_; }

private:
    struct Rendering {
        QImage firstPage;
        int pageCount = 0;
    };
    PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                  PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                  Rendering rendering, QWidget* parent);
    static Rendering render(const QString& path);

    QImage firstPage_;
    int pageCount_ = 0;
};
