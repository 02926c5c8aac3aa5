// Renders the bar over a region armed for recording, in the overlay's floating container
// over a desktop stand-in, to PNG files under the build folder (recording-armed-bar-gallery/
// beside this test) for a person to look at: a movie, a GIF, controls hovered, and pin and
// camera on. Each picture is also checked where its look differs.
#include "capture/screenshot/FloatingBarContainer.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "recording/session/RecordingArmedBar.h"
#include "recording/session/RecordingArmedBarControls.h"
#include "shared/build/BuildTarget.h"
#include "shared/recording/RecordingArmedModel.h"
#include "shared/ui/BarSplitButton.h"
#include "support/ScopedBackend.h"
#include "support/TestFonts.h"

#include <QDir>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {
QImage desktop(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0xC9, 0xDD, 0xF2));
    gradient.setColorAt(1, QColor(0xF4, 0xF1, 0xEA));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(0x30, 0x30, 0x38));
    painter.setFont(TestFonts::named(TestFonts::sans()));
    for (int y = 18; y < size.height(); y += 18)
        painter.drawText(QPointF(10, y),
                         QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"));
    return image;
}

void enter(QWidget* widget) {
    const QPointF inside(4, 4);
    QEnterEvent event(inside, widget->mapToGlobal(inside), widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
}

bool reddish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// The mean brightness of a rectangle of the picture.
double brightness(const QImage& image, const QRect& rect) {
    double sum = 0;
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++n)
            sum += qGray(image.pixel(x, y));
    return n ? sum / n : 0;
}
} // namespace

class TestRecordingArmedBarGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("recording-armed-bar-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("recording-armed-bar-gallery")));
    }
    void cleanupTestCase() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    void states_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("mp4") << "mp4";
        QTest::newRow("gif") << "gif";
        QTest::newRow("hover") << "hover";
        QTest::newRow("pin-camera-on") << "pin-camera-on";
    }
    void states() {
        QFETCH(QString, name);
        ScopedBackend<CaptureDevices, FakeCaptureDevices> devices;
        devices->setCameras({{"usb-Gallery", "Gallery Webcam"}});
        InMemoryPreferencesStore defaults;
        RecordingArmedModel model(defaults);
        QList<bool> camera;
        model.onCameraChanged = [&](bool on) { camera << on; };
        RecordingArmedBar::Actions actions;
        actions.onSwitchToScreenshot = [] {};
        auto* bar = new RecordingArmedBar(model, actions);
        FloatingBarContainer container(bar, 240, nullptr);
        container.resize(container.fittingSize());
        container.ensurePolished();

        const auto inContainer = [&](QWidget* widget) {
            return QRect(widget->mapTo(&container, QPoint(0, 0)), widget->size());
        };
        // A few pixels in the corner of the picker's margin, lit only while hovered.
        const auto marginCorner = [&] {
            const QRect picker = inContainer(bar->countdownPicker());
            return QRect(picker.left() + 2, picker.top() + 2, 3, 3);
        };
        const double unlit = brightness(container.grab().toImage(), marginCorner());

        if (name == QLatin1String("gif")) {
            model.setFormat(RecordingFormat::gif);
            model.setGifFPS(15);
        } else if (name == QLatin1String("hover")) {
            enter(bar->countdownPicker());
            enter(bar->effectToggle(RecordingEffect::ripple));
            enter(bar->startButton());
        } else if (name == QLatin1String("pin-camera-on")) {
            model.setPinAfterGIF(true);
            model.setEffect(RecordingEffect::spotlight, true);
            model.setMic(true);
            model.setCamera(true);
            QTRY_COMPARE(camera, QList<bool>{true});
            QVERIFY(bar->cameraButton()->options().isActive);
        }
        container.resize(container.fittingSize());
        QCoreApplication::processEvents();

        const QImage face = container.grab().toImage();
        const int pad = 16;
        QImage picture = desktop(container.size() + QSize(2 * pad, 2 * pad));
        {
            QPainter painter(&picture);
            painter.drawImage(pad, pad, face);
        }
        QVERIFY(picture.save(folder_.filePath(name + QStringLiteral(".png"))));

        // The record button is red at its left end, whatever the state.
        const QRect start = inContainer(bar->startButton());
        QVERIFY(reddish(face.pixel(start.left() + 4, start.center().y())));
        const double lit = brightness(face, marginCorner());
        if (name == QLatin1String("hover"))
            QVERIFY2(lit > unlit + 8, qPrintable(QStringLiteral("%1 vs %2").arg(lit).arg(unlit)));
        else
            QVERIFY2(std::abs(lit - unlit) < 4, qPrintable(QStringLiteral("%1 vs %2").arg(lit).arg(unlit)));
    }

private:
    QDir folder_;
};

QTEST_MAIN(TestRecordingArmedBarGallery)
#include "tst_recording_armed_bar_gallery.moc"
