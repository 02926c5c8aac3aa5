// The magnifier's lens: where it stands beside the pointer and which square it grabs, one
// grab at a time, how long it trusts what it knows of the displays and the window list, and
// what it shows where it covers its own source. Also a picture of the lens to look at
// (presentation-magnifier-gallery/ beside this test).
#include "PresentationTestSupport.h"
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeWindowServer.h"
#include "presentation/PresentationMagnifier.h"
#include "support/DeferredDeletes.h"

#include <QDir>
#include <QPainter>

namespace {

constexpr quint32 displayID = 5;

QRgb pattern(int x, int y) {
    return qRgb((x * 7) % 200, (y * 5) % 200, 60 + (x + y) % 120);
}

QImage patternImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, pattern(x, y));
    return image;
}

struct MagnifierFixture {
    InMemoryPreferencesStore defaults;
    FakeScreens screens;
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    ManualScheduler clock;
    FakeCaptureDisplays displays;
    FakeWindowServer server;
    DeferredDeletesOnExit panelsGoFirst;
    PresentationMagnifier magnifier;

    explicit MagnifierFixture(QSizeF size = QSizeF(800, 600))
        : screens({FakeScreens::display(displayID, QRectF(QPointF(0, 0), size))}),
          magnifier({screens, windows, focus, clock, defaults, &displays, &server}) {
        displays.addScreen({displayID, QRectF(QPointF(0, 0), size), 1, "display"});
        displays.setImage(displayID, patternImage(size.toSize()));
        // The lens's round shape is not what these tests look at.
        windows.compositing = true;
        // A clock that does not start at the cache's own zero.
        clock.advance(5);
    }

    // The grab in flight has landed.
    bool settle() {
        return QTest::qWaitFor([&] { return !magnifier.isGrabbing(); }, 5000);
    }
    QStringList rectGrabs() const { return displays.calls().filter(QStringLiteral("rect")); }
    void tick() { clock.advance(PresentationMagnifier::followInterval); }
    QRectF lensFrame() const { return screens.fromQt(QRectF(magnifier.panel()->geometry())); }
};

bool isMagenta(QRgb pixel) {
    return qRed(pixel) > 230 && qGreen(pixel) < 30 && qBlue(pixel) > 230;
}

} // namespace

class TestPresentationMagnifier : public QObject {
    Q_OBJECT
private slots:
    // The lens stands above right of the pointer at half the source side plus 12, flips on
    // an axis where it would leave the visible frame, and grabs the square about the pointer
    // (the display's own pixels, top-left origin).
    void lensPlaceAndSource_data() {
        QTest::addColumn<double>("storedZoom");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<QString>("grab");
        QTest::newRow("zoom 2.5: 104 about the pointer, 64 away")
            << 2.5 << QPointF(100, 100) << QPointF(164, 164) << "rect 5 48,448 104x104";
        QTest::newRow("zoom 1.5") << 1.5 << QPointF(100, 100)
                                  << QPointF(100 + 130 / 1.5 + 12, 100 + 130 / 1.5 + 12)
                                  << "rect 5 13,413 173x173";
        QTest::newRow("stored 10 reads as 6")
            << 10.0 << QPointF(100, 100) << QPointF(100 + 130 / 6.0 + 12, 100 + 130 / 6.0 + 12)
            << "rect 5 78,478 43x43";
        QTest::newRow("near the right edge: left of the pointer")
            << 2.5 << QPointF(700, 100) << QPointF(376, 164) << "rect 5 648,448 104x104";
        QTest::newRow("near the top: below")
            << 2.5 << QPointF(100, 500) << QPointF(164, 176) << "rect 5 48,48 104x104";
        QTest::newRow("in the corner: both")
            << 2.5 << QPointF(700, 500) << QPointF(376, 176) << "rect 5 648,48 104x104";
    }
    void lensPlaceAndSource() {
        QFETCH(double, storedZoom);
        QFETCH(QPointF, pointer);
        QFETCH(QPointF, origin);
        QFETCH(QString, grab);
        MagnifierFixture f;
        f.defaults.setDouble(Prefs::magnifierZoomKey, storedZoom);
        f.screens.setPointer(pointer);
        f.magnifier.start();
        QVERIFY(f.settle());
        const QRectF frame = f.lensFrame();
        QVERIFY2(qAbs(frame.x() - origin.x()) <= 1 && qAbs(frame.y() - origin.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));
        QCOMPARE(frame.size(), QSizeF(260, 260));
        QCOMPARE(f.rectGrabs(), QStringList{grab});
        QVERIFY(f.magnifier.view()->image().has_value());
        QCOMPARE(f.magnifier.lastPointer(), pointer);
    }

