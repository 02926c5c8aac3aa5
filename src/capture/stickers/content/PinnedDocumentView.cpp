#include "capture/stickers/content/PinnedDocumentView.h"

#include "capture/stickers/content/PinnedFileCardFace.h"
#include "platform/ApplicationIcons.h"
#include "shared/ui/UiStyle.h"

#include <QFile>
#include <QMimeDatabase>
#include <QPlainTextEdit>

namespace {

QWidget* previewFor(const PinnedDocumentPayload& payload, const PinnedStickerContentContext& context) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(payload.path);
    QFile file(payload.path);
    if (type.inherits(QStringLiteral("text/plain")) && file.open(QIODevice::ReadOnly)) {
        auto* text = new QPlainTextEdit();
        text->setObjectName(QStringLiteral("documentText"));
        text->setReadOnly(true);
        text->setFrameShape(QFrame::NoFrame);
        text->setFont(UiStyle::systemFont(13));
        text->document()->setDocumentMargin(12);
        // Read bounded: a sticker shows the beginning of a huge file, never all of it.
        text->setPlainText(QString::fromUtf8(file.read(PinnedDocumentView::maximumTextBytes)));
        return text;
    }
    return new PinnedFileCardFace(payload.path, context.applicationIcons.iconForFile(payload.path));
}

} // namespace

PinnedDocumentView::PinnedDocumentView(const PinnedDocumentPayload& payload,
                                       PinnedImageSessionController& session,
                                       PinnedStickerContentCallbacks callbacks,
                                       PinnedStickerContentContext context, QWidget* parent)
    : PinnedBrowsableContentView(PinnedContentPayload::Kind::document, session, std::move(callbacks), context,
                                 previewFor(payload, context), parent) {}
