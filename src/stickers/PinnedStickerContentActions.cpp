#include "stickers/PinnedStickerContentActions.h"

#include "clipboard/OwnClipboard.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/PngWriter.h"
#include "preview/MediaPlayback.h"
#include "recognition/TextRecognizing.h"
#include "stickers/PinnedContentSaver.h"
#include "stickers/PinnedImageInteractiveHostView.h"
#include "stickers/PinnedImageSessionController.h"
#include "stickers/PinnedStickerContextMenu.h"
#include "translation/TranslationDiagnostics.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>

using Action = PinnedImageContextMenu::Action;

PinnedStickerContentActions::PinnedStickerContentActions(PinnedContentPayload payload,
                                                         PinnedImageSessionController& session,
                                                         Services services, MediaPlayback* videoPlayback,
                                                         bool showsShadow, QObject* parent)
    : QObject(parent), payload_(std::move(payload)), session_(session), services_(services),
      videoPlayback_(videoPlayback), showsShadow_(showsShadow) {}

PinnedStickerContentActions::~PinnedStickerContentActions() = default;

bool PinnedStickerContentActions::supportsImageTextSelection() const {
    return isStillImage() && services_.imageAnalyzer.isSupported();
}

PinnedImageContextMenu::Conditions PinnedStickerContentActions::menuConditions() const {
    PinnedImageContextMenu::Conditions conditions;
    conditions.allowsImageTransforms = payload_.allowsImageTransforms();
    conditions.allowsTextEditing = payload_.kind() == PinnedContentPayload::Kind::text;
    conditions.allowsImageTextSelection = supportsImageTextSelection();
    conditions.allowsAnnotationEditing = payload_.allowsAnnotationEditing();
    conditions.allowsSaveToFile = payload_.allowsSaveToFile();
    conditions.allowsTranslation = services_.isTranslationAvailable && services_.isTranslationAvailable();
    conditions.isEditingText = session_.isEditingText();
    conditions.isSelectingImageText = session_.isSelectingImageText();
    conditions.showsShadow = showsShadow_;
    if (videoPlayback_)
        conditions.isVideoPlaying = videoPlayback_->isPlaying();
    return conditions;
}

std::unique_ptr<QMenu> PinnedStickerContentActions::makeContextMenu() {
    // The menu is always built with both text modes off.
    if (session_.isEditingText())
        session_.finishTextEditing();
    if (session_.isSelectingImageText())
        session_.finishImageTextSelection();
    const QList<QAction*> extras = contextMenuExtras ? contextMenuExtras() : QList<QAction*>();
    QPointer<PinnedStickerContentActions> self(this);
    return PinnedStickerContextMenu::build(PinnedImageContextMenu::items(menuConditions()), extras,
                                           [self](Action action) {
                                               if (self)
                                                   self->perform(action);
                                           });
}

void PinnedStickerContentActions::showContextMenu(const QPoint& globalPosition) {
    if (!contentRoot || !contentRoot())
        return;
    std::unique_ptr<QMenu> menu = makeContextMenu();
    QPointer<PinnedStickerContentActions> self(this);
    // Modal: returns once the menu closed and the chosen entry ran (which may close the sticker).
    menu->exec(globalPosition);
    if (self && self->updateCommandTransparentReveal)
        self->updateCommandTransparentReveal(QGuiApplication::queryKeyboardModifiers());
}

void PinnedStickerContentActions::perform(Action action) {
    switch (action) {
    case Action::editAnnotation:
        beginPinnedImageEditing();
        break;
    case Action::saveToFile:
        savePinnedContentToFile();
        break;
    case Action::toggleTextEditing:
        togglePinnedTextEditing();
        break;
    case Action::toggleImageTextSelection:
        togglePinnedImageTextSelection();
        break;
    case Action::copyAllImageText:
        copyAllPinnedImageText();
        break;
    case Action::translate:
        translatePinnedImage();
        break;
    case Action::toggleVideoPlayback:
        toggleMediaPlayback();
        break;
    case Action::copy:
        copyPinnedContent();
        break;
    case Action::close:
        closePinnedContent();
        break;
    case Action::hideAll:
        hideAllPinnedContent();
        break;
    case Action::toggleShadow:
        togglePinnedShadow();
        break;
    case Action::zoomIn:
        zoomPinnedContentIn();
        break;
    case Action::zoomOut:
        zoomPinnedContentOut();
        break;
    case Action::resetZoom:
        resetPinnedContentZoom();
        break;
    case Action::rotate90DegreesClockwise:
        rotatePinnedImageClockwise();
        break;
    case Action::flipHorizontally:
        flipPinnedImageHorizontally();
        break;
    case Action::flipVertically:
        flipPinnedImageVertically();
        break;
    }
}

