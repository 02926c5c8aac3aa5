#include "shared/settingsui/SettingsWindow.h"

#include "platform/ActivationPolicy.h"
#include "platform/Platform.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/TextInputEditingCommands.h"
#include "shared/localization/Localization.h"
#include "shared/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWindow>

QString SettingsWindow::autosaveName() {
    return toRawValue(BuildTarget::current().product) + QStringLiteral("SettingsWindow");
}

SettingsWindow::SettingsWindow(std::function<void()> onUserClose, QWidget* parent)
    : QWidget(parent, Qt::Window), onUserClose_(std::move(onUserClose)),
      autosave_(autosaveName(), QSizeF(width, minHeight)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(L("settings.title"));
    setMinimumSize(width, minHeight);
    setMaximumSize(10000, 10000);
    resize(width, height);
    qApp->installEventFilter(this);
}

QRectF SettingsWindow::globalFrame() const {
    return Platform::screens().fromQt(QRectF(geometry()));
}

void SettingsWindow::setGlobalFrame(const QRectF& frame) {
    // Rounded, not aligned outwards: a centred frame on a half point keeps its size.
    const QRectF qt = Platform::screens().toQt(frame);
    setGeometry(QRect(qRound(qt.x()), qRound(qt.y()), qRound(qt.width()), qRound(qt.height())));
}

void SettingsWindow::present(const std::function<QWidget*()>& root, std::optional<ScreenDescription> screen) {
    const QList<ScreenDescription> screens = Platform::screens().screens();
    ensureRoot(root);
    if (!framed_) {
        framed_ = true;
        const auto saved = autosave_.load();
        if (saved && WindowFrameAutosave::frameIsOnSomeScreen(*saved, screens))
            WindowPlacement::place(*this, *saved, Platform::screens());
        else
            centre(screen);
    } else if (!WindowFrameAutosave::frameIsOnSomeScreen(globalFrame(), screens)) {
        centre(screen);
    }
    placed_ = true;
    // The window itself holds the keyboard when it opens, not its first text field: Escape
    // closes it and Tab changes the section until the user clicks into the search field.
    // Activation then restores this focus instead of choosing the first focusable widget.
    setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
    // A window mapped again is not activated by every window manager on the program's own
    // request; the user asked for it, so it is brought forward as their choice.
    if (QWindow* handle = windowHandle())
        Platform::activationPolicy().bringToFront(*handle);
    saveFrame();
}

QWidget* SettingsWindow::ensureRoot(const std::function<QWidget*()>& root) {
    if (!root_) {
        root_ = root ? root() : new QWidget;
        layout_->addWidget(root_);
    }
    return root_;
}

void SettingsWindow::dismiss() {
    hide();
}

void SettingsWindow::centre(const std::optional<ScreenDescription>& screen) {
    WindowPlacement::centre(*this, QSizeF(size()), Platform::screens(), screen);
}

void SettingsWindow::saveFrame() {
    if (placed_ && isVisible())
        autosave_.save(globalFrame());
}

void SettingsWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    saveFrame();
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    saveFrame();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close hides the window; it is never destroyed.
    event->ignore();
    if (onUserClose_)
        onUserClose_();
    else
        hide();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // The edit keys are taken before any widget of the window sees them: a text field
    // handles Ctrl+C itself, bypassing the relay that marks the copy as ours.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (TextInputEditingCommands::performIfNeeded(*static_cast<QKeyEvent*>(event), true))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onUserClose_)
            onUserClose_();
        else
            hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
