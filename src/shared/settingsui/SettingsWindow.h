#pragma once
// The settings window: one decorated, resizable top-level window made on first use and
// afterwards only hidden and shown again, so its page, query and history stay. Its
// client frame is kept under a name and restored when still usefully visible,
// otherwise centred on the requested display. Escape and the window manager's close
// hide it through the owner.
#include "shared/settingsui/WindowFrameAutosave.h"

#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 700;
    static constexpr int height = 580;
    static constexpr int minHeight = 420;
    // "brenzaSettingsWindow" for this product.
    static QString autosaveName();

    explicit SettingsWindow(std::function<void()> onUserClose, QWidget* parent = nullptr);

    // Shows, raises and activates the window, with the keyboard on the window itself rather
    // than on a text field; builds its content from `root` on the first call only. `screen` is where it is
    // centred when its frame is not usable (none: the main display).
    void present(const std::function<QWidget*()>& root, std::optional<ScreenDescription> screen = {});
    // Puts the content in on first use, without showing the window.
    QWidget* ensureRoot(const std::function<QWidget*()>& root);
    void dismiss();
    QWidget* root() const { return root_; }
    // The client frame in global screen coordinates.
    QRectF globalFrame() const;
    void setGlobalFrame(const QRectF& frame);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void centre(const std::optional<ScreenDescription>& screen);
    void saveFrame();

    std::function<void()> onUserClose_;
    WindowFrameAutosave autosave_;
    QVBoxLayout* layout_;
    QWidget* root_ = nullptr;
    bool placed_ = false;
    bool framed_ = false;
};
