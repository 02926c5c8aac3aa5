#pragma once
// What a sticker's context menu and keys do to its content: copy, copy the picture's
// text, translate, save, play or pause, shadow, zoom, turns and mirrors, hide all, close;
// and the context menu itself, built from the menu model for the payload and the state.
// The sticker's window controller owns one and supplies what only it can do (closing
// the window, editing in place) through the callbacks. Main thread.
#include "stickers/content/StickerMenuModel.h"
#include "stickers/model/StickerPayload.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Clipboard;
class ImageAnalyzerEngine;
class MediaPlayback;
class StickerSessionController;
class QAction;
class QMenu;
class SaveFileDialog;
class TextRecognizing;

class StickerContentActions final : public QObject {
    Q_OBJECT
public:
    // From the composition root; each outlives the sticker.
    struct Services {
        Clipboard& clipboard;
        TextRecognizing& textRecognizer;
        // Whether some translation engine can run now, asked afresh each time (the
        // translation feature's TranslationAvailability).
        std::function<bool()> isTranslationAvailable;
        ImageAnalyzerEngine& imageAnalyzer;
        SaveFileDialog& saveDialog;
        // The program's short notice; none shows nothing.
        std::function<void(const QString& message, double seconds)> showToast = {};
    };

    // videoPlayback: the player of a movie picture, none otherwise. showsShadow: the
    // sticker's shadow switch to begin with.
    StickerContentActions(StickerPayload payload, StickerSessionController& session, Services services,
                          MediaPlayback* videoPlayback = nullptr, bool showsShadow = true,
                          QObject* parent = nullptr);
    ~StickerContentActions() override;

    // Set by the window controller.
    std::function<void()> onClose;
    std::function<void()> onHideAllRequested;
    // Around a save panel: the stickers step down below it meanwhile.
    std::function<void()> onWillPresentModal;
    std::function<void()> onDidDismissModal;
    // The sticker manager's entries, shown just above Close.
    std::function<QList<QAction*>()> contextMenuExtras;
    // The sticker's content view; none while the sticker has no window. The picture's host
    // view is found in it, and no menu opens without it.
    std::function<QWidget*()> contentRoot;
    // In-place editing: whether it runs, beginning it, and turning on the editor's
    // translation while it is off.
    std::function<bool()> isEditing;
    std::function<void()> beginEditing;
    std::function<void()> turnOnEditorTranslation;
    // The window's shadow follows the switch.
    std::function<void(bool showsShadow)> onShadowChanged;
    // After the menu closed, with the modifiers held then (Ctrl may reveal a transparent sticker).
    std::function<void(Qt::KeyboardModifiers modifiers)> updateCommandTransparentReveal;

    const StickerPayload& payload() const { return payload_; }
    // The sticker's content changed (a picture edited in place).
    void setPayload(const StickerPayload& payload) { payload_ = payload; }
    bool showsShadow() const { return showsShadow_; }

    // What the menu offers now.
    StickerMenuModel::Conditions menuConditions() const;
    // Ends text editing and text selection, then builds the menu; choosing an entry
    // performs it.
    std::unique_ptr<QMenu> makeContextMenu();
    // Opens the menu at the pointer (Qt global coordinates) and performs the chosen entry;
    // nothing without a content view.
    void showContextMenu(const QPoint& globalPosition);
    void perform(StickerMenuModel::Action action);

    void beginStickerEditing();
    void saveStickerToFile();
    void toggleStickerTextEditing();
    void toggleStickerTextSelection();
    void copyAllStickerText();
    void translateSticker();
    void toggleMediaPlayback();
    void copySticker();
    void closeSticker();
    void hideAllStickers();
    void toggleStickerShadow();
    void zoomStickerIn();
    void zoomStickerOut();
    void resetStickerZoom();
    void rotateStickerClockwise();
    void flipStickerHorizontally();
    void flipStickerVertically();

    // Text as the sticker shows it now (edits included); every other kind as the payload
    // copies itself. A derived write of ours; whether the clipboard took it.
    static bool copy(const StickerPayload& payload, const QString& currentText, Clipboard& clipboard);

private:
    bool isStillImage() const { return payload_.allowsImageTransforms(); }
    bool supportsImageTextSelection() const;

    StickerPayload payload_;
    StickerSessionController& session_;
    Services services_;
    QPointer<MediaPlayback> videoPlayback_;
    bool showsShadow_;
};
