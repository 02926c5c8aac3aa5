#pragma once
// The chrome of one sticker: up to three groups of controls in small panels attached to the
// sticker window, in a row 6 points above its top edge (the leading per-kind tool, the
// opacity or font-size slider, the actions), over a clear drag strip that spans the row so
// that the gaps between the groups also react to the pointer and drag the sticker. It lays
// the row out against the sticker's frame, shows, reveals, follows and hides it, and tells
// its owner, the sticker's window controller, where the pointer is and when a chrome drag
// begins and ends. Main thread.
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>

class MediaPlayback;
class PanelWindows;
class StickerChromePanel;
class StickerPanel;
class AnnotationTooltip;
class StickerSessionController;
class Scheduler;
class Screens;

class StickerChromeOverlay final {
public:
    struct Options {
        // The sticker plays this video: the leading group is its transport.
        MediaPlayback* videoPlayback = nullptr;
        // Still pictures: rotate (and select text where pictures can be read).
        bool showsImageTransforms = false;
        bool showsImageTextSelection = false;
        // Text stickers: the edit toggle leads, the centre chooses between font size and
        // opacity, and the actions start with the font-size toggle.
        bool showsTextFontSize = false;
        // PDF, link and document stickers.
        bool showsBrowseToggle = false;
        std::function<void()> onCopy;
        std::function<void()> onClose;
        // Optional: no edit button without it.
        std::function<void()> onEdit;
        std::function<void()> onRotate;
        std::function<void()> onToggleTextEditing;
        std::function<void()> onToggleImageTextSelection;
        // Optional: no browse toggle, no font-size toggle without them.
        std::function<void()> onToggleBrowsing;
        std::function<void()> onToggleFontSizeSlider;
        // The help text of the controls; none shows nothing.
        AnnotationTooltip* tooltip = nullptr;
    };

    static constexpr double gapAbove = 6;

    StickerChromeOverlay(StickerSessionController& session, PanelWindows& windows, const Screens& screens,
                         Scheduler& scheduler, Options options);
    ~StickerChromeOverlay();
    StickerChromeOverlay(const StickerChromeOverlay&) = delete;
    StickerChromeOverlay& operator=(const StickerChromeOverlay&) = delete;

    // Lays the row out against the anchor (the sticker's frame, global screen coordinates,
    // y upwards) and fades the groups in above the sticker. The row then follows the
    // sticker's moves until hidden.
    void show(const QRectF& anchor, StickerPanel& parent);
    // The same at once at the alpha; at 0.001 or less the groups go and the chrome counts as hidden.
    void reveal(double alpha, const QRectF& anchor, StickerPanel& parent);
    // Lays the row out again while it is visible.
    void reposition(const QRectF& anchor);
    // Fades every group out and clears the hover flags, reporting nothing.
    void hide();
    // The anchor united with the groups' frames of the last layout.
    QRectF interactionFrame(const QRectF& anchor) const;

    bool isVisible() const { return isVisible_; }
    static constexpr bool prefersChromeOutside = true;
    bool rotateHovered() const { return rotateHovered_; }
    bool opacityHovered() const { return opacityHovered_; }
    bool actionsHovered() const { return actionsHovered_; }
    bool stripHovered() const { return stripHovered_; }

    std::function<void()> onPointerMoved;
    // Every hover change of any group, with whether the pointer is over some part of the chrome.
    std::function<void(bool)> onPointerPresenceChanged;
    std::function<void(bool)> onDragStateChanged;

    // The panels; the leading one and one of the two centre ones may be absent.
    StickerChromePanel* rotateChrome() const { return rotateChrome_.get(); }
    StickerChromePanel* opacityChrome() const { return opacityChrome_.get(); }
    StickerChromePanel* fontSizeChrome() const { return fontSizeChrome_.get(); }
    StickerChromePanel* actionsChrome() const { return actionsChrome_.get(); }
    StickerChromePanel* dragStripChrome() const { return dragStripChrome_.get(); }

private:
    // Present panels in the order they are shown and hidden: strip, leading, centre, trailing.
    QList<StickerChromePanel*> panels() const;
    StickerChromePanel* centre() const;
    void layout(const QRectF& anchor);
    void wire(StickerChromePanel& panel, bool StickerChromeOverlay::*flag);
    void hoverChanged();
    void follow(StickerPanel& parent);
    void stopFollowing();

    StickerSessionController& session_;
    std::unique_ptr<StickerChromePanel> rotateChrome_;
    std::unique_ptr<StickerChromePanel> opacityChrome_;
    std::unique_ptr<StickerChromePanel> fontSizeChrome_;
    std::unique_ptr<StickerChromePanel> actionsChrome_;
    std::unique_ptr<StickerChromePanel> dragStripChrome_;
    bool isVisible_ = false;
    bool rotateHovered_ = false;
    bool opacityHovered_ = false;
    bool actionsHovered_ = false;
    bool stripHovered_ = false;
    QPointer<StickerPanel> followed_;
    QMetaObject::Connection following_;
};
