#pragma once
// A sticker's chrome on the toolkit alone: one 1440 x 900 display (y-up point y is Qt's
// 900 - y), fake panels, a manual clock that also drives the video playback, a sticker
// panel and its session, and an overlay built per payload kind.
#include "platform/fake/FakePanelWindows.h"
#include "preview/MediaPlayback.h"
#include "shared/UiTestSupport.h"
#include "stickers/chrome/StickerChromeOverlay.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"

#include <QStringList>
#include <memory>

enum class ChromeKind { image, imageWithTextSelection, video, text, browse, file };

struct ChromeFixture {
    explicit ChromeFixture(bool compositing = false, const QRectF& frame = QRectF(100, 200, 400, 300)) {
        windows.compositing = compositing;
        sticker = std::make_unique<StickerPanel>(windows, screens, frame);
        session = std::make_unique<StickerSessionController>(frame.size(), 1.0, *scheduler, screens);
    }

    StickerChromeOverlay& build(ChromeKind kind, bool withEdit = true) {
        StickerChromeOverlay::Options options;
        options.onCopy = [this] { actions << "copy"; };
        options.onClose = [this] { actions << "close"; };
        if (withEdit && kind != ChromeKind::text)
            options.onEdit = [this] { actions << "edit"; };
        options.onRotate = [this] { actions << "rotate"; };
        options.onToggleTextEditing = [this] { actions << "text editing"; };
        options.onToggleImageTextSelection = [this] { actions << "text selection"; };
        options.onToggleBrowsing = [this] { actions << "browse"; };
        options.onToggleFontSizeSlider = [this] { actions << "font size"; };
        switch (kind) {
        case ChromeKind::image:
            options.showsImageTransforms = true;
            break;
        case ChromeKind::imageWithTextSelection:
            options.showsImageTransforms = true;
            options.showsImageTextSelection = true;
            break;
        case ChromeKind::video:
            playback = std::make_unique<MediaPlayback>(QStringLiteral("/clips/movie.mp4"), false, false,
                                                       false, true);
            options.videoPlayback = playback.get();
            break;
        case ChromeKind::text:
            options.showsTextFontSize = true;
            break;
        case ChromeKind::browse:
            options.showsBrowseToggle = true;
            break;
        case ChromeKind::file:
            break;
        }
        overlay = std::make_unique<StickerChromeOverlay>(*session, windows, screens, *scheduler, options);
        overlay->onPointerMoved = [this] { events << "moved"; };
        overlay->onPointerPresenceChanged = [this](bool present) {
            events << (present ? "present" : "absent");
        };
        overlay->onDragStateChanged = [this](bool dragging) { events << (dragging ? "drag" : "drop"); };
        return *overlay;
    }

    ScopedManualScheduler scheduler;
    ScopedFakePlayers players;
    FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900))}};
    FakePanelWindows windows;
    std::unique_ptr<StickerPanel> sticker;
    std::unique_ptr<StickerSessionController> session;
    std::unique_ptr<MediaPlayback> playback;
    std::unique_ptr<StickerChromeOverlay> overlay;
    QStringList actions;
    QStringList events;
};
