// One capture card's view, its glyph buttons and its file drag, on fakes.
#include "CardTestSupport.h"
#include "platform/Platform.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/CaptureFileDrag.h"
#include "shared/ui/CaptureGlyphButton.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>

namespace {
QStringList symbols(const CaptureCardView& view) {
    QStringList result;
    for (const CaptureGlyphButton* button : view.actionButtons())
        result.append(button->symbol());
    return result;
}

struct Reports {
    int dismissed = 0;
    QList<double> swipes;
    QList<bool> hovers;
    CaptureCardView::Callbacks callbacks() {
        CaptureCardView::Callbacks c;
        c.onDismiss = [this] { ++dismissed; };
        c.onSwipe = [this](double offset) { swipes.append(offset); };
        c.onHoverChange = [this](bool hovered) { hovers.append(hovered); };
        return c;
    }
};

QMouseEvent pointerEvent(QEvent::Type type, Qt::MouseButtons buttons, QPointF at = QPointF(50, 50)) {
    return QMouseEvent(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                       Qt::NoModifier);
}
} // namespace

class TestCardView : public QObject {
    Q_OBJECT
private slots:
    void buttonsPerKind_data();
    void buttonsPerKind();
    void buttonsShowOnlyWhileHovered();
    void audioFaceReadsItsLength();
    void audioLengthRoundsAsTheLibraryDoes_data();
    void audioLengthRoundsAsTheLibraryDoes();
    void clickOpensButCloseOnlyCloses();
    void glyphTooltipOncePerVisit();
    void glyphTooltipCancelledByEarlyLeave();
    void glyphWithoutHelpStillPoints();
    void glyphCornerClickMisses();
    void dragRefusals();
    void dragOfSeveralFilesFansOut();
    void dragWithoutFilesCarriesThePicture();
    void dragFromEmptyViewUsesSquare();
    void dragImageFillsAndCentres();
    void fileDragDropClosesCardOnlyWhenAccepted();
    void swipeBackInwardTurnsIntoFileDrag();
};

void TestCardView::buttonsPerKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<double>("firstX");
    QTest::newRow("screenshot after text recognition")
        << 0 << QStringList{"doc.on.doc", "text.viewfinder", "translate", "pencil.tip.crop.circle",
                            "pin",        "folder",          "trash"}
        << -1.0;
    QTest::newRow("movie") << 1 << QStringList{"doc.on.doc", "pin", "folder", "trash"} << 43.0;
    QTest::newRow("audio") << 2 << QStringList{"play.fill", "doc.on.doc", "folder", "trash"} << 43.0;
}

void TestCardView::buttonsPerKind() {
    QFETCH(int, kind);
    QFETCH(QStringList, symbols);
    QFETCH(double, firstX);
    FakePlatform platform;
    platform.install();
    CaptureCardItem item = pictureItem();
    if (kind == 0) {
        item = item.addingCopyText([] {}, [] {});
    } else if (kind == 1) {
        item.kind = CaptureCardItem::Kind::video;
        item.onEdit = {};
    } else {
        item.kind = CaptureCardItem::Kind::audio;
        item.image = QImage();
        item.onEdit = {};
        item.onPin = {};
    }
    CaptureCardView view(item, CaptureCardCorner::bottomRight, {});
    QCOMPARE(::symbols(view), symbols);
    QCOMPARE(view.actionButtons().first()->x(), firstX);
    QCOMPARE(view.actionButtons().first()->y(), 138 - 9 - 24);
    for (const CaptureGlyphButton* button : view.actionButtons())
        QCOMPARE(button->rotation(), button->symbol() == QStringLiteral("pin") ? 45.0 : 0.0);
    QCOMPARE(view.closeButton()->geometry(), QRect(168, 6, 22, 22));
}

void TestCardView::buttonsShowOnlyWhileHovered() {
    FakePlatform platform;
    platform.install();
    Reports reports;
    CaptureCardView view(pictureItem(), CaptureCardCorner::bottomRight, reports.callbacks());
    view.show();
    QVERIFY(!view.closeButton()->isVisible());
    CardStackFixture::hover(&view, true);
    QVERIFY(view.closeButton()->isVisible());
    QVERIFY(view.actionButtons().first()->isVisible());
    CardStackFixture::hover(&view, false);
    QVERIFY(!view.actionButtons().first()->isVisible());
    QCOMPARE(reports.hovers, (QList<bool>{true, false}));
}

