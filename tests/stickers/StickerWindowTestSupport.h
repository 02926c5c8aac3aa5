#pragma once
// Sticker windows and their manager over the fakes of a whole platform, a manual clock and
// the editor services of a test: each sticker's chrome is recorded.
#include "StickerInputTestSupport.h"
#include "StickerViewsTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "platform/KeyTable.h"
#include "stickers/input/StickerInputController.h"
#include "stickers/model/StickerColor.h"
#include "stickers/window/StickerWindowController.h"
#include "stickers/window/StickerWindowManager.h"
#include "support/FakePlatform.h"
#include "support/FakeSaveFileDialog.h"

#include <QCoreApplication>
#include <QPointer>

namespace stickerwindow {

using namespace StickerViews;
using stickerinput::FakeChrome;

// The program's parts over the fakes; the chrome of each sticker is recorded.
struct Stickers {
    explicit Stickers(bool fakeChrome = true) : fakeChrome(fakeChrome) {
        platform.scheduler =
            std::shared_ptr<ManualScheduler>(&stickerinput::stickerClock(), [](ManualScheduler*) {});
        platform.screens->setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900))});
        platform.screens->setPointer(QPointF(700, 450));
        installed = &platform.install();
    }
    // What the stickers left to delete later (an edit's toolbar and editor) goes while the
    // fakes it uses are still there.
    ~Stickers() {
        made.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    StickerServices services() {
        StickerServices made{*platform.panelWindows,
                             *platform.screens,
                             *platform.scheduler,
                             *platform.globalPointerEvents,
                             *platform.windowServer,
                             *platform.applicationIcons,
                             *platform.preferences,
                             *platform.clipboard,
                             std::make_shared<ScriptedTextRecognizer>(),
                             platform.imageAnalyzerEngine,
                             saveDialog,
                             [] { return false; },
                             {}};
        made.editorPlatform = installed;
        made.makeEditorServices = [this] {
            return EditorServices{
                *platform.scheduler, AnnotationStyleStorage::preferences(*platform.preferences),
                EditorLanguageServices::unavailable(), EditorTranslationPipeline::unavailable()};
        };
        made.flattenEdit = flattenEdit;
        if (!fakeChrome)
            return made;
        made.makeChrome = [this](StickerWindowController& controller) {
            auto chrome = std::make_unique<FakeChrome>();
            chromes.append(chrome.get());
            owners.append(&controller);
            return chrome;
        };
        return made;
    }

    StickerWindowManager& manager() {
        if (!made) {
            made = std::make_unique<StickerWindowManager>(services());
            made->onStickerPinned = [this](const StickerSnapshot& snapshot) { pinned.append(snapshot); };
            made->onStickersChanged = [this] { ++changes; };
            made->onVisibilityChanged = [this] { ++visibilityChanges; };
        }
        return *made;
    }

    StickerWindowController& controller(const QUuid& id) { return *manager().controller(id); }

    bool fakeChrome;
    FakePlatform platform;
    QList<FakeChrome*> chromes;
    QList<QPointer<StickerWindowController>> owners;
    QList<StickerSnapshot> pinned;
    int changes = 0;
    int visibilityChanges = 0;
    PlatformServices* installed = nullptr;
    std::shared_ptr<FakeSaveFileDialog> saveDialog = std::make_shared<FakeSaveFileDialog>();
    // Set before the manager is made to replace the renderer's flattening.
    std::function<QImage(const AnnotationDocument&, double)> flattenEdit;
    std::unique_ptr<StickerWindowManager> made;
};

StickerPayload colours(int count) {
    StickerColorPayload payload;
    for (int i = 0; i < count; ++i)
        payload.colors.append(StickerColor(0.05 * i, 0.1, 0.2));
    return payload;
}

StickerPayload words(const QString& text = QStringLiteral("Notes"), bool isCode = false) {
    return StickerTextPayload{text, QStringLiteral("Notes"), isCode};
}

void dropDeferred() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

KeyboardEvent escapeDown() {
    KeyboardEvent event;
    event.type = KeyboardEvent::Type::keyDown;
    event.keyCode = StickerInputController::escapeKey;
    return event;
}

} // namespace stickerwindow
