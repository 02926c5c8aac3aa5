// State, change publication, undo steps and the selection paths of the editor controller.
#include "EditorTestSupport.h"

#include <QSignalSpy>
#include <QTest>

class TestEditorCore : public QObject {
    Q_OBJECT

private slots:
    void initialValues() {
        EditorFixture f;
        auto& c = f.make();
        QCOMPARE(c.tool(), AnnotationTool::arrow);
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::red);
        QCOMPARE(c.lineWidth(), 12.0); // the arrow's default width replaces 24 on load
        QCOMPARE(c.mosaicBlockSize(), 16.0);
        QCOMPARE(c.blurRadius(), 12.0);
        QCOMPARE(c.magnifierZoom(), 4.0);
        QVERIFY(c.outlineEnabled());
        QVERIFY(!c.dashed() && !c.shadowEnabled() && !c.fillEnabled());
        QCOMPARE(c.textFontSize(), 40.0);
        QCOMPARE(c.watermarkAngle(), -45.0);
        QCOMPARE(c.watermarkOpacity(), 0.25);
        QCOMPARE(c.watermarkSpacing(), 1.0);
        QCOMPARE(c.spotlightVeilOpacity(), 0.5);
        QCOMPARE(c.elementOpacity(), 1.0);
        QVERIFY(c.allowsCropTool);
        QCOMPARE(c.translation().ocrState().state, AnnotationEditorController::OCRState::Case::idle);
        QCOMPARE(c.translation().translateState().state,
                 AnnotationEditorController::TranslateState::Case::idle);
        QCOMPARE(c.translateProviderID(), QStringLiteral("apple"));
        QVERIFY(!c.canUndo() && !c.canRedo());
        QCOMPARE(EditorStyleDefaults::toolWidths().size(), 6);
        QCOMPARE(EditorStyleDefaults::toolWidths().value(AnnotationTool::arrow), 12.0);
        QVERIFY(!f.storedDefaults()); // loading saves nothing
    }

    void lineWidthBeforeLoadIsTwentyFour() {
        // With a store that has no width for the active tool the table's 24 remains.
        EditorFixture f;
        auto store = AnnotationStyleStore::defaults();
        store.toolWidths.clear();
        auto& c = f.make({}, store);
        QCOMPARE(c.lineWidth(), 24.0);
    }

    void newControllerCannotUndo() {
        EditorFixture f;
        auto& c = f.make({editorRect()});
        c.performUndo();
        c.performRedo();
        QCOMPARE(f.changes, 0);
        QVERIFY(!c.canUndo());
    }

    void aboutToChangeFiresBeforeAssignment() {
        EditorFixture f;
        auto& c = f.make();
        QList<double> seen;
        QObject::connect(&c, &AnnotationEditorController::aboutToChange,
                         [&] { seen.append(c.elementOpacity()); });
        QSignalSpy changed(&c, &AnnotationEditorController::elementOpacityChanged);
        c.styleAdjuster().setElementOpacity(1.0); // unchanged value still publishes
        c.styleAdjuster().setElementOpacity(0.4);
        QCOMPARE(changed.count(), 2);
        QVERIFY(seen.contains(1.0));
        QCOMPARE(changed.last().first().toDouble(), 0.4);
    }

    void burstBecomesOneStep() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        for (int i = 0; i < 3; ++i) {
            c.styleAdjuster().adjustElementOpacity(-1);
            f.clock->advance(0.2);
        }
        QVERIFY(!c.canUndo());
        f.clock->advance(0.39);
        QVERIFY(!c.canUndo());
        f.clock->advance(0.02);
        QVERIFY(c.canUndo());
        QCOMPARE(c.document().elements[0].style.opacity, 0.85);
        c.performUndo();
        QCOMPARE(c.document().elements[0].style.opacity, 1.0);
        QVERIFY(!c.canUndo());
        QVERIFY(c.canRedo());
    }

    // A burst begun with nothing selected still becomes one undo step: its changes (an
    // element selected mid-burst, or one under the pointer) can be undone.
    void burstBegunWithoutSelectionIsOneStep() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.styleAdjuster().adjustElementOpacity(-2);
        c.setSelectedID(rect.id);
        c.styleAdjuster().adjustElementOpacity(-2);
        f.clock->advance(1);
        QCOMPARE(c.document().elements[0].style.opacity, 0.8);
        QVERIFY(c.canUndo());
        c.performUndo();
        QCOMPARE(c.document().elements[0].style.opacity, 1.0);
        QVERIFY(!c.canUndo());
    }

    void burstReturningToStartRecordsNothing() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        c.styleAdjuster().adjustElementOpacity(-1);
        c.styleAdjuster().adjustElementOpacity(1);
        f.clock->advance(1);
        QVERIFY(!c.canUndo());
    }

    void historyKeepsHundredSteps() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        for (int i = 0; i < 101; ++i)
            c.styleAdjuster().toggleElementOpacity();
        int undone = 0;
        while (c.canUndo()) {
            c.performUndo();
            ++undone;
        }
        QCOMPARE(undone, 100);
        const int before = f.changes;
        c.performUndo();
        QCOMPARE(f.changes, before);
    }

    void undoClearsPrimaryAndRecordingClearsRedo() {
        EditorFixture f;
        auto a = editorRect();
        auto b = editorRect(AnnotationKind::ellipse());
        auto& c = f.make({a, b});
        c.setSelectedID(a.id);
        c.setCoSelectedIDs({b.id});
        c.styleAdjuster().toggleElementOpacity();
        QCOMPARE(c.document().elements[1].style.opacity, 0.5);
        c.performUndo();
        QCOMPARE(c.selectedID(), std::nullopt);
        QCOMPARE(c.coSelectedIDs(), QSet<QUuid>{b.id});
        QCOMPARE(c.document().elements[1].style.opacity, 1.0);
        QVERIFY(c.canRedo());
        c.setSelectedID(a.id);
        c.styleAdjuster().toggleElementOpacity();
        QVERIFY(!c.canRedo());
    }

    void destructionCancelsPendingBurst() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        c.styleAdjuster().adjustElementOpacity(-1);
        QCOMPARE(f.clock->pendingCount(), 1);
        f.controller.reset();
        QCOMPARE(f.clock->pendingCount(), 0);
        f.clock->advance(1); // nothing left to run against the dead controller
    }

    void allSelectedIDs() {
        EditorFixture f;
        auto& c = f.make();
        const auto a = QUuid::createUuid(), b = QUuid::createUuid(), d = QUuid::createUuid();
        QVERIFY(c.session().allSelectedIDs().isEmpty());
        c.setCoSelectedIDs({b, d});
        QCOMPARE(c.session().allSelectedIDs().size(), 2);
        c.setSelectedID(a);
        QCOMPARE(c.session().allSelectedIDs().size(), 3);
        QCOMPARE(c.session().allSelectedIDs().last(), a);
        c.setCoSelectedIDs({a, b});
        QCOMPARE(c.session().allSelectedIDs().size(), 2); // an id held by both is listed once
    }

    void committedPathRecordsEvenWithoutFittingKind() {
        EditorFixture f;
        auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {50, 50}));
        auto& c = f.make({arrow});
        c.setSelectedID(arrow.id);
        f.changes = 0;
        c.setCensorBlur(true); // no mosaic selected: the arrow stays, one step all the same
        QVERIFY(c.canUndo());
        QCOMPARE(c.document().elements[0], arrow);
        QCOMPARE(c.tool(), AnnotationTool::blur);
        QCOMPARE(c.selectedID(), std::optional(arrow.id)); // kept through the tool switch
        QCOMPARE(f.changes, 1);
    }

    void nothingSelectedMakesNoStepNorRedraw() {
        EditorFixture f;
        auto& c = f.make({editorRect()});
        c.styleAdjuster().toggleElementOpacity();
        c.setCoSelectedIDs({QUuid::createUuid()}); // an id whose element is gone
        c.styleAdjuster().resetElementOpacity();
        QVERIFY(!c.canUndo());
        QCOMPARE(f.changes, 0);
        QCOMPARE(c.elementOpacity(), 1.0);
    }

    void liveChangePublishesDocumentOncePerElement() {
        EditorFixture f;
        auto a = editorRect(AnnotationKind::watermark(QStringLiteral("w")));
        auto b = editorRect();
        auto& c = f.make({a, b});
        c.setSelectedID(a.id);
        c.setCoSelectedIDs({b.id});
        QSignalSpy document(&c, &AnnotationEditorController::documentChanged);
        c.styleAdjuster().setWatermarkOpacity(0.6); // the rectangle is a target the change ignores
        QCOMPARE(document.count(), 2);
        QCOMPARE(c.document().elements[1], b);
        QCOMPARE(c.document().elements[0].style.opacity, 0.6);
        QVERIFY(!c.canUndo());
    }
};

QTEST_MAIN(TestEditorCore)
#include "tst_editor_core.moc"