void TestCardView::audioFaceReadsItsLength() {
    FakePlatform platform;
    platform.install();
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::audio;
    item.duration = 75;
    item.title = QStringLiteral("Audio.m4a");
    CaptureCardView view(item, CaptureCardCorner::bottomRight, {});
    // Without a file there is nothing to play.
    QVERIFY(view.actionButtons().isEmpty());
    QImage silent(196, 138, QImage::Format_ARGB32_Premultiplied);
    silent.fill(Qt::transparent);
    view.render(&silent);
    item.waveform = {0.9f, 0.9f, 0.9f, 0.9f};
    CaptureCardView withWave(item, CaptureCardCorner::bottomRight, {});
    QImage wave(196, 138, QImage::Format_ARGB32_Premultiplied);
    wave.fill(Qt::transparent);
    withWave.render(&wave);
    QVERIFY(silent != wave);
}

void TestCardView::audioLengthRoundsAsTheLibraryDoes_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("whole");
    QTest::newRow("4.4 s") << 4.4 << 4;
    QTest::newRow("4.6 s") << 4.6 << 5;
    QTest::newRow("5.5 s") << 5.5 << 6;
    QTest::newRow("59.6 s") << 59.6 << 60;
    QTest::newRow("3599.5 s") << 3599.5 << 3600;
}

// An audio card's length reads as the same file's length in the library: the nearest
// whole second, so a card of 4.6 s shows what one of 5 s shows.
void TestCardView::audioLengthRoundsAsTheLibraryDoes() {
    QFETCH(double, seconds);
    QFETCH(int, whole);
    FakePlatform platform;
    platform.install();
    const auto face = [](double length) {
        CaptureCardItem item;
        item.kind = CaptureCardItem::Kind::audio;
        item.duration = length;
        item.waveform = {0.5f, 0.9f, 0.5f};
        item.title = QStringLiteral("Audio.m4a");
        CaptureCardView view(item, CaptureCardCorner::bottomRight, {});
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    };
    QCOMPARE(face(seconds), face(whole));
    QVERIFY(face(seconds) != face(whole - 1));
}

void TestCardView::clickOpensButCloseOnlyCloses() {
    FakePlatform platform;
    platform.install();
    int opened = 0;
    CaptureCardItem item = pictureItem();
    item.onOpen = [&opened] { ++opened; };
    Reports reports;
    CaptureCardView view(item, CaptureCardCorner::bottomRight, reports.callbacks());
    view.show();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(opened, 1);
    CardStackFixture::hover(&view, true);
    QTest::mouseClick(view.closeButton(), Qt::LeftButton, {}, QPoint(11, 11));
    QCOMPARE(opened, 1);
    QCOMPARE(reports.dismissed, 1);
}

void TestCardView::glyphTooltipOncePerVisit() {
    FakePlatform platform;
    platform.install();
    AnnotationTooltip tooltip(Platform::screens());
    CaptureGlyphButton button(QStringLiteral("trash"), QStringLiteral("Move to Trash"), 24, 0, [] {});
    AnnotationTooltip::attach(&button, &tooltip);
    button.show();
    CardStackFixture::hover(&button, true);
    QVERIFY(!tooltip.isShown());
    platform.scheduler->advance(0.06);
    QVERIFY(tooltip.isShown());
    QCOMPARE(tooltip.text(), QStringLiteral("Move to Trash"));
    // Moving about inside shows it no second time.
    tooltip.cancel();
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 12), QPointF(12, 12), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&button, &move);
    platform.scheduler->advance(0.2);
    QVERIFY(!tooltip.isShown());
    CardStackFixture::hover(&button, false);
    CardStackFixture::hover(&button, true);
    platform.scheduler->advance(0.06);
    QVERIFY(tooltip.isShown());
    // Taken off screen while hovered: the tooltip goes.
    button.hide();
    QVERIFY(!tooltip.isShown());
    QVERIFY(!button.isHovered());
}

void TestCardView::glyphTooltipCancelledByEarlyLeave() {
    FakePlatform platform;
    platform.install();
    AnnotationTooltip tooltip(Platform::screens());
    CaptureGlyphButton button(QStringLiteral("pin"), QStringLiteral("Pin"), 24, 45, [] {});
    AnnotationTooltip::attach(&button, &tooltip);
    button.show();
    CardStackFixture::hover(&button, true);
    platform.scheduler->advance(0.03);
    CardStackFixture::hover(&button, false);
    platform.scheduler->advance(0.2);
    QVERIFY(!tooltip.isShown());
}

