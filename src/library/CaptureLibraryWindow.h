#pragma once
// The one capture library window: made on the first show, rescanned at every show, kept
// (hidden, never destroyed) when closed. Its frame is remembered as "BrenzaCaptureLibrary".
#include "library/CaptureLibraryPresenting.h"
#include "library/CaptureLibraryView.h"
#include "preview/FilePreviewPanel.h"

#include <QPointer>
#include <memory>

class AnnotationTooltip;
class FilePreviewController;
class FilePreviewPanelHolder;
class LocalizationManager;
class Screens;

// It owns the preview panel while the library shows files in it.
class CaptureLibraryWindow final : public CaptureLibraryPresenting, public FilePreviewPanelController {
public:
    static constexpr double width = 820;
    static constexpr double height = 560;
    static constexpr double minimumWidth = 560;
    static constexpr double minimumHeight = 380;
    static inline const QString autosaveName = QStringLiteral("BrenzaCaptureLibrary");

    struct Services {
        RecentCaptures& recents;
        PreferencesStore& defaults;
        ModalAlert& alert;
        Clipboard& clipboard;
        MediaDecoders& decoders;
        AudioPreviewPlayer& player;
        // The program's preview panel.
        FilePreviewPanelHolder& previewPanels;
        Screens& screens;
        // The appearance in the settings when the window is made.
        std::function<AppearanceMode()> appearance;
        // The help text of the cards' buttons; none shows nothing.
        AnnotationTooltip* tooltip = nullptr;
        // The window follows its language while it lives; none: it keeps its first texts.
        LocalizationManager* localization = nullptr;
    };

    explicit CaptureLibraryWindow(Services services);
    ~CaptureLibraryWindow() override;

    bool hasWindow() const override { return window_ != nullptr; }
    void applyAppearance(AppearanceMode mode) override;
    void show(std::function<void(const QUrl&)> onAnnotate, std::function<void(const QUrl&)> onPin) override;

    QWidget* window() const;
    CaptureLibraryView* view() const { return view_; }
    FilePreviewController& quickLook() { return *quickLook_; }

    void beginFilePreviewPanelControl(FilePreviewPanel& panel) override;
    void endFilePreviewPanelControl(FilePreviewPanel& panel) override;

    // X11 window managers draw the title bar themselves and take no view of ours in it:
    // the window keeps its own title. Always false here.
    static bool installTitleAccessory(QWidget* window, const QString& title);

private:
    class LibraryWindow;
    void create(std::function<void(const QUrl&)> onAnnotate, std::function<void(const QUrl&)> onPin);
    void retranslate();

    Services services_;
    std::unique_ptr<FilePreviewController> quickLook_;
    std::unique_ptr<LibraryWindow> window_;
    CaptureLibraryView* view_ = nullptr;
};
