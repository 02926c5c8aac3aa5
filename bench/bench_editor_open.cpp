// Opening the editor window on a 3840x2160 capture, timed from `present` to its canvas's
// first painted frame, against a bare window that shows the same image in a QLabel.
// Runs under the X server in DISPLAY, or starts a private Xvfb when there is none.
#include "BenchSmoke.h"
#include "BenchWindowTiming.h"
#include "BenchXServer.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/window/AnnotationEditorView.h"
#include "editor/window/AnnotationWindowController.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/settings/LiveAppSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QImage capture() {
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3840, 2160);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(230, 200, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 200; ++i)
        painter.fillRect(QRect((i * 397) % 3700, (i * 211) % 2050, 120, 90),
                         QColor::fromHsv(i * 7 % 360, 160, 220));
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    BenchXServer server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication app(argc, argv);
        PlatformLoader::Options options;
        options.logChoices = false;
        const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet(), options));
        const QImage image = capture();
        LiveAppSettings settings{AppSettings{}};
        CaptureChromeRegistry chrome;
        const CaptureContext context{Platform::services(), settings, Platform::scheduler(), chrome};
        AnnotationWindowController editor(Platform::services(),
                                          AnnotationWindowController::systemServices(context));
        const int rounds = benchSize(9, 1);
        std::vector<double> ours, label;
        for (int round = 0; round < rounds + 1; ++round) {
            QElapsedTimer clock;
            clock.start();
            editor.present(image, 2.0, [](AnnotationResult) {});
            const PaintWatch canvasPaint(editor.view()->canvas());
            const double t = untilPainted(clock, canvasPaint, "bench_editor_open");
            // The first round warms caches (fonts, icons) for both sides.
            if (round > 0)
                ours.push_back(t);
            editor.window()->close();
            QCoreApplication::processEvents();

            clock.restart();
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* shown = new QLabel(&window);
            shown->setPixmap(
                QPixmap::fromImage(image.scaled(1100, 619, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            layout->addWidget(shown);
            window.show();
            const PaintWatch labelPaint(shown);
            const double u = untilPainted(clock, labelPaint, "bench_editor_open");
            if (round > 0)
                label.push_back(u);
            window.close();
            QCoreApplication::processEvents();
        }
        const double a = median(ours), b = median(label);
        std::printf("bench editor-open: ours %.1f ms, qlabel %.1f ms, ours/qlabel %.2fx (bar: at most 2x)\n",
                    a, b, a / b);
        status = 0;
    }
    return status;
}
