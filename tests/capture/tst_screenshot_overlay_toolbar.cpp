// The floating toolbar of a committed region: below, above or inside the region, its
// centre kept inside the display, the place the user dragged it to, and its hiding while
// the region is dragged.
#include "OverlayGesturesTestSupport.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "screen/RegionInfoBadgeView.h"
#include "shared/ui/BarButton.h"

using View = ScreenshotOverlayView;
using RegionFor = std::function<QRectF(double barHeight)>;
Q_DECLARE_METATYPE(RegionFor)

namespace {

// The bar's frame in the overlay's points (y up).
QRectF barFrame(const GestureFixture& f) {
    return f.view->fromWidget(QRectF(f.view->toolbar().toolbarContainer()->geometry()));
}

bool near(double a, double b) {
    return std::abs(a - b) <= 1;
}

// A region in the middle of the display, the bar below it. The annotation toolbar is
// nearly as wide as this display, so regions keep their centre in its middle.
const QRectF middle(250, 300, 300, 200);

} // namespace

class TestOverlayToolbar : public QObject {
    Q_OBJECT
private slots:
    void placement_data() {
        QTest::addColumn<RegionFor>("regionFor");
        QTest::addColumn<QString>("place");
        QTest::newRow("bottom edge h + 18 up: below")
            << RegionFor([](double h) { return QRectF(250, h + 18, 300, 200); }) << "below";
        QTest::newRow("one point lower: above")
            << RegionFor([](double h) { return QRectF(250, h + 17, 300, 200); }) << "above";
        QTest::newRow("touching the bottom: above")
            << RegionFor([](double) { return QRectF(250, 0, 300, 300); }) << "above";
        QTest::newRow("whole display: inside")
            << RegionFor([](double) { return QRectF(0, 0, overlayW, overlayH); }) << "inside";
        QTest::newRow("no room on either side: inside")
            << RegionFor([](double) { return QRectF(200, 20, 400, 560); }) << "inside";
    }

    // Every row starts from a region whose bar sits above it, so the editor is told
    // again when the bar leaves that place.
    void placement() {
        QFETCH(RegionFor, regionFor);
        QFETCH(QString, place);
        GestureFixture f;
        f.view->completion().commitSelection(QRectF(300, 0, 200, 200));
        QVERIFY(f.view->toolbar().toolbarContainer() && f.view->toolbar().toolbarContainer()->isVisible());
        f.settle();
        QVERIFY(f.view->completion().editor()->toolbarPlacedAbove());
        const double h = f.view->toolbar().toolbarFittingSize().height();
        QVERIFY(h >= 34 + 8);
        QVERIFY(f.view->toolbar().toolbarFittingSize().width() >=
                OverlayToolbarPlacement::annotationToolbarMinWidth + 10);

        const QRectF region = regionFor(h);
        f.view->gestures().commitRegionResize(region);
        QCOMPARE(f.view->selection().committedSelection(), std::optional<QRectF>(region));
        const QRectF bar = barFrame(f);
        QVERIFY(near(bar.height(), h));
        QVERIFY2(near(bar.center().x(), region.center().x()), qPrintable(QString::number(bar.center().x())));
        if (place == "below")
            QVERIFY(near(bar.bottom(), region.top() - 10));
        else if (place == "above")
            QVERIFY(near(bar.top(), region.bottom() + 10));
        else
            QVERIFY(near(bar.top(), region.top() + 16));
        QCOMPARE(f.view->toolbar().toolbarConstraints()->aboveActive, place != "below");
        // The editor learns it on the next turn.
        QVERIFY(f.view->completion().editor()->toolbarPlacedAbove());
        f.settle();
        QCOMPARE(f.view->completion().editor()->toolbarPlacedAbove(), place == "above");
    }

    void centreStaysInside_data() {
        QTest::addColumn<QRectF>("region");
        QTest::addColumn<bool>("left");
        QTest::newRow("far left") << QRectF(0, 300, 40, 100) << true;
        QTest::newRow("far right") << QRectF(overlayW - 40, 300, 40, 100) << false;
    }

