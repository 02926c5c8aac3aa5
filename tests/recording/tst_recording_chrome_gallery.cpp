// Renders the chrome of a recording over a desktop stand-in to PNG files under the build
// folder (recording-chrome-gallery/ beside this test), for a person to look at: the border
// brackets recording and paused, the countdown disc, the heads-up bar in its states and the
// export notice. Each picture is also checked to show its colours where they belong.
#include "recording/onscreen/RecordingChromeWindow.h"
#include "recording/onscreen/RecordingHUDModel.h"
#include "recording/onscreen/RecordingHUDPanel.h"
#include "recording/onscreen/RecordingProgressNotice.h"
#include "recording/session/RecordingCountdown.h"
#include "screen/CaptureChromeRegistry.h"
#include "support/FakePlatform.h"
#include "support/TestFonts.h"

#include <QDir>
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
    for (int y = 24; y < size.height(); y += 22)
        painter.drawText(QPointF(16, y),
                         QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"));
    return image;
}

// The window's own pixels over the desktop, as a compositing manager would show them.
QImage over(QWidget* window, int pad = 20) {
    window->ensurePolished();
    const QPixmap shot = window->grab();
    QImage image = desktop(window->size() + QSize(2 * pad, 2 * pad));
    QPainter painter(&image);
    painter.drawPixmap(pad, pad, shot);
    return image;
}

bool reddish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}
bool orangeish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) > 100 && qGreen(pixel) < 190 && qBlue(pixel) < 80;
}
bool dark(QRgb pixel) {
    return qGray(pixel) < 90;
}
} // namespace

class TestRecordingChromeGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("recording-chrome-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("recording-chrome-gallery")));
    }
    void init() { platform_.emplace().install(); }
    void cleanup() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform_.reset();
    }

    void brackets() {
        RecordingChromeWindow border(QRectF(100, 100, 400, 300), *platform_->screens, chrome_);
        QImage recording = over(&border, 0);
        // The top-left bracket's corner, 6 points in from the window's corner, is red.
        QVERIFY(reddish(recording.pixel(6, 6)));
        QVERIFY(!reddish(recording.pixel(212, 6)));
        QVERIFY(recording.save(folder_.filePath(QStringLiteral("brackets-recording.png"))));
        border.setPaused(true);
        QImage paused = over(&border, 0);
        QVERIFY(orangeish(paused.pixel(6, 6)));
        QVERIFY(paused.save(folder_.filePath(QStringLiteral("brackets-paused.png"))));
    }

    void countdown() {
        RecordingCountdown countdown(*platform_->scheduler, *platform_->screens, *platform_->windowServer,
                                     chrome_, 3);
        countdown.run(QRectF(100, 100, 400, 300), [] {});
        QImage three = over(countdown.panel());
        // The disc is dark glass at its rim; the corners show the desktop.
        QVERIFY(dark(three.pixel(20 + 76, 20 + 30)));
        QVERIFY(!dark(three.pixel(22, 22)));
        QVERIFY(three.save(folder_.filePath(QStringLiteral("countdown-3.png"))));
        platform_->scheduler->advance(2);
        QVERIFY(over(countdown.panel()).save(folder_.filePath(QStringLiteral("countdown-1.png"))));
    }

    void barStates_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("recording") << "recording";
        QTest::newRow("paused") << "paused";
        QTest::newRow("gif-drawing-effects-camera") << "gif-drawing-effects-camera";
        QTest::newRow("no-camera-no-meter") << "no-camera-no-meter";
    }
    void barStates() {
        QFETCH(QString, name);
        const bool gif = name.startsWith(QLatin1String("gif"));
        const bool quiet = name.startsWith(QLatin1String("no-camera"));
        RecordingHUDModel model(gif ? RecordingFormat::gif : RecordingFormat::mp4,
                                QStringLiteral("Ctrl+Shift+2"), !quiet, QStringLiteral("Alt"), !quiet, gif);
        model.setElapsed(gif ? 754 : 83);
        model.setAudioLevel(0.4);
        if (name == QLatin1String("paused"))
            model.setPaused(true);
        if (gif) {
            model.setAnnotating(true);
            model.setEffectsOn(true);
        }
        RecordingHUDPanel panel(*platform_->screens, chrome_);
        RecordingHUDPanel::Actions actions;
        if (!quiet)
            actions.onMove = [](QSizeF) {};
        panel.show(QRectF(200, 300, 800, 400), model, actions);
        platform_->scheduler->advance(0.2);
        QImage picture = over(panel.window());
        // The status dot: red, or orange while paused.
        const QPoint dot = panel.bar()->statusDot()->mapTo(panel.window(), QPoint(4, 4)) + QPoint(20, 20);
        QVERIFY(name == QLatin1String("paused") ? orangeish(picture.pixel(dot))
                                                : reddish(picture.pixel(dot)));
        QVERIFY(picture.save(folder_.filePath(QStringLiteral("bar-%1.png").arg(name))));
    }

    void notice() {
        RecordingProgressNotice notice(QStringLiteral("Exporting GIF"), *platform_->screens, chrome_);
        notice.show();
        notice.update(0.625);
        QImage picture = over(notice.panel());
        QVERIFY(dark(picture.pixel(20 + 8 + 4, picture.height() / 2)));
        QVERIFY(picture.save(folder_.filePath(QStringLiteral("notice-63.png"))));
    }

private:
    QDir folder_;
    std::optional<FakePlatform> platform_;
    CaptureChromeRegistry chrome_;
};

QTEST_MAIN(TestRecordingChromeGallery)
#include "tst_recording_chrome_gallery.moc"
