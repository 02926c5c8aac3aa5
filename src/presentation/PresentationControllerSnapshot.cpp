// Snapshots while presenting: the display under the pointer with the screen below the ink
// (our own controls left out) or the ink alone on a transparent background, delivered as a
// PNG to whoever owns the controller, with a short notice.
#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveContextMenu.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "platform/CaptureDisplays.h"
#include "platform/PngWriter.h"
#include "platform/ProcessFacts.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationSnapshot.h"
#include "presentation/PresentationSurface.h"
#include "shared/localization/Localization.h"
#include "shared/ui/ScreenshotToast.h"

#include <QAction>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QMenu>
#include <QPointer>
#include <QtConcurrent>

namespace {

bool frameHolds(const QRectF& frame, const QPointF& point) {
    const QRectF f = frame.normalized();
    return point.x() >= f.x() && point.x() < f.x() + f.width() && point.y() >= f.y() &&
           point.y() < f.y() + f.height();
}

} // namespace

void PresentationController::setScreenPixels(const ScreenPixels& pixels) {
    pixels_.emplace(pixels);
}

void PresentationController::saveSnapshot(bool withBackground) {
    if (!isActive_)
        return;
    const QList<PresentationSurface*> surfaces = orderedSurfaces();
    const QPointF pointer = services_.screens.pointerLocation();
    PresentationSurface* surface = nullptr;
    for (PresentationSurface* candidate : surfaces)
        if (frameHolds(candidate->frame(), pointer)) {
            surface = candidate;
            break;
        }
    if (!surface && !surfaces.isEmpty())
        surface = surfaces.first();
    if (!surface)
        return;
    std::optional<ScreenDescription> screen;
    for (const ScreenDescription& candidate : services_.screens.screens())
        if (candidate.displayID == surface->displayID()) {
            screen = candidate;
            break;
        }
    if (!screen)
        return;

    const QPointer<PresentationController> self(this);
    if (!withBackground) {
        // At the display's pixel density, the canvas's size.
        LiveAnnotationCanvasView* canvas = surface->canvas();
        deliverSnapshot(self, canvas ? canvas->renderInk(screen->scale) : QImage());
        return;
    }
    // The surfaces and the lens stay in the picture; everything else of ours leaves it.
    const QList<quint32> keep = overlayWindowIDs();
    const quint32 displayID = surface->displayID();
    // After the key or menu that asked has been handled.
    QMetaObject::invokeMethod(
        this,
        [self, keep, displayID] {
            if (!self)
                return;
            QImage image;
            if (self->pixels_)
                image = PresentationSnapshot::captureDisplay(
                    displayID, keep, qint32(ProcessFacts::processIdentifier()), self->pixels_->displays,
                    self->pixels_->windowServer);
            deliverSnapshot(self, image);
        },
        Qt::QueuedConnection);
}

void PresentationController::deliverSnapshot(const QPointer<PresentationController>& controller,
                                             const QImage& image) {
    // Encoding a display's worth of pixels takes long enough to stall the screen.
    auto* watcher = new QFutureWatcher<QByteArray>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcher<QByteArray>::finished, watcher, [controller, watcher] {
        const QByteArray png = watcher->result();
        watcher->deleteLater();
        if (png.isEmpty()) {
            ScreenshotToast::show(L(QStringLiteral("present.toast.snapshotFailed")), snapshotNoticeSeconds);
            return;
        }
        // Also after the presentation ended; the notice also when nobody takes the PNG.
        if (controller && controller->onSnapshot)
            controller->onSnapshot(png);
        ScreenshotToast::show(L(QStringLiteral("present.toast.snapshotSaved")), snapshotNoticeSeconds);
    });
    watcher->setFuture(
        QtConcurrent::run([image] { return image.isNull() ? QByteArray() : PngWriter::encode(image); }));
}

void PresentationController::presentSnapshotMenu(const std::optional<QRectF>& anchor) {
    if (!isActive_)
        return;
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<PresentationController> self(this);
    const auto addItem = [&](const QString& titleKey, ModifierFlags modifiers, bool withBackground) {
        QString text = L(titleKey);
        const QString key = LiveContextMenuPresenter::keyLabel({QStringLiteral("s"), modifiers});
        if (!key.isEmpty())
            text += u'\t' + key;
        QAction* item = menu->addAction(text);
        item->setData(withBackground ? 1 : 0);
        QObject::connect(item, &QAction::triggered, this, [self, item] {
            if (self)
                self->snapshotItem(*item);
        });
    };
    addItem(QStringLiteral("present.snapshot.withBackground"), ModifierFlags::command(), true);
    addItem(QStringLiteral("present.snapshot.inkOnly"), ModifierFlags::command() | ModifierFlags::shift(),
            false);
    menu->popup(snapshotMenuPosition(menu->sizeHint(), anchor));
}

void PresentationController::snapshotItem(const QAction& item) {
    saveSnapshot(item.data().toInt() == 1);
}

QPoint PresentationController::snapshotMenuPosition(const QSize& menuSize,
                                                    const std::optional<QRectF>& anchor) const {
    Screens& screens = services_.screens;
    if (!anchor)
        return screens.toQt(screens.pointerLocation()).toPoint();
    return screens.toQt(menuOrigin(*anchor, menuSize.height(), screens.screens())).toPoint();
}
