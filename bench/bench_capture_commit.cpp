// A region capture committed at 3840x2160 with 20 annotations: from the real overlay's
// completion (Return: the flatten and its rounded corners, the overlay going away) to the
// PNG written in the captures folder and on the clipboard, through the real coordinator
// and file sink; and the longest stall of the main thread in that span. Each way is run
// with and without the drop shadow, against the way captures went before they travelled
// as pixels: flattened, the corners cut over the whole picture and the PNG encoded on the
// main thread where the overlay finished, the shadow decoding and encoding it again on a
// worker, and the sink taking the bytes.
#include "BenchSmoke.h"
#include "GuiStallWatch.h"
#include "PlatformBenchmarkMain.h"
#include "RenderBenchImages.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/DropShadowDecorator.h"
#include "app/coordinator/CaptureCoordinator.h"
#include "app/coordinator/CaptureRoads.h"
#include "app/delegate/FeatureControllers.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/output/CaptureOutputPolicy.h"
#include "capture/output/CaptureRecents.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/PreferencesStore.h"
#include "platform/loader/PlatformLoader.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/AppSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const QSize pixels = benchSize(QSize(3840, 2160), QSize(960, 540));
// The overlay's default corner radius, in points at scale 1.
constexpr double cornerRadius = 8;

AnnotationElement element(AnnotationKind kind, Geometry geometry, AnnotationStyle style = {}) {
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

// Twenty elements of the everyday kinds, with shadows, as a person marks up a screenshot.
AnnotationDocument annotated() {
    QList<AnnotationElement> elements;
    for (int i = 0; i < 20; ++i) {
        AnnotationStyle style;
        style.shadow = true;
        style.lineWidth = 6;
        const double x = 150 + (i % 5) * 720, y = 150 + (i / 5) * 480;
        switch (i % 5) {
        case 0:
            elements.append(
                element(AnnotationKind::arrow(), Geometry::segment({x, y}, {x + 400, y + 200}), style));
            break;
        case 1:
            elements.append(element(AnnotationKind::rectangle(), Geometry::rect({x, y, 400, 250}), style));
            break;
        case 2:
            style.fontSize = 48;
            elements.append(element(AnnotationKind::text(QStringLiteral("Look here\nand here")),
                                    Geometry::point({x, y}), style));
            break;
        case 3:
            style.fontSize = 30;
            elements.append(element(AnnotationKind::stepBadge(QString::number(i)),
                                    Geometry::point({x + 60, y + 60}), style));
            break;
        default:
            elements.append(element(
                AnnotationKind::freehand(),
                Geometry::path({{x, y}, {x + 100, y + 150}, {x + 250, y + 60}, {x + 400, y + 220}}), style));
        }
    }
    return AnnotationDocument(desktopLikeImage(pixels.width(), pixels.height()), 1, std::nullopt, elements);
}

// How the overlay cut its corners before: the whole picture drawn through the clip.
QImage roundedWhole(const QImage& image, double cornerRadius) {
    QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    const double r = std::min(cornerRadius, std::min(image.width(), image.height()) / 2.0);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), r, r);
    painter.setClipPath(clip);
    painter.drawImage(QPointF(0, 0), image);
    return rounded;
}

// The file of the newest delivery, recorded once it is in place.
class NewestRecent final : public CaptureRecents {
public:
    std::optional<QUrl> file;
    void record(const QUrl& url) override { file = url; }
};

// The overlay as it stands when the user presses Return over an annotated region that
// covers its display; it goes away when it hands the capture on, as the session closes it.
ScreenshotOverlayView* annotatingOverlay(const CaptureContext& context, const AnnotationDocument& document) {
    auto* view = new ScreenshotOverlayView(context, document.base, 1, ScreenshotOverlayMode::annotate);
    view->setWindowFlag(Qt::FramelessWindowHint);
    view->setGeometry(QRect(QPoint(0, 0), pixels));
    view->show();
    SelectionSession& selection = view->selectionForTesting();
    selection.commit(QRectF(QPointF(0, 0), QSizeF(pixels)));
    selection.enterAnnotation();
    selection.setCornerRadius(cornerRadius);
    view->completion().setEditorForTesting(std::make_unique<AnnotationEditorController>(
        document,
        EditorServices{context.scheduler,
                       AnnotationStyleStorage::preferences(context.services.preferencesStore()),
                       EditorLanguageServices::unavailable(), EditorTranslationPipeline::unavailable()}));
    // Its first paint comes before the measured span.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return view;
}

struct Run {
    double spanMs = 0;
    double stallMs = 0;
    double busiestMs = 0;
    bool same = false; // the clipboard holds the file's bytes
};