    void centreStaysInside() {
        QFETCH(QRectF, region);
        QFETCH(bool, left);
        GestureFixture f;
        f.view->completion().commitSelection(region);
        const QRectF bar = barFrame(f);
        const double half = f.view->toolbar().toolbarFittingSize().width() / 2;
        const double expected = left ? half + 8 : overlayW - 8 - half;
        QVERIFY2(near(bar.center().x(), expected), qPrintable(QString::number(bar.center().x())));
        QVERIFY(bar.left() >= 8 - 1 && bar.right() <= overlayW - 8 + 1);
    }

    // After a drag the bar keeps its place through tool changes and region changes that
    // leave it clear; a region change that would lie under it sends it back.
    void manualAnchorHoldsUntilTheRegionOverlaps() {
        GestureFixture f;
        f.view->completion().commitSelection(middle);
        const QRectF before = barFrame(f);
        QVERIFY(near(before.bottom(), middle.top() - 10));

        // The bar follows the drag's whole translation from the press on, the first report
        // (already some way from the press) included.
        f.view->toolbar().dragToolbar(QSizeF(-5, 5), true);
        QCOMPARE(barFrame(f), before.translated(-5, -5));
        f.view->toolbar().dragToolbar(QSizeF(-20, 55), false);
        f.view->toolbar().endToolbarDrag();
        QVERIFY(!f.view->toolbar().toolbarDragAnchor());
        const QRectF dragged = barFrame(f);
        QVERIFY(near(dragged.center().x(), before.center().x() - 20));
        QVERIFY(near(dragged.bottom(), before.bottom() - 55));
        QCOMPARE(f.view->toolbar().manualToolbarFrame(*f.view->toolbar().toolbarManualAnchor())->toRect(),
                 dragged.toRect());

        // The rectangle tool adds the style row: the bar grows downwards from its top.
        const auto topCentre = [&f] {
            const QRectF bar = barFrame(f);
            return QPointF(bar.center().x(), bar.bottom());
        };
        f.view->completion().editor()->setTool(AnnotationTool::rectangle);
        f.settle();
        QVERIFY(barFrame(f).height() > dragged.height());
        QCOMPARE(topCentre(), QPointF(dragged.center().x(), dragged.bottom()));
        f.view->gestures().commitRegionResize(QRectF(250, 320, 300, 200));
        QVERIFY(f.view->toolbar().toolbarManualAnchor());
        QCOMPARE(topCentre(), QPointF(dragged.center().x(), dragged.bottom()));

        const QRectF underneath(250, 150, 300, 300);
        f.view->gestures().commitRegionResize(underneath);
        QVERIFY(!f.view->toolbar().toolbarManualAnchor());
        QVERIFY(near(barFrame(f).bottom(), underneath.top() - 10));
    }

    void draggedFarOffStaysInside() {
        GestureFixture f;
        f.view->completion().commitSelection(middle);
        f.view->toolbar().dragToolbar(QSizeF(0, 0), true);
        f.view->toolbar().dragToolbar(QSizeF(-2000, 2000), false);
        const QRectF bar = barFrame(f);
        QVERIFY(near(bar.left(), 8));
        QVERIFY(near(bar.top(), 8));
        QVERIFY(!f.view->toolbar().toolbarConstraints()->aboveActive);
        f.view->toolbar().dragToolbar(QSizeF(3000, -3000), false);
        QVERIFY(near(barFrame(f).right(), overlayW - 8));
        QVERIFY(near(barFrame(f).bottom(), overlayH - 8));
    }

    // Moving the region hides the bar with the rest of the chrome until the release.
    void hiddenWhileTheRegionIsDragged() {
        GestureFixture f;
        f.view->completion().commitSelection(middle);
        QVERIFY(f.view->toolbar().toolbarContainer()->isVisible());
        f.press({300, 400});
        f.drag({340, 420});
        f.settle(0.3);
        QVERIFY(f.view->toolbar().toolbarContainer()->isHidden());
        f.release({340, 420});
        f.settle();
        QVERIFY(f.view->toolbar().toolbarContainer()->isVisible());
        QVERIFY(near(barFrame(f).bottom(), f.view->selection().committedSelection()->top() - 10));
    }

