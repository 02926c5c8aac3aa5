// Undo history memory: 100 snapshots of a 50-element document holding one large
// embedded picture. Snapshots share element lists until changed and pictures always,
// so the history should cost a few MB beyond the picture, never a copy of it.
#include "annotation/AnnotationDocument.h"
#include "annotation/UndoStack.h"
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>

namespace {

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

AnnotationDocument fiftyElementDocument(const QByteArray& pictureBytes) {
    AnnotationDocument doc(QImage(2880, 1800, QImage::Format_ARGB32_Premultiplied), 2);
    QRandomGenerator random(3);
    auto id = [] { return QUuid::createUuid(); };
    doc.elements.append({id(),
                         AnnotationKind::image({id(), pictureBytes, 4000, 3000}),
                         Geometry::rect({100, 100, 1000, 750}),
                         {}});
    for (int i = 1; i < 50; ++i) {
        AnnotationStyle style;
        style.lineWidth = 4 + i % 5;
        const QPointF p(random.bounded(2800), random.bounded(1700));
        switch (i % 6) {
        case 0:
            doc.elements.append(
                {id(), AnnotationKind::arrow(), Geometry::segment(p, p + QPointF(200, 80)), style});
            break;
        case 1:
            doc.elements.append(
                {id(), AnnotationKind::rectangle(), Geometry::rect({p, QSizeF(300, 120)}), style});
            break;
        case 2:
            doc.elements.append(
                {id(), AnnotationKind::text(QStringLiteral("Note %1").arg(i)), Geometry::point(p), style});
            break;
        case 3:
            doc.elements.append(
                {id(), AnnotationKind::stepBadge(QString::number(i)), Geometry::point(p), style});
            break;
        case 4: {
            QList<QPointF> path;
            for (int k = 0; k < 200; ++k)
                path.append(p + QPointF(k * 2, (k % 7) * 3));
            doc.elements.append({id(), AnnotationKind::freehand(), Geometry::path(path), style});
            break;
        }
        default:
            doc.elements.append({id(), AnnotationKind::blur(), Geometry::rect({p, QSizeF(240, 90)}), style});
            break;
        }
    }
    return doc;
}

// One edit as the editor makes it: baseline, change, record when different.
void editAndRecord(AnnotationDocument& doc, UndoStack& stack, int step) {
    const AnnotationSnapshot baseline = doc.snapshot();
    AnnotationElement& moved = doc.elements[1 + step % 49];
    moved.geometry = moved.geometry.translated({3, 1});
    if (doc.snapshot() != baseline)
        stack.record(baseline);
}

void BM_RecordEdit(benchmark::State& state) {
    const QByteArray picture(8 << 20, '\x5a');
    AnnotationDocument doc = fiftyElementDocument(picture);
    UndoStack stack(100);
    int step = 0;
    for (auto _ : state)
        editAndRecord(doc, stack, step++);
}
BENCHMARK(BM_RecordEdit)->Unit(benchmark::kMicrosecond);

class LineReporter : public benchmark::ConsoleReporter {
public:
    // No colours: the "bench" lines must start their line for the scripts that read them.
    LineReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_name.function_name == "BM_RecordEdit" && run.iterations > 0)
                std::printf("bench annotation-undo-record-50: %.2f us per recorded edit\n",
                            run.real_accumulated_time * 1e6 / double(run.iterations));
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);

    // 24 MB of encoded picture bytes, random so nothing could deduplicate them.
    QByteArray picture(24 << 20, Qt::Uninitialized);
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
    AnnotationDocument doc = fiftyElementDocument(picture);
    picture = QByteArray(); // the document holds the only reference now
    const size_t before = heapInUse();
    UndoStack stack(100);
    for (int step = 0; step < 100; ++step)
        editAndRecord(doc, stack, step);
    const size_t after = heapInUse();
    std::printf("bench annotation-undo-100-snapshots-50-elements: %.2f MB beyond a 24 MB picture\n",
                double(after - before) / (1024.0 * 1024.0));

    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