    // While a grab is in flight the lens still follows the pointer, but no second grab
    // starts; the next tick after it lands grabs again.
    void oneGrabAtATime() {
        MagnifierFixture f;
        f.screens.setPointer(QPointF(100, 100));
        // Long enough that the grab is still in flight through the ticks below.
        f.displays.setGrabDelay(displayID, 2000);
        f.magnifier.start();
        // The worker has taken the first grab.
        QTRY_COMPARE(f.rectGrabs().size(), 1);
        const QRectF first = f.lensFrame();
        f.screens.setPointer(QPointF(200, 150));
        for (int i = 0; i < 5; ++i)
            f.tick();
        QCOMPARE(f.rectGrabs().size(), 1);
        QCOMPARE(f.lensFrame().topLeft(), first.topLeft() + QPointF(100, 50));
        QVERIFY(f.settle());
        f.displays.setGrabDelay(displayID, 0);
        f.tick();
        QVERIFY(f.settle());
        QCOMPARE(f.rectGrabs().size(), 2);
        QCOMPARE(f.rectGrabs().last(), QStringLiteral("rect 5 148,398 104x104"));
    }

    // The displays and the window list are read again every 0.25 s until the list shows the
    // lens, then every 60 s, and at once after the cache stamp was reset.
    void contentCacheLifetime() {
        MagnifierFixture f;
        f.screens.setPointer(QPointF(100, 100));
        f.magnifier.start();
        QVERIFY(f.settle());
        QCOMPARE(f.server.listReads(), 1);
        QVERIFY(!f.magnifier.isLensListed());
        f.tick();
        QVERIFY(f.settle());
        QCOMPARE(f.server.listReads(), 1);
        f.clock.advance(0.3);
        QVERIFY(f.settle());
        f.tick();
        QVERIFY(f.settle());
        QCOMPARE(f.server.listReads(), 2);

        // The lens shows in the list from now on.
        f.server.setWindowList({{qint64(*f.magnifier.lensWindowID()), 28, qint64(1), 1.0, QRectF()}});
        f.clock.advance(0.3);
        QVERIFY(f.settle());
        f.tick();
        QVERIFY(f.settle());
        QVERIFY(f.magnifier.isLensListed());
        const int reads = f.server.listReads();
        f.clock.advance(2);
        QVERIFY(f.settle());
        QCOMPARE(f.server.listReads(), reads);

        f.magnifier.resetCacheStamp();
        QCOMPARE(f.magnifier.cacheStamp(), 0.0);
        f.tick();
        QVERIFY(f.settle());
        QCOMPARE(f.server.listReads(), reads + 1);
        QVERIFY(f.magnifier.cacheStamp() > 0);

        f.clock.advance(61);
        QVERIFY(f.settle());
        f.tick();
        QVERIFY(f.settle());
        QCOMPARE(f.server.listReads(), reads + 2);
    }