    // A tool that brings a second row grows the bar; it is placed again, so its top stays
    // 10 points under the region.
    void growingBarIsPlacedAgain() {
        GestureFixture f;
        f.view->completion().commitSelection(middle);
        const double h = barFrame(f).height();
        f.view->completion().editor()->setTool(AnnotationTool::rectangle);
        f.settle(1);
        QCoreApplication::processEvents();
        f.settle();
        const QRectF bar = barFrame(f);
        QVERIFY2(bar.height() > h, qPrintable(QStringLiteral("%1 -> %2").arg(h).arg(bar.height())));
        QVERIFY(near(bar.bottom(), middle.top() - 10));
    }

    // The bar's scroll switch hands the region on in global coordinates; cancel ends the
    // session; the copy button finishes with the flattened region.
    void barActionsReachTheSession() {
        GestureFixture f;
        f.view->completion().commitSelection(middle);
        auto* toolbar = f.view->toolbar().toolbarContainer()->findChild<AnnotationToolbar*>();
        QVERIFY(toolbar);
        BarButton* scroll = nullptr;
        for (BarButton* button : toolbar->findChildren<BarButton*>())
            if (button->options().symbol == QStringLiteral("scroll"))
                scroll = button;
        QVERIFY(scroll);
        scroll->options().action();
        QCOMPARE(f.reports.scrollRegions.size(), 1);
        QCOMPARE(f.reports.scrollRegions.first().first, f.view->globalRect(middle));
        QCOMPARE(f.reports.scrollRegions.first().second, std::optional<quint32>());
        toolbar->copyButton()->options().action();
        QTRY_COMPARE(f.reports.finishes.size(), 1);
        QCOMPARE(f.reports.finishes.first().first.action, AnnotationAction::copy);
        toolbar->cancelButton()->options().action();
        QCOMPARE(f.reports.finishes.size(), 2);
        QCOMPARE(f.reports.finishes.last().first, AnnotationResult::cancelled());
    }

    void teardownDropsTheBar() {
        GestureFixture f;
        f.view->completion().commitSelection(middle);
        f.view->toolbar().dragToolbar(QSizeF(10, 10), true);
        f.view->completion().abandonCommittedRegion();
        QVERIFY(!f.view->toolbar().toolbarContainer() && !f.view->toolbar().toolbarConstraints());
        QVERIFY(!f.view->toolbar().toolbarManualAnchor() && !f.view->toolbar().toolbarDragAnchor());
    }

    // The bar and the size badge follow the committed region, whoever changes it; a change
    // that leaves the region alone moves neither.
    void barAndBadgeFollowTheRegion() {
        GestureFixture f;
        f.view->completion().commitSelection(middle);
        RegionInfoBadgeView* badge = f.view->regionChrome().regionBadge();
        QVERIFY(badge);
        const QRectF moved(100, 250, 200, 120);
        f.view->selectionForTesting().resizeCommitted(moved);
        QVERIFY(near(barFrame(f).bottom(), moved.top() - 10));
        QCOMPARE(badge->sizeText, QStringLiteral("200 × 120"));
        // Kept clear of the bar, the badge stays by the region.
        QVERIFY(!QRectF(badge->geometry()).intersects(f.view->toolbar().toolbarContainer()->geometry()));

        const QRect bar = f.view->toolbar().toolbarContainer()->geometry();
        f.view->toolbar().toolbarContainer()->setGeometry(bar.translated(0, -30));
        f.view->selectionForTesting().hoverHandle(RectHandle::top);
        f.view->selectionForTesting().setCornerRadius(3);
        QCOMPARE(f.view->toolbar().toolbarContainer()->geometry(), bar.translated(0, -30));
    }
};

QTEST_MAIN(TestOverlayToolbar)
#include "tst_screenshot_overlay_toolbar.moc"
