// The tool memory of live ink on a manual clock: a choice counts once it stayed 0.3 s, the
// tool before it is kept, clearing returns past the eraser, and a pending choice can be
// forgotten.
#include "editor/live/LiveToolMemory.h"
#include "platform/fake/ManualScheduler.h"

#include <QTest>

using Tool = LiveAnnotationTool;

class TestLiveToolMemory : public QObject {
    Q_OBJECT
private slots:
    // Flicking through tools remembers only the one that stays, and tells of it once.
    void rememberedOnceSettled() {
        ManualScheduler clock;
        LiveToolMemory memory(clock);
        QList<Tool> heard;
        memory.onRemember = [&heard](Tool tool) { heard << tool; };
        memory.choose(Tool::rectangle);
        clock.advance(0.1);
        memory.choose(Tool::arrow);
        clock.advance(0.29);
        QCOMPARE(memory.saved(), Tool::pen);
        clock.advance(0.02);
        QCOMPARE(memory.saved(), Tool::arrow);
        QCOMPARE(memory.previous(), Tool::pen);
        // The same tool again changes nothing.
        memory.choose(Tool::arrow);
        clock.advance(1);
        QCOMPARE(memory.previous(), Tool::pen);
        QCOMPARE(heard, QList<Tool>{Tool::arrow});
    }

    void toolAfterClearing_data() {
        QTest::addColumn<QList<Tool>>("chosen");
        QTest::addColumn<Tool>("expected");
        QTest::newRow("nothing chosen") << QList<Tool>{} << Tool::pen;
        QTest::newRow("a drawing tool") << QList<Tool>{Tool::ellipse} << Tool::ellipse;
        QTest::newRow("the eraser after a tool") << QList<Tool>{Tool::line, Tool::eraser} << Tool::line;
        QTest::newRow("the eraser first") << QList<Tool>{Tool::eraser} << Tool::pen;
    }
    void toolAfterClearing() {
        QFETCH(QList<Tool>, chosen);
        QFETCH(Tool, expected);
        ManualScheduler clock;
        LiveToolMemory memory(clock);
        for (Tool tool : chosen) {
            memory.choose(tool);
            clock.advance(0.5);
        }
        QCOMPARE(memory.toolAfterClearing(), expected);
    }

    // A choice pending at cancel, or when the memory goes, is never remembered; a restored
    // tool is where the memory starts.
    void pendingChoiceForgotten() {
        ManualScheduler clock;
        int heard = 0;
        {
            LiveToolMemory memory(clock);
            memory.onRemember = [&heard](Tool) { ++heard; };
            memory.restore(Tool::highlighter);
            memory.choose(Tool::text);
            memory.cancel();
            clock.advance(1);
            QCOMPARE(memory.saved(), Tool::highlighter);
            memory.choose(Tool::step);
        }
        clock.advance(1);
        QCOMPARE(heard, 0);
    }
};

QTEST_MAIN(TestLiveToolMemory)
#include "tst_live_tool_memory.moc"
