#pragma once
#include "app/delegate/StatusMenu.h"

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// The tray's Quit item's own key, heard in every window of the program: on a desktop
// without a tray it is the only way to reach Quit. A key press counts once nothing in its
// window took it (a field or a window that uses the key keeps it), and not in a full-screen
// overlay, which holds the keyboard for its own keys, nor while a modal question waits.
// Installed on the application object. Main thread.
class QuitKeyFilter : public QObject {
public:
    // `item` is the menu's Quit item; `run` chooses it as the tray menu would.
    QuitKeyFilter(StatusMenuEntry item, std::function<void(const StatusMenuEntry&)> run,
                  QObject* parent = nullptr);

    // Whether the press is the item's key (its modifiers exactly, the key by its place).
    bool matches(const QKeyEvent& event) const;
    // A borderless window that covers its whole screen: an overlay.
    static bool isFullScreenOverlay(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StatusMenuEntry item_;
    std::function<void(const StatusMenuEntry&)> run_;
};
