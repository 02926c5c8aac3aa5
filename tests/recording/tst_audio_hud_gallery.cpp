// The audio recording panel: its meter's decay and rest while paused, where it opens and
// reopens, what a second show changes, and its buttons; then PNG files under the build
// folder (audio-hud-gallery/ beside this test) of the panel recording and paused, for a
// person to look at, each checked to show its dot in the right colour and the meter lit.
#include "platform/fake/FakeScreens.h"
#include "recording/audio/AudioRecordingHUDPanel.h"
#include "shared/ui/BarButton.h"

#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

// 1920x1080 with a 30-point panel at the bottom of the usable area, the pointer on it.
FakeScreens screens(bool compositing = true) {
    FakeScreens made({FakeScreens::display({0, 0, 1920, 1080}, 28, 30)});
    made.setPointer({500, 500});
    made.setCompositing(compositing);
    return made;
}

QList<BarButton*> buttons(QWidget* window) {
    return window->findChildren<BarButton*>();
}

} // namespace

class TestAudioHUDGallery : public QObject {
    Q_OBJECT
private slots:
    void init() { AudioRecordingHUDPanel::forgetLastOrigin(); }

    void levels_data() {
        QTest::addColumn<float>("before");
        QTest::addColumn<float>("reported");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<float>("after");
        QTest::newRow("quieter decays") << 1.0f << 0.5f << false << 0.72f;
        QTest::newRow("louder than the decay") << 1.0f << 0.8f << false << 0.8f;
        QTest::newRow("jumps up") << 0.1f << 0.9f << false << 0.9f;
        QTest::newRow("paused stays at rest") << 0.0f << 0.9f << true << 0.0f;
    }
    void levels() {
        QFETCH(float, before);
        QFETCH(float, reported);
        QFETCH(bool, paused);
        QFETCH(float, after);
        const auto hud = AudioRecordingHUDPresenting::makeModelOnly();
        hud->model().setLevel(before);
        hud->model().setPaused(paused);
        hud->report(reported);
        QCOMPARE(hud->model().level(), after);
    }

    void pausingRestsTheMeterAndResumeTakesTheNextLevel() {
        const auto hud = AudioRecordingHUDPresenting::makeModelOnly();
        hud->report(0.6f);
        hud->model().setPaused(true);
        QCOMPARE(hud->model().level(), 0.0f);
        hud->model().setPaused(false);
        hud->report(0.3f);
        QCOMPARE(hud->model().level(), 0.3f);
    }

    // Bottom-centre of the usable area the first time; where it was left afterwards.
    void placement() {
        FakeScreens fake = screens();
        AudioRecordingHUDPanel panel(fake);
        QVERIFY(!panel.isShown());
        panel.close();
        QCOMPARE(AudioRecordingHUDPanel::defaultOrigin(fake, {236, 38}), QPointF(842, 54));
        panel.show({});
        QVERIFY(panel.isShown());
        QCOMPARE(panel.window()->size(), QSize(236, 38));
        QCOMPARE(panel.window()->pos(), QPoint(842, 1080 - 54 - 38));
        QVERIFY(panel.window()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(panel.window()->testAttribute(Qt::WA_ShowWithoutActivating));
        panel.window()->move(100, 200);
        panel.close();
        QVERIFY(!panel.isShown());
        QCOMPARE(AudioRecordingHUDPanel::lastOrigin(), QPointF(100, 1080 - 200 - 38));
        fake.setPointer({1900, 10});
        panel.show({});
        QCOMPARE(panel.window()->pos(), QPoint(100, 200));
        panel.close();
    }

    void withoutScreensAtTheOrigin() {
        FakeScreens none;
        QCOMPARE(AudioRecordingHUDPanel::defaultOrigin(none, {236, 38}), QPointF(0, 0));
    }

    // A second show resets the model and takes the new actions in place.
    void secondShowResets() {
        FakeScreens fake = screens();
        AudioRecordingHUDPanel panel(fake);
        QStringList calls;
        panel.show({[&] { calls << "pause 1"; }, {}, {}});
        panel.model().setElapsed(75);
        panel.model().setPaused(true);
        panel.window()->move(300, 300);
        QWidget* window = panel.window();
        panel.show({[&] { calls << "pause 2"; }, [&] { calls << "stop"; }, [&] { calls << "discard"; }});
        QCOMPARE(panel.window(), window);
        QCOMPARE(window->pos(), QPoint(300, 300));
        QCOMPARE(panel.model().elapsed(), 0.0);
        QVERIFY(!panel.model().isPaused());
        const QList<BarButton*> row = buttons(window);
        QCOMPARE(row.size(), 3);
        for (BarButton* button : row) {
            QCOMPARE(button->options().size, 28.0);
            button->options().action();
        }
        QCOMPARE(calls, (QStringList{"pause 2", "discard", "stop"}));
        panel.close();
    }

    void gallery_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("compositing");
        QTest::newRow("recording") << false << true;
        QTest::newRow("paused") << true << true;
        QTest::newRow("recording-opaque") << false << false;
    }
    void gallery() {
        QFETCH(bool, paused);
        QFETCH(bool, compositing);
        FakeScreens fake = screens(compositing);
        AudioRecordingHUDPanel panel(fake);
        panel.show({});
        panel.model().setElapsed(754);
        panel.report(0.7f);
        panel.model().setPaused(paused);
        QTest::qWait(400);
        QWidget* window = panel.window();
        QImage image(window->size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xE8, 0xEC, 0xF2));
        {
            QPainter painter(&image);
            painter.drawPixmap(20, 20, window->grab());
        }
        QDir folder(QCoreApplication::applicationDirPath());
        QVERIFY(folder.mkpath("audio-hud-gallery"));
        QVERIFY(image.save(
            folder.filePath(QStringLiteral("audio-hud-gallery/%1.png").arg(QTest::currentDataTag()))));

        const QRgb dot = image.pixel(20 + 10 + 4, 20 + 19);
        if (paused)
            QVERIFY2(qRed(dot) > 200 && qGreen(dot) > 100 && qBlue(dot) < 80,
                     qPrintable(QString::number(dot, 16)));
        else
            QVERIFY2(qRed(dot) > 200 && qGreen(dot) < 120, qPrintable(QString::number(dot, 16)));
        int green = 0;
        for (int x = 20; x < image.width() - 20; ++x)
            for (int y = 20; y < image.height() - 20; ++y) {
                const QRgb pixel = image.pixel(x, y);
                green += qGreen(pixel) > 150 && qRed(pixel) < 120 && qBlue(pixel) < 150;
            }
        QCOMPARE(green > 0, !paused);
        panel.close();
    }
};

QTEST_MAIN(TestAudioHUDGallery)
#include "tst_audio_hud_gallery.moc"
