#include "capture/screenshot/OverlayWarmUp.h"

#include "capture/screenshot/OverlayWindow.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

QFuture<void> OverlayWarmUp::start(QScreen* screen) {
    // Fontconfig's scan is the slow part of the first text layout; the database is safe to
    // fill from any thread.
    QFuture<void> fonts = QtConcurrent::run([] { (void)QFontDatabase::families(); });
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The window system's first window of this kind and the cursor's images, loaded
        // now; the window itself goes at once, never mapped.
        auto window = std::make_unique<OverlayWindow>(screen, nullptr);
        (void)window->winId();
    }
    return fonts;
}
