#include "library/CaptureLibraryWindow.h"

#include "library/RecentCaptures.h"
#include "platform/Screens.h"
#include "preview/FilePreviewController.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/localization/TableFollower.h"
#include "shared/settingsui/WindowFrameAutosave.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/UiStyle.h"
#include "shared/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

QPalette paletteFor(AppearanceMode mode) {
    QPalette palette = QApplication::palette();
    const std::optional<ColorScheme> scheme = windowAppearance(mode);
    if (!scheme)
        return palette;
    const bool dark = *scheme == ColorScheme::dark;
    const QColor window = dark ? QColor(0x24, 0x26, 0x2C) : QColor(0xF7, 0xF7, 0xF8);
    const QColor text = dark ? QColor(0xF2, 0xF3, 0xF5) : QColor(0x1D, 0x1D, 0x1F);
    const QColor field = dark ? QColor(0x30, 0x33, 0x3B) : QColor(Qt::white);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::AlternateBase, field);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, field);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, UiStyle::withOpacity(text, 0.45));
    palette.setColor(QPalette::ToolTipBase, field);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, UiStyle::withOpacity(text, 0.35));
    palette.setColor(QPalette::Disabled, QPalette::Text, UiStyle::withOpacity(text, 0.35));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, UiStyle::withOpacity(text, 0.35));
    return palette;
}

} // namespace

// A normal decorated window that closes by hiding and remembers its frame.
class CaptureLibraryWindow::LibraryWindow : public QWidget {
public:
    LibraryWindow(Screens& screens)
        : QWidget(nullptr, Qt::Window), screens_(screens),
          autosave_(autosaveName,
                    QSizeF(CaptureLibraryWindow::minimumWidth, CaptureLibraryWindow::minimumHeight)) {}

    // The kept frame where it still shows usefully, else centred on the main display; either
    // fitted to its display.
    void place() {
        const auto saved = autosave_.load();
        // A frame on no screen (a display gone) is not restored.
        if (saved && WindowFrameAutosave::frameIsOnSomeScreen(*saved, screens_.screens()))
            WindowPlacement::place(*this, *saved, screens_);
        else
            WindowPlacement::centre(*this, QSizeF(CaptureLibraryWindow::width, CaptureLibraryWindow::height),
                                    screens_);
        placed_ = true;
    }

    std::function<void()> onEscape;

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        hide();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && onEscape) {
            onEscape();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        save();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        save();
    }

private:
    void save() {
        if (placed_ && isVisible())
            autosave_.save(screens_.fromQt(QRectF(geometry())));
    }

    Screens& screens_;
    WindowFrameAutosave autosave_;
    bool placed_ = false;
};

CaptureLibraryWindow::CaptureLibraryWindow(Services services)
    : services_(std::move(services)),
      quickLook_(std::make_unique<FilePreviewController>(services_.previewPanels)) {}

CaptureLibraryWindow::~CaptureLibraryWindow() {
    if (FilePreviewPanel* panel = services_.previewPanels.existing())
        panel->setController(nullptr);
}

QWidget* CaptureLibraryWindow::window() const {
    return window_.get();
}

void CaptureLibraryWindow::beginFilePreviewPanelControl(FilePreviewPanel& panel) {
    panel.setDataSource(quickLook_.get());
    panel.setDelegate(quickLook_.get());
}

void CaptureLibraryWindow::endFilePreviewPanelControl(FilePreviewPanel&) {
    quickLook_->handleClose();
    // The keyboard returns to the library, not to whichever window the desktop picks.
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
    }
}

bool CaptureLibraryWindow::installTitleAccessory(QWidget*, const QString&) {
    return false;
}

void CaptureLibraryWindow::applyAppearance(AppearanceMode mode) {
    if (window_)
        window_->setPalette(paletteFor(mode));
}

void CaptureLibraryWindow::show(std::function<void(const QUrl&)> onAnnotate,
                                std::function<void(const QUrl&)> onPin) {
    services_.recents.loadFromDisk(BuildTarget::current());
    if (!window_)
        create(std::move(onAnnotate), std::move(onPin));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void CaptureLibraryWindow::create(std::function<void(const QUrl&)> onAnnotate,
                                  std::function<void(const QUrl&)> onPin) {
    window_ = std::make_unique<LibraryWindow>(services_.screens);
    window_->setObjectName(QStringLiteral("captureLibraryWindow"));
    retranslate();
    window_->setWindowIcon(QApplication::windowIcon());
    window_->setMinimumSize(int(minimumWidth), int(minimumHeight));
    window_->setAutoFillBackground(true);
    applyAppearance(services_.appearance ? services_.appearance() : AppearanceMode::system);
    AnnotationTooltip::attach(window_.get(), services_.tooltip);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new CaptureLibraryView(
        CaptureLibraryView::Services{services_.recents, *quickLook_, services_.defaults, services_.alert,
                                     services_.clipboard, services_.decoders, services_.player,
                                     [this] { services_.previewPanels.panel().setController(this); }},
        std::move(onAnnotate), std::move(onPin), window_.get());
    layout->addWidget(view_);
    window_->onEscape = [view = view_] { view->escape(); };
    TableFollower::follow(services_.localization, window_.get(), [this] {
        retranslate();
        view_->retranslate();
    });
    window_->place();
    // The window takes the keyboard, not the search field.
    window_->setFocus(Qt::OtherFocusReason);
}

void CaptureLibraryWindow::retranslate() {
    const QString title = L(QStringLiteral("library.windowTitle"), BuildTarget::current().displayName());
    window_->setWindowTitle(title);
    installTitleAccessory(window_.get(), title);
}