    // A small screen clamps the lens over its own source: where the lens stood during the
    // grab, the picture comes from the previous one, black where that never looked; never
    // from the lens.
    void clampedLensNeverShowsItself() {
        MagnifierFixture f(QSizeF(600, 600));
        f.screens.setPointer(QPointF(200, 200));
        f.magnifier.start();
        QVERIFY(f.settle());
        const QRect before = f.magnifier.panel()->geometry();
        QCOMPARE(before, QRect(264, 76, 260, 260));

        f.screens.setPointer(QPointF(290, 290));
        // The screen now shows the lens where it stood and where it goes.
        QImage screen = patternImage(QSize(600, 600));
        {
            QPainter painter(&screen);
            painter.fillRect(before, Qt::magenta);
            painter.fillRect(QRect(0, 340, 260, 260), Qt::magenta);
        }
        f.displays.setImage(displayID, screen);
        f.tick();
        QVERIFY(f.settle());
        QCOMPARE(f.magnifier.panel()->geometry(), QRect(0, 340, 260, 260));
        QCOMPARE(f.rectGrabs().last(), QStringLiteral("rect 5 238,258 104x104"));

        const QImage picture = *f.magnifier.view()->image();
        QCOMPARE(picture.size(), QSize(104, 104));
        int magenta = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                magenta += isMagenta(picture.pixel(x, y));
        QCOMPARE(magenta, 0);
        // The source's top left lies at (238, 258) in Qt's coordinates.
        const auto at = [&](int x, int y) { return picture.pixel(x - 238, y - 258); };
        // Under the new lens, seen by the first picture.
        QCOMPARE(at(245, 355), pattern(245, 355));
        // Under the old lens, never seen.
        QCOMPARE(at(300, 300), qRgb(0, 0, 0));
        // Not covered at all.
        QCOMPARE(at(250, 300), pattern(250, 300));
    }

    // start() twice opens one lens; stop() closes it and forgets, twice harmlessly.
    void startAndStopTwice() {
        MagnifierFixture f;
        f.magnifier.start();
        QPointer<FocusableOverlayPanel> lens = f.magnifier.panel();
        f.magnifier.start();
        QCOMPARE(f.magnifier.panel(), lens.data());
        QVERIFY(lens->isVisible());
        QCOMPARE(lens->level(), PresentationMagnifier::windowLevel);
        QVERIFY(lens->ignoresMouseEvents());
        QVERIFY(f.settle());
        QVERIFY(f.magnifier.cacheStamp() > 0);
        f.magnifier.stop();
        QVERIFY(lens.isNull());
        QVERIFY(!f.magnifier.view());
        QCOMPARE(f.magnifier.cacheStamp(), 0.0);
        f.magnifier.stop();
        const int grabs = f.rectGrabs().size();
        f.tick();
        QCOMPARE(f.rectGrabs().size(), grabs);
    }

    // The controller's lens: listed after the surfaces, its stamp reset by a scope change,
    // its zoom following the settings.
    void controllerLens() {
        ControllerFixture f;
        FakeCaptureDisplays displays;
        FakeWindowServer server;
        displays.addScreen({primaryID, primary.frame, 1, "primary"});
        f.controller.setScreenPixels({displays, server});
        f.clock.advance(5);
        f.controller.start(true);
        f.controller.toggleMagnifier();
        PresentationMagnifier* magnifier = f.controller.magnifier();
        QVERIFY(magnifier);
        QVERIFY(QTest::qWaitFor([&] { return !magnifier->isGrabbing(); }, 5000));
        QVERIFY(magnifier->cacheStamp() > 0);
        const QList<quint32> ids = f.controller.overlayWindowIDs();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids.last(), *magnifier->lensWindowID());

        f.controller.setScope(PresentationScope::allScreens);
        QCOMPARE(magnifier->cacheStamp(), 0.0);
        f.defaults.setDouble(Prefs::magnifierZoomKey, 4);
        f.controller.settingsDidChange();
        QCOMPARE(magnifier->zoom(), 4.0);