void TestCardView::glyphWithoutHelpStillPoints() {
    FakePlatform platform;
    platform.install();
    AnnotationTooltip tooltip(Platform::screens());
    CaptureGlyphButton button(QStringLiteral("xmark"), QString(), 22, 0, [] {});
    AnnotationTooltip::attach(&button, &tooltip);
    button.show();
    CardStackFixture::hover(&button, true);
    platform.scheduler->advance(0.2);
    QVERIFY(!tooltip.isShown());
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
}

void TestCardView::glyphCornerClickMisses() {
    FakePlatform platform;
    platform.install();
    int clicks = 0;
    CaptureGlyphButton button(QStringLiteral("trash"), QStringLiteral("Move to Trash"), 24, 0,
                              [&clicks] { ++clicks; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(clicks, 1);
}

void TestCardView::dragRefusals() {
    QWidget view;
    view.resize(196, 138);
    CaptureFileDragCoordinator drag;
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))};
    const QMouseEvent moving = pointerEvent(QEvent::MouseMove, Qt::LeftButton);
    QVERIFY(!drag.begin(urls, cardPicture(), true, &moving)); // no view
    drag.setView(&view);
    QVERIFY(!drag.begin(urls, cardPicture(), true, &moving)); // not on screen
    view.show();
    int sessions = 0;
    bool nested = true;
    drag.runSession = [&](QDrag&) {
        ++sessions;
        nested = drag.begin(urls, cardPicture(), true, &moving);
        return Qt::IgnoreAction;
    };
    const QMouseEvent pressing = pointerEvent(QEvent::MouseButtonPress, Qt::LeftButton);
    const QMouseEvent hovering = pointerEvent(QEvent::MouseMove, Qt::NoButton);
    const QMouseEvent rightDrag = pointerEvent(QEvent::MouseMove, Qt::RightButton);
    QVERIFY(!drag.begin(urls, cardPicture(), true, nullptr));
    QVERIFY(!drag.begin(urls, cardPicture(), true, &pressing));
    QVERIFY(!drag.begin(urls, cardPicture(), true, &hovering));
    QVERIFY(!drag.begin(urls, cardPicture(), true, &rightDrag));
    QVERIFY(!drag.begin({}, std::nullopt, true, &moving));
    QVERIFY(!drag.isDragging());
    QCOMPARE(sessions, 0);
    QVERIFY(drag.begin(urls, cardPicture(), true, &moving));
    QCOMPARE(sessions, 1);
    QVERIFY(!nested);
    QVERIFY(!drag.isDragging());
}

void TestCardView::dragOfSeveralFilesFansOut() {
    QWidget view;
    view.resize(196, 138);
    view.show();
    CaptureFileDragCoordinator drag;
    drag.setView(&view);
    QStringList carried;
    drag.runSession = [&](QDrag& session) {
        for (const QUrl& url : session.mimeData()->urls())
            carried.append(url.fileName());
        return Qt::CopyAction;
    };
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/c.png"))};
    const QMouseEvent moving = pointerEvent(QEvent::MouseMove, Qt::LeftButton);
    QVERIFY(drag.begin(urls, cardPicture(), true, &moving));
    QCOMPARE(carried, (QStringList{"a.png", "b.png", "c.png"}));
    const QRectF frame(0, 0, 196, 138);
    // Each further file 6 right and 6 down (y grows downwards here).
    QCOMPARE(drag.lastFrames(), (QList<QRectF>{frame, frame.translated(6, 6), frame.translated(12, 12)}));
    const QPixmap fan = CaptureDragSupport::fanPixmap(cardPicture(QSize(196, 138)), 3, frame.size());
    QCOMPARE(fan.size(), QSize(208, 150));
}

void TestCardView::dragWithoutFilesCarriesThePicture() {
    QWidget view;
    view.resize(196, 138);
    view.show();
    CaptureFileDragCoordinator drag;
    drag.setView(&view);
    bool hadImage = false, hadUrls = true;
    drag.runSession = [&](QDrag& session) {
        hadImage = session.mimeData()->hasImage();
        hadUrls = session.mimeData()->hasUrls();
        return Qt::IgnoreAction;
    };
    QList<bool> ends;
    drag.onSessionEnded = [&ends](bool accepted) { ends.append(accepted); };
    const QMouseEvent moving = pointerEvent(QEvent::MouseMove, Qt::LeftButton);
    QVERIFY(drag.begin({}, cardPicture(), true, &moving));
    QVERIFY(hadImage);
    QVERIFY(!hadUrls);
    QCOMPARE(ends, QList<bool>{false});
}

