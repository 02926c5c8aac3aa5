// Undo over whole snapshots.
#include "AnnotationBuilders.h"
#include "annotation/AnnotationDocument.h"
#include "annotation/UndoStack.h"
#include <QTest>

namespace {

AnnotationSnapshot snapshotNamed(const QString& label) {
    return AnnotationSnapshot{{makeElement(AnnotationKind::stepBadge(label), Geometry::point({0, 0}))},
                              std::nullopt};
}

QString labelOf(const std::optional<AnnotationSnapshot>& s) {
    return s ? *s->elements.first().kind.textPayload() : QStringLiteral("(none)");
}

} // namespace

class UndoStackTest : public QObject {
    Q_OBJECT

private slots:
    void limits() {
        for (int limit : {0, -5}) {
            UndoStack stack(limit);
            QCOMPARE(stack.limit(), 1);
            stack.record(snapshotNamed("a"));
            stack.record(snapshotNamed("b"));
            QCOMPARE(labelOf(stack.undo(snapshotNamed("now"))), QString("b"));
            QVERIFY(!stack.canUndo());
        }
        QCOMPARE(UndoStack(100).limit(), 100);
    }

    void undoRedoSequence() {
        UndoStack stack(3);
        QVERIFY(!stack.canUndo() && !stack.canRedo());
        for (const char* s : {"S1", "S2", "S3", "S4"})
            stack.record(snapshotNamed(s));
        QCOMPARE(labelOf(stack.undo(snapshotNamed("C"))), QString("S4"));
        QVERIFY(stack.canRedo());
        QCOMPARE(labelOf(stack.redo(snapshotNamed("S4"))), QString("C"));
        QVERIFY(!stack.canRedo());
        QStringList undone;
        for (int i = 0; i < 4; ++i)
            undone.append(labelOf(stack.undo(snapshotNamed("x"))));
        QCOMPARE(undone, (QStringList{"S4", "S3", "S2", "(none)"}));
    }

    void recordClearsRedo() {
        UndoStack stack(10);
        stack.record(snapshotNamed("a"));
        stack.undo(snapshotNamed("b"));
        QVERIFY(stack.canRedo());
        stack.record(snapshotNamed("c"));
        QVERIFY(!stack.canRedo());
        QVERIFY(stack.canUndo());
    }

    void emptyStackKeepsNothing() {
        UndoStack stack(10);
        QVERIFY(!stack.undo(snapshotNamed("now")));
        QVERIFY(!stack.canRedo());
        QVERIFY(!stack.redo(snapshotNamed("now")));
        QVERIFY(!stack.canUndo());
    }

    void snapshotEquality() {
        const AnnotationSnapshot bare = snapshotNamed("a");
        AnnotationSnapshot cropped = bare;
        cropped.cropRect = QRectF(0, 0, 10, 10);
        QVERIFY(bare != cropped);
        AnnotationSnapshot same = cropped;
        same.cropRect = QRectF(0, 0, 10, 10);
        QCOMPARE(same, cropped);
        QCOMPARE(qHash(same), qHash(cropped));
        AnnotationSnapshot flipped = cropped;
        flipped.cropRect = QRectF(10, 10, -10, -10);
        QCOMPARE(flipped, cropped);
        QCOMPARE(qHash(flipped), qHash(cropped));
        QVERIFY(snapshotNamed("a") != snapshotNamed("a")); // fresh identifiers differ
    }

    void transformAll() {
        UndoStack stack(10);
        stack.record(snapshotNamed("p1"));
        stack.record(snapshotNamed("p2"));
        stack.undo(snapshotNamed("f1"));
        QList<QString> order;
        stack.transformAll([&](AnnotationSnapshot& s) {
            order.append(*s.elements.first().kind.textPayload());
            for (AnnotationElement& e : s.elements)
                e.geometry = e.geometry.translated({5, 0});
        });
        QCOMPARE(order, (QList<QString>{"p1", "f1"}));
        const std::optional<AnnotationSnapshot> redone = stack.redo(snapshotNamed("now"));
        QCOMPARE(redone->elements.first().geometry, Geometry::point({5, 0}));
        const std::optional<AnnotationSnapshot> undone = stack.undo(snapshotNamed("now"));
        QCOMPARE(labelOf(undone), QString("now")); // redo pushed the current state
        QCOMPARE(stack.undo(snapshotNamed("x"))->elements.first().geometry, Geometry::point({5, 0}));
    }

    void documentBridge() {
        QImage base(20, 10, QImage::Format_ARGB32_Premultiplied);
        AnnotationDocument doc(base, 2);
        doc.elements.append(makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {5, 5})));
        const AnnotationSnapshot before = doc.snapshot();
        QCOMPARE(before.elements, doc.elements);
        QVERIFY(!before.cropRect);

        UndoStack stack(100);
        doc.elements.append(makeElement(AnnotationKind::line(), Geometry::segment({1, 1}, {2, 2})));
        doc.cropRect = QRectF(1, 1, 5, 5);
        QVERIFY(doc.snapshot() != before);
        stack.record(before);
        doc.apply(*stack.undo(doc.snapshot()));
        QCOMPARE(doc.elements.size(), 1);
        QVERIFY(!doc.cropRect);
        QCOMPARE(doc.scale, 2.0);
        QCOMPARE(doc.base.constBits(), base.constBits());
        doc.apply(*stack.redo(doc.snapshot()));
        QCOMPARE(doc.elements.size(), 2);
        QCOMPARE(doc.cropRect, std::optional<QRectF>(QRectF(1, 1, 5, 5)));
    }

    void picturesAreSharedNotCopied() {
        const QByteArray bytes(1 << 20, 'x');
        const AnnotationImage picture{QUuid::createUuid(), bytes, 512, 512};
        AnnotationDocument doc(QImage(8, 8, QImage::Format_ARGB32_Premultiplied), 1);
        doc.elements.append(makeElement(AnnotationKind::image(picture), Geometry::rect({0, 0, 512, 512})));
        doc.elements.append(makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {1, 1})));
        UndoStack stack(100);
        for (int i = 0; i < 10; ++i) {
            stack.record(doc.snapshot());
            doc.elements[1].geometry = doc.elements[1].geometry.translated({1, 0});
        }
        std::optional<AnnotationSnapshot> s;
        for (int i = 0; i < 10; ++i)
            s = stack.undo(doc.snapshot());
        QCOMPARE(s->elements[0].kind.imagePayload()->data.constData(), bytes.constData());
    }
};

QTEST_MAIN(UndoStackTest)
#include "tst_UndoStack.moc"
