#pragma once
// The controller of one sticker: it builds the sticker's panel, session, content view,
// chrome, zoom read-out, context menu and input, places the panel (at the captured spot,
// or by the payload's kind on the screen under the pointer), shows it and arms its
// monitors, and ends it when the panel closes. Every callback it hands out holds it
// weakly. Geometry in global screen points, y upwards. Main thread.
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/PinnedStickerServices.h"
#include "capture/stickers/PinnedStickerSnapshot.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

class MediaPlayback;
class PinnedImagePanel;
class PinnedImageSessionController;
class PinnedStickerChromeSurface;
class PinnedStickerContentActions;
class PinnedStickerContentView;
class PinnedStickerInputController;
class PinnedStickerRevealController;
class PinnedStickerWindowFrame;
class QAction;
class QWindow;
struct ScreenDescription;

class PinnedImageWindowController final : public QObject {
    Q_OBJECT

public:
    // What the manager hears from the sticker; each may be empty.
    struct Callbacks {
        // Once, when the panel closes, after the sticker's monitors are gone.
        std::function<void()> onClose;
        std::function<void()> onHideAllRequested;
        std::function<void()> onToggleAllVisibilityRequested;
        // Around a modal save panel.
        std::function<void()> onWillPresentModal;
        std::function<void()> onDidDismissModal;
        // The manager's own context-menu entries.
        std::function<QList<QAction*>()> contextMenuExtras;
    };

    // The first window and the content's unscaled size and starting scale.
    struct InitialLayout {
        QRectF frame;
        QSizeF baseSize;
        double scale = 1;
        bool operator==(const InitialLayout&) const = default;
    };

    // Builds the sticker, not shown. sourceWindow only helps choose a screen; of the
    // preferred frame only the origin counts.
    PinnedImageWindowController(PinnedContentPayload payload, QWindow* sourceWindow,
                                std::optional<QRectF> preferredFrame, Callbacks callbacks,
                                const PinnedStickerServices& services, QObject* parent = nullptr);
    ~PinnedImageWindowController() override;

    // Orders the panel front (taking the keyboard only when allowed) and installs the
    // key, pinch, Ctrl-scroll and Ctrl-reveal monitors.
    void show(bool allowsInitialKey);
    // Orders the panel out and hides its chrome and zoom read-out; the monitors stay.
    void hide();
    // Closes the panel, which ends the sticker.
    void close();
    bool isVisible() const;
    bool isClosed() const { return closed_; }
    std::optional<PinnedStickerSnapshot> snapshot(const QUuid& id) const;

    const PinnedContentPayload& payload() const { return payload_; }
    bool showsShadow() const { return showsShadow_; }
    PinnedImagePanel& panel() const { return *panel_; }
    PinnedImageSessionController& session() const { return *session_; }
    PinnedStickerRevealController& reveal() const { return *reveal_; }
    PinnedStickerInputController& input() const { return *input_; }
    PinnedStickerContentActions& contentActions() const { return *actions_; }
    PinnedStickerChromeSurface& chrome() const { return *chrome_; }
    PinnedStickerContentView* contentView() const { return contentView_; }
    MediaPlayback* videoPlayback() const { return videoPlayback_.get(); }

    // The screen new stickers go on: the pointer's, else the source window's, else the
    // primary one; none without screens.
    static std::optional<ScreenDescription> targetScreen(const Screens& screens, QWindow* sourceWindow);
    static InitialLayout initialLayout(const PinnedContentPayload& payload, const Screens& screens,
                                       QWindow* sourceWindow);
    // The wanted size within 90 % of the visible frame, centred on it.
    static QRectF centeredInitialFrame(const QSizeF& size, const Screens& screens, QWindow* sourceWindow);
    static QRectF initialFrameForText(const QString& text, bool isCode, const Screens& screens,
                                      QWindow* sourceWindow);
    static QSizeF pdfInitialSize(const QString& path, const Screens& screens, QWindow* sourceWindow);

private:
    std::unique_ptr<PinnedStickerChromeSurface> makeControlsChrome();
    void buildContentView();
    void panelWillClose();

    PinnedContentPayload payload_;
    Callbacks callbacks_;
    const PinnedStickerServices services_;
    bool showsShadow_ = true;
    bool closed_ = false;
    // Declared so that each part goes before what it uses.
    std::unique_ptr<PinnedImageSessionController> session_;
    std::unique_ptr<MediaPlayback> videoPlayback_;
    std::unique_ptr<PinnedImagePanel> panel_;
    std::unique_ptr<PinnedStickerWindowFrame> frame_;
    std::unique_ptr<PinnedStickerChromeSurface> chrome_;
    std::unique_ptr<PinnedStickerRevealController> reveal_;
    std::unique_ptr<PinnedStickerContentActions> actions_;
    std::unique_ptr<PinnedStickerInputController> input_;
    PinnedStickerContentView* contentView_ = nullptr;
};