void PinnedStickerContentActions::beginPinnedImageEditing() {
    // Movies and animated pictures are not edited.
    if (payload_.allowsAnnotationEditing() && beginEditing)
        beginEditing();
}

void PinnedStickerContentActions::savePinnedContentToFile() {
    const PinnedImagePayload* picture = payload_.image();
    if (!picture)
        return;
    QPointer<PinnedStickerContentActions> self(this);
    if (onWillPresentModal)
        onWillPresentModal();
    if (picture->videoPath)
        PinnedContentSaver::saveVideo(*picture->videoPath, services_.saveDialog);
    else
        PinnedContentSaver::savePNG(*picture, services_.saveDialog, QDateTime::currentDateTime());
    if (self && onDidDismissModal)
        onDidDismissModal();
}

void PinnedStickerContentActions::togglePinnedTextEditing() {
    if (payload_.kind() == PinnedContentPayload::Kind::text)
        session_.toggleTextEditing();
}

void PinnedStickerContentActions::togglePinnedImageTextSelection() {
    if (supportsImageTextSelection())
        session_.toggleImageTextSelection();
}

void PinnedStickerContentActions::copyAllPinnedImageText() {
    const PinnedImagePayload* picture = payload_.image();
    if (!picture)
        return;
    const QByteArray data = picture->data.isEmpty() ? PngWriter::encode(picture->image) : picture->data;
    if (data.isEmpty())
        return;
    Clipboard* clipboard = &services_.clipboard;
    const qint64 changeCount = clipboard->changeCount();
    // Not tied to the sticker: closing it does not drop a result on its way. Tied to the
    // clipboard instead, which outlives every sticker.
    services_.textRecognizer.recognizeText(data).then(
        clipboard, [clipboard, changeCount](const OCROutcome& outcome) {
            if (!outcome.recognizedText)
                return;
            const QString text = outcome.recognizedText->trimmed();
            if (text.isEmpty())
                return;
            // Whatever was copied while the text was being read stays: a late result never
            // overwrites it.
            if (clipboard->changeCount() != changeCount)
                return;
            OwnClipboard::writeString(OwnClipboardWrite::derived, text, *clipboard);
        });
}

void PinnedStickerContentActions::translatePinnedImage() {
    const bool editing = isEditing && isEditing();
    TranslationDiagnostics::note(QStringLiteral("sticker translate tapped (editing=%1)")
                                     .arg(editing ? QStringLiteral("true") : QStringLiteral("false")));
    if (!editing)
        beginPinnedImageEditing();
    if (isEditing && isEditing() && turnOnEditorTranslation)
        turnOnEditorTranslation();
}

void PinnedStickerContentActions::toggleMediaPlayback() {
    if (!videoPlayback_)
        return;
    if (videoPlayback_->isPlaying())
        videoPlayback_->pause();
    else
        videoPlayback_->play();
}

void PinnedStickerContentActions::copyPinnedContent() {
    copy(payload_, session_.textContent(), services_.clipboard);
}

void PinnedStickerContentActions::closePinnedContent() {
    if (onClose)
        onClose();
}

void PinnedStickerContentActions::hideAllPinnedContent() {
    if (onHideAllRequested)
        onHideAllRequested();
}

void PinnedStickerContentActions::togglePinnedShadow() {
    showsShadow_ = !showsShadow_;
    // Off, a still picture also loses its own shadow; on again, only the window's returns.
    if (!showsShadow_ && isStillImage() && contentRoot) {
        if (PinnedImageInteractiveHostView* host = firstPinnedImageHostView(contentRoot()))
            host->setShowsShadow(false);
    }
    if (onShadowChanged)
        onShadowChanged(showsShadow_);
}

void PinnedStickerContentActions::zoomPinnedContentIn() {
    session_.zoomIn();
}

void PinnedStickerContentActions::zoomPinnedContentOut() {
    session_.zoomOut();
}

void PinnedStickerContentActions::resetPinnedContentZoom() {
    // About the pointer inside the sticker, else its centre.
    session_.resetZoomTo100();
}

void PinnedStickerContentActions::rotatePinnedImageClockwise() {
    if (isStillImage())
        session_.rotate90DegreesClockwise();
}

void PinnedStickerContentActions::flipPinnedImageHorizontally() {
    if (isStillImage())
        session_.flipHorizontally();
}

void PinnedStickerContentActions::flipPinnedImageVertically() {
    if (isStillImage())
        session_.flipVertically();
}

bool PinnedStickerContentActions::copy(const PinnedContentPayload& payload, const QString& currentText,
                                       Clipboard& clipboard) {
    if (payload.kind() == PinnedContentPayload::Kind::text)
        return OwnClipboard::writeString(OwnClipboardWrite::derived, currentText, clipboard);
    return payload.copyToClipboard(clipboard);
}