        f.controller.toggleMagnifier();
        QVERIFY(!f.controller.magnifier());
        QCOMPARE(f.controller.overlayWindowIDs().size(), 2);
        f.controller.stop();
    }

    // The lens draws its own pixels in one pass; they must be what the painter draws: the
    // picture stretched over the bounds under the circle, black beneath, the ring on top.
    // Both sample the picture in fixed point, rounded in other places: 2 of 255 at most.
    void lensDrawsAsThePainter_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("alpha");
        QTest::newRow("zoom 2.5, scale 1")
            << QSize(104, 104) << 1.0 << int(QImage::Format_ARGB32_Premultiplied) << 255;
        QTest::newRow("zoom 1.5, scale 2")
            << QSize(346, 346) << 2.0 << int(QImage::Format_ARGB32_Premultiplied) << 255;
        QTest::newRow("zoom 6, scale 1.25")
            << QSize(54, 54) << 1.25 << int(QImage::Format_ARGB32_Premultiplied) << 255;
        QTest::newRow("not square") << QSize(90, 130) << 1.0 << int(QImage::Format_ARGB32_Premultiplied)
                                    << 255;
        QTest::newRow("another format") << QSize(104, 104) << 2.0 << int(QImage::Format_RGB888) << 255;
        QTest::newRow("translucent") << QSize(104, 104) << 1.0 << int(QImage::Format_ARGB32_Premultiplied)
                                     << 120;
    }
    void lensDrawsAsThePainter() {
        QFETCH(QSize, picture);
        QFETCH(double, scale);
        QFETCH(int, format);
        QFETCH(int, alpha);
        QImage source(picture, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                source.setPixel(x, y, (pattern(x, y) & 0xffffff) | uint(alpha) << 24);
        {
            // Hard edges, where rounding would show most.
            QPainter painter(&source);
            painter.fillRect(QRect(picture.width() / 4, picture.height() / 3, picture.width() / 2, 5),
                             Qt::white);
            painter.fillRect(QRect(picture.width() / 3, 0, 3, picture.height()), Qt::black);
        }
        source = source.convertToFormat(QImage::Format(format));

        const auto canvas = [&] {
            QImage image((QSizeF(260, 260) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            return image;
        };
        QImage expected = canvas();
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF circle(2, 2, 256, 256);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(circle);
            QBrush texture(source);
            texture.setTransform(QTransform::fromScale(260.0 / source.width(), 260.0 / source.height()));
            painter.setBrush(texture);
            painter.drawEllipse(circle);
            QColor ring = Qt::white;
            ring.setAlphaF(0.85f);
            painter.setPen(QPen(ring, 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
        }
        PresentationMagnifierView view;
        view.resize(260, 260);
        view.setImage(source);
        // Twice: the second drawing reuses what the first prepared.
        for (int turn = 0; turn < 2; ++turn) {
            QImage drawn = canvas();
            view.render(&drawn);
            int worst = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb a = expected.pixel(x, y), b = drawn.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            }
            QVERIFY2(worst <= 2, qPrintable(QStringLiteral("turn %1: off by %2").arg(turn).arg(worst)));
        }
        // A new picture replaces the old one.
        QImage red(picture, QImage::Format_ARGB32_Premultiplied);
        red.fill(Qt::red);
        view.setImage(red);
        QImage drawn = canvas();
        view.render(&drawn);
        QCOMPARE(drawn.pixel(int(130 * scale), int(130 * scale)), qRgb(255, 0, 0));
    }

    // The lens as drawn, with a picture and before its first one, for a person to look at:
    // the picture fills the circle, the ring is white, the corners stay clear.
    void lensGallery() {
        QDir folder(QCoreApplication::applicationDirPath());
        QVERIFY(folder.mkpath(QStringLiteral("presentation-magnifier-gallery")));
        QVERIFY(folder.cd(QStringLiteral("presentation-magnifier-gallery")));
        for (bool withPicture : {true, false}) {
            PresentationMagnifierView view;
            view.resize(260, 260);
            if (withPicture) {
                QImage source = patternImage(QSize(104, 104));
                QPainter painter(&source);
                painter.fillRect(QRect(30, 40, 44, 6), QColor(220, 30, 30));
                painter.end();
                view.setImage(source);
            }
            QImage image(260, 260, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            view.render(&image);
            QVERIFY(image.save(folder.filePath(withPicture ? QStringLiteral("lens.png")
                                                           : QStringLiteral("lens-empty.png"))));
            QCOMPARE(qAlpha(image.pixel(3, 3)), 0);
            const QRgb ring = image.pixel(130, 2);
            QVERIFY2(qRed(ring) > 180 && qGreen(ring) > 180 && qBlue(ring) > 180,
                     qPrintable(QString::number(ring, 16)));
            QCOMPARE(qAlpha(image.pixel(130, 130)), 255);
            if (withPicture) {
                // The red bar, scaled by 2.5.
                const QRgb bar = image.pixel(int(52 * 2.5), int(43 * 2.5));
                QVERIFY(qRed(bar) > 180 && qGreen(bar) < 80);
            }
        }
    }
};

QTEST_MAIN(TestPresentationMagnifier)
#include "tst_presentation_magnifier.moc"