void TestCardView::dragFromEmptyViewUsesSquare() {
    QWidget window;
    window.resize(300, 300);
    QWidget empty(&window);
    empty.setGeometry(100, 100, 0, 0);
    window.show();
    CaptureFileDragCoordinator drag;
    drag.setView(&empty);
    drag.runSession = [](QDrag&) { return Qt::IgnoreAction; };
    const QMouseEvent moving = pointerEvent(QEvent::MouseMove, Qt::LeftButton, QPointF(10, 20));
    QVERIFY(drag.begin({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}, cardPicture(), true, &moving));
    QCOMPARE(drag.lastFrames(), QList<QRectF>{QRectF(-38, -28, 96, 96)});
}

void TestCardView::dragImageFillsAndCentres() {
    QImage thumbnail(400, 100, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 400; ++x)
            thumbnail.setPixelColor(x, y, Qt::blue);
    // Scaled by 138 / 100 = 1.38 to 552 wide, 178 cut on each side: the halves meet at x 98.
    const QImage image = CaptureDragSupport::cardDragImage(thumbnail, QSizeF(196, 138), 14);
    QCOMPARE(image.size(), QSize(196, 138));
    QCOMPARE(image.pixelColor(92, 69), QColor(Qt::red));
    QCOMPARE(image.pixelColor(104, 69), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(195, 69), QColor(Qt::blue));
    const QImage empty = CaptureDragSupport::cardDragImage(QImage(), QSizeF(196, 138), 14);
    QCOMPARE(empty.pixelColor(98, 69).alpha(), 0);
}

void TestCardView::fileDragDropClosesCardOnlyWhenAccepted() {
    CardStackFixture stack;
    stack.show();
    stack.advance(1);
    CaptureCardView* view = stack.view(0);
    bool invisibleDuring = false;
    view->fileDrag().runSession = [&](QDrag&) {
        invisibleDuring = view->isBeingDragged();
        return Qt::IgnoreAction;
    };
    // Upwards: a file drag.
    stack.press(view, 1300);
    stack.mouse(view, QEvent::MouseMove, 1302, Qt::LeftButton);
    QCOMPARE(view->dragMode(), std::nullopt);
    {
        const QPointF global = stack.platform.screens->toQt(QPointF(1301, 80));
        QMouseEvent up(QEvent::MouseMove, view->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                       {});
        QCoreApplication::sendEvent(view, &up);
    }
    QVERIFY(invisibleDuring);
    QVERIFY(!view->isBeingDragged());
    QCOMPARE(stack.controller->visibleCount(), 1);

    view->fileDrag().runSession = [](QDrag&) { return Qt::CopyAction; };
    stack.press(view, 1300);
    stack.move(view, 1290); // inward on a right corner
    QCOMPARE(stack.controller->visibleCount(), 0);
}

void TestCardView::swipeBackInwardTurnsIntoFileDrag() {
    FakePlatform platform;
    platform.install();
    Reports reports;
    CaptureCardView view(pictureItem(), CaptureCardCorner::bottomRight, reports.callbacks());
    view.show();
    int sessions = 0;
    view.fileDrag().runSession = [&sessions](QDrag&) {
        ++sessions;
        return Qt::IgnoreAction;
    };
    CardStackFixture* none = nullptr;
    Q_UNUSED(none);
    auto send = [&](QEvent::Type type, double x, Qt::MouseButtons buttons) {
        platform.screens->setPointer(QPointF(x, 60));
        const QPointF global(x, 840);
        QMouseEvent event(type, view.mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseButtonPress, 300, Qt::LeftButton);
    send(QEvent::MouseMove, 310, Qt::LeftButton); // outward: the anchor is 310
    send(QEvent::MouseMove, 305, Qt::LeftButton);
    send(QEvent::MouseMove, 299, Qt::LeftButton);
    QCOMPARE(sessions, 0);
    QCOMPARE(reports.swipes.last(), 0.0);
    send(QEvent::MouseMove, 298, Qt::LeftButton); // 12 points inward of the anchor
    QCOMPARE(sessions, 1);
    QCOMPARE(reports.swipes, (QList<double>{0, 0, 0, 0}));
    QCOMPARE(view.dragMode(), std::nullopt);
}

QTEST_MAIN(TestCardView)
#include "tst_card_view.moc"