Run commit(const AnnotationDocument& document, bool oldPath, bool shadow, const QString& folder) {
    ScreenshotDropShadow::setEnabled(shadow, Platform::preferencesStore());
    NewestRecent recents;
    int written = 0;
    // The program's collaborators, made as the composition root makes them, writing
    // into the folder.
    FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
    const auto settings = [] { return AppSettings::defaultSettings(); };
    CaptureRoadServices roads = controllers.roadServices(recents, settings);
    roads.files = std::make_unique<CaptureFileWriter>(
        Platform::preferencesStore(), [] { return QDateTime::currentDateTime(); },
        [&folder, &written](const QByteArray& png, const QDateTime&) {
            return CaptureOutputPolicy::writeExclusively(png, folder,
                                                         QStringLiteral("shot %1.png").arg(++written));
        });
    CaptureCoordinator coordinator(controllers.captureContext(), nullptr, settings,
                                   controllers.coordinatorServices(),
                                   FeatureControllers::captureRoads(std::move(roads)));
    CaptureDeliveryPipeline& pipeline = *coordinator.roads().pipeline;
    const std::optional<QUrl>& delivered = recents.file;

    ScreenshotOverlayView* overlay =
        oldPath ? nullptr : annotatingOverlay(controllers.captureContext(), document);
    GuiStallWatch watch;
    watch.start();
    if (overlay) {
        OverlayHandOff handOff;
        handOff.report = [&coordinator, overlay](const RegionScreenshotReport::Any& report) {
            const auto* finished = std::get_if<RegionScreenshotReport::Finished>(&report);
            if (!finished)
                return;
            // As the session closes it: hidden now, deleted on the next turn of the loop.
            overlay->hide();
            QTimer::singleShot(0, QCoreApplication::instance(), [overlay] { delete overlay; });
            coordinator.applyAnnotationResult(finished->result, finished->rect, true, std::nullopt);
        };
        overlay->setHandOff(std::move(handOff));
        overlay->completion().finish(AnnotationAction::copy);
    } else {
        // Before: the overlay flattened and encoded, the shadow decoded and encoded again
        // on a worker, and the sink wrote the clipboard and queued the file.
        const QByteArray png =
            PngWriter::encode(roundedWhole(AnnotationRenderer::render(document), cornerRadius));
        if (shadow) {
            QtConcurrent::run([png] {
                return DropShadowDecorator::decoratePNG(png, 1, DropShadowDecorator::Style::screenshot());
            }).then(QCoreApplication::instance(), [&pipeline](const QByteArray& decorated) {
                pipeline.deliver(CaptureDeliveryRequest::encoded(decorated, 1, false));
            });
        } else {
            pipeline.deliver(CaptureDeliveryRequest::encoded(png, 1, false));
        }
    }
    watch.mark();
    while (!delivered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Run run;
    run.spanMs = watch.elapsed();
    run.stallMs = watch.stop();
    run.busiestMs = watch.busiest();
    QFile file(delivered->toLocalFile());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const auto items = Platform::generalClipboard().items();
    run.same = !bytes.isEmpty() && !items.isEmpty() && items.first().data(ClipboardTypes::png) == bytes;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_CaptureCommit(benchmark::State& state) {
    const int runs = benchSize(5, 1);
    const AnnotationDocument document = annotated();
    QTemporaryDir folder;
    for (auto _ : state) {
        for (const bool shadow : {false, true}) {
            std::vector<double> span[2], stall[2], busiest[2];
            bool same = true;
            for (int i = 0; i < runs; ++i)
                for (const bool oldPath : {true, false}) {
                    const Run run = commit(document, oldPath, shadow, folder.path());
                    span[oldPath].push_back(run.spanMs);
                    stall[oldPath].push_back(run.stallMs);
                    busiest[oldPath].push_back(run.busiestMs);
                    same = same && run.same;
                }
            const char* name = shadow ? "capture-commit-3840x2160-shadow" : "capture-commit-3840x2160";
            const double ours = median(span[0]), before = median(span[1]);
            std::printf("bench %s: ours %.0f ms, old-path %.0f ms, speed-up %.2fx\n", name, ours, before,
                        before / ours);
            std::printf("bench %s-main-thread-stall: ours %.1f ms, old-path %.1f ms%s\n", name,
                        median(stall[0]), median(stall[1]), same ? "" : " (clipboard and file DIFFER)");
            std::printf("bench %s-main-thread-busiest-turn-cpu: ours %.1f ms, old-path %.1f ms\n", name,
                        median(busiest[0]), median(busiest[1]));
        }
    }
}
BENCHMARK(BM_CaptureCommit)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runPlatformBenchmarks<QApplication>(argc, argv);
}
