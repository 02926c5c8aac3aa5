#include "stickers/content/StickerContentActions.h"

#include "clipboard/OwnClipboard.h"
#include "platform/ImageAnalyzerEngine.h"
#include "preview/MediaPlayback.h"
#include "recognition/TextRecognizing.h"
#include "shared/localization/Localization.h"
#include "stickers/content/StickerContentSaver.h"
#include "stickers/content/StickerContextMenu.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/session/StickerSessionController.h"
#include "translation/TranslationDiagnostics.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>

using Action = StickerMenuModel::Action;

namespace {
// As long as Capture Text's notice of the same.
constexpr double noTextToastSeconds = 1.6;
} // namespace

StickerContentActions::StickerContentActions(StickerPayload payload, StickerSessionController& session,
                                             Services services, MediaPlayback* videoPlayback,
                                             bool showsShadow, QObject* parent)
    : QObject(parent), payload_(std::move(payload)), session_(session), services_(services),
      videoPlayback_(videoPlayback), showsShadow_(showsShadow) {}

StickerContentActions::~StickerContentActions() = default;

bool StickerContentActions::supportsImageTextSelection() const {
    return isStillImage() && services_.imageAnalyzer.isSupported();
}

StickerMenuModel::Conditions StickerContentActions::menuConditions() const {
    StickerMenuModel::Conditions conditions;
    conditions.allowsImageTransforms = payload_.allowsImageTransforms();
    conditions.allowsTextEditing = payload_.kind() == StickerPayload::Kind::text;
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

std::unique_ptr<QMenu> StickerContentActions::makeContextMenu() {
    // The menu is always built with both text modes off.
    if (session_.isEditingText())
        session_.finishTextEditing();
    if (session_.isSelectingImageText())
        session_.finishImageTextSelection();
    const QList<QAction*> extras = contextMenuExtras ? contextMenuExtras() : QList<QAction*>();
    QPointer<StickerContentActions> self(this);
    return StickerContextMenu::build(StickerMenuModel::items(menuConditions()), extras,
                                     [self](Action action) {
                                         if (self)
                                             self->perform(action);
                                     });
}

void StickerContentActions::showContextMenu(const QPoint& globalPosition) {
    if (!contentRoot || !contentRoot())
        return;
    std::unique_ptr<QMenu> menu = makeContextMenu();
    QPointer<StickerContentActions> self(this);
    // Modal: returns once the menu closed and the chosen entry ran (which may close the sticker).
    menu->exec(globalPosition);
    if (self && self->updateCommandTransparentReveal)
        self->updateCommandTransparentReveal(QGuiApplication::queryKeyboardModifiers());
}

void StickerContentActions::perform(Action action) {
    switch (action) {
    case Action::editAnnotation:
        beginStickerEditing();
        break;
    case Action::saveToFile:
        saveStickerToFile();
        break;
    case Action::toggleTextEditing:
        toggleStickerTextEditing();
        break;
    case Action::toggleImageTextSelection:
        toggleStickerTextSelection();
        break;
    case Action::copyAllImageText:
        copyAllStickerText();
        break;
    case Action::translate:
        translateSticker();
        break;
    case Action::toggleVideoPlayback:
        toggleMediaPlayback();
        break;
    case Action::copy:
        copySticker();
        break;
    case Action::close:
        closeSticker();
        break;
    case Action::hideAll:
        hideAllStickers();
        break;
    case Action::toggleShadow:
        toggleStickerShadow();
        break;
    case Action::zoomIn:
        zoomStickerIn();
        break;
    case Action::zoomOut:
        zoomStickerOut();
        break;
    case Action::resetZoom:
        resetStickerZoom();
        break;
    case Action::rotate90DegreesClockwise:
        rotateStickerClockwise();
        break;
    case Action::flipHorizontally:
        flipStickerHorizontally();
        break;
    case Action::flipVertically:
        flipStickerVertically();
        break;
    }
}

void StickerContentActions::beginStickerEditing() {
    // Movies and animated pictures are not edited.
    if (payload_.allowsAnnotationEditing() && beginEditing)
        beginEditing();
}

void StickerContentActions::saveStickerToFile() {
    const StickerImagePayload* picture = payload_.image();
    if (!picture)
        return;
    QPointer<StickerContentActions> self(this);
    if (onWillPresentModal)
        onWillPresentModal();
    if (picture->videoPath)
        StickerContentSaver::saveVideo(*picture->videoPath, services_.saveDialog);
    else
        StickerContentSaver::savePNG(*picture, services_.saveDialog, QDateTime::currentDateTime());
    if (self && onDidDismissModal)
        onDidDismissModal();
}

void StickerContentActions::toggleStickerTextEditing() {
    if (payload_.kind() == StickerPayload::Kind::text)
        session_.toggleTextEditing();
}

void StickerContentActions::toggleStickerTextSelection() {
    if (supportsImageTextSelection())
        session_.toggleImageTextSelection();
}

void StickerContentActions::copyAllStickerText() {
    const StickerImagePayload* picture = payload_.image();
    if (!picture)
        return;
    // Pixels without bytes of their own are read as they are, never encoded for it.
    const QByteArray& data = picture->data.givenBytes();
    if (data.isEmpty() && picture->image.isNull())
        return;
    Clipboard* clipboard = &services_.clipboard;
    const qint64 changeCount = clipboard->changeCount();
    const auto showToast = services_.showToast;
    // Not tied to the sticker: closing it does not drop a result on its way. Tied to the
    // clipboard instead, which outlives every sticker.
    (data.isEmpty() ? services_.textRecognizer.recognizeText(picture->image)
                    : services_.textRecognizer.recognizeText(data))
        .then(clipboard, [clipboard, changeCount, showToast](const OCROutcome& outcome) {
            const QString text = outcome.recognizedText ? outcome.recognizedText->trimmed() : QString();
            // Said as Capture Text says it: the user asked and should not be left guessing.
            if (text.isEmpty()) {
                if (showToast)
                    showToast(L(QStringLiteral("screenshot.captureText.empty")), noTextToastSeconds);
                return;
            }
            // Whatever was copied while the text was being read stays: a late result never
            // overwrites it.
            if (clipboard->changeCount() != changeCount)
                return;
            OwnClipboard::writeString(OwnClipboardWrite::derived, text, *clipboard);
        });
}

void StickerContentActions::translateSticker() {
    const bool editing = isEditing && isEditing();
    TranslationDiagnostics::note(QStringLiteral("sticker translate tapped (editing=%1)")
                                     .arg(editing ? QStringLiteral("true") : QStringLiteral("false")));
    if (!editing)
        beginStickerEditing();
    if (isEditing && isEditing() && turnOnEditorTranslation)
        turnOnEditorTranslation();
}

void StickerContentActions::toggleMediaPlayback() {
    if (!videoPlayback_)
        return;
    if (videoPlayback_->isPlaying())
        videoPlayback_->pause();
    else
        videoPlayback_->play();
}

void StickerContentActions::copySticker() {
    copy(payload_, session_.textContent(), services_.clipboard);
}

void StickerContentActions::closeSticker() {
    if (onClose)
        onClose();
}

void StickerContentActions::hideAllStickers() {
    if (onHideAllRequested)
        onHideAllRequested();
}

void StickerContentActions::toggleStickerShadow() {
    showsShadow_ = !showsShadow_;
    // Off, a still picture also loses its own shadow; on again, only the window's returns.
    if (!showsShadow_ && isStillImage() && contentRoot) {
        if (StickerPictureCanvas* host = firstPictureCanvas(contentRoot()))
            host->setShowsShadow(false);
    }
    if (onShadowChanged)
        onShadowChanged(showsShadow_);
}

void StickerContentActions::zoomStickerIn() {
    session_.zoomIn();
}

void StickerContentActions::zoomStickerOut() {
    session_.zoomOut();
}

void StickerContentActions::resetStickerZoom() {
    // About the pointer inside the sticker, else its centre.
    session_.resetZoomTo100();
}

void StickerContentActions::rotateStickerClockwise() {
    if (isStillImage())
        session_.rotate90DegreesClockwise();
}

void StickerContentActions::flipStickerHorizontally() {
    if (isStillImage())
        session_.flipHorizontally();
}

void StickerContentActions::flipStickerVertically() {
    if (isStillImage())
        session_.flipVertically();
}

bool StickerContentActions::copy(const StickerPayload& payload, const QString& currentText,
                                 Clipboard& clipboard) {
    if (payload.kind() == StickerPayload::Kind::text)
        return OwnClipboard::writeString(OwnClipboardWrite::derived, currentText, clipboard);
    return payload.copyToClipboard(clipboard);
}
