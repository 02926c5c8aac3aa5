#pragma once
// A capture-card stack on fakes: one 1440 × 900 display without panels, a manual
// clock that also drives the animations, and a pointer the tests move by hand.
#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPanel.h"
#include "capture/card/CaptureCardView.h"
#include "platform/PlatformServices.h"
#include "preview/AudioPreviewPlayer.h"
#include "screen/CaptureChromeRegistry.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>

inline QImage cardPicture(QSize size = QSize(400, 300), QColor colour = QColor(40, 120, 200)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

inline CaptureCardItem pictureItem(const QString& title = QStringLiteral("Shot.png")) {
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::image;
    item.image = cardPicture();
    item.title = title;
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/") + title);
    item.onCopy = [] {};
    item.onEdit = [] {};
    item.onPin = [] {};
    item.onReveal = [] {};
    item.onDelete = [] {};
    item.onOpen = [] {};
    return item;
}

class CardStackFixture {
public:
    explicit CardStackFixture(bool compositing = true) {
        platform.screens->setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900))});
        platform.screens->setCompositing(compositing);
        PlatformServices& services = platform.install();
        context.emplace(CaptureContext{
            services, live, services.scheduler(), chrome, {}, nullptr, nullptr, &audioPreview});
        controller = std::make_unique<CaptureCardController>(*context);
    }
    ~CardStackFixture() {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static AppSettings settings(CaptureCardCorner corner = CaptureCardCorner::bottomRight,
                                qint64 seconds = 6) {
        AppSettings value;
        value.captureCardCorner = corner;
        value.captureCardDismissSeconds = seconds;
        return value;
    }

    CaptureCardHandle show(CaptureCardItem item = pictureItem(), const AppSettings& value = settings()) {
        auto handle = controller->show(item, value);
        return handle ? *handle : CaptureCardHandle();
    }

    void advance(double seconds) {
        platform.scheduler->advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CaptureCardPanel* panel(int index) const { return controller->panels().value(index); }
    CaptureCardView* view(int index) const { return panel(index) ? panel(index)->view() : nullptr; }
    QList<QPointF> origins() const {
        QList<QPointF> result;
        for (CaptureCardPanel* panel : controller->panels())
            result.append(panel->contentOrigin());
        return result;
    }

    // Pointer events at global x (y fixed), with the fake pointer moved there first.
    void mouse(QWidget* target, QEvent::Type type, double x, Qt::MouseButtons buttons) {
        const double y = 60;
        platform.screens->setPointer(QPointF(x, y));
        const QPointF global = platform.screens->toQt(QPointF(x, y));
        const QPointF local = target->mapFromGlobal(global);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    void press(QWidget* target, double x) { mouse(target, QEvent::MouseButtonPress, x, Qt::LeftButton); }
    void move(QWidget* target, double x) { mouse(target, QEvent::MouseMove, x, Qt::LeftButton); }
    void release(QWidget* target, double x) { mouse(target, QEvent::MouseButtonRelease, x, Qt::NoButton); }
    static void hover(QWidget* target, bool inside) {
        if (inside) {
            QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(target, &event);
        } else {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(target, &event);
        }
    }

    FakePlatform platform;
    LiveAppSettings live{AppSettings{}};
    CaptureChromeRegistry chrome;
    // Plays the audio cards' captures.
    AudioPreviewPlayer audioPreview;
    std::optional<CaptureContext> context;
    std::unique_ptr<CaptureCardController> controller;
};
