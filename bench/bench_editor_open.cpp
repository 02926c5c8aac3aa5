// Opening the editor window on a 3840x2160 capture, timed from `present` to its canvas's
// first painted frame, against a bare window that shows the same image in a QLabel.
// Runs under the X server in DISPLAY, or starts a private Xvfb when there is none.
#include "capture/canvas/AnnotationCanvasView.h"
#include "capture/editorwindow/AnnotationEditorView.h"
#include "capture/editorwindow/AnnotationWindowController.h"
#include "platform/Platform.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

pid_t startXvfb() {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server goes with the bench, however the bench ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1920x1200x24",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[32] = {};
    ssize_t total = 0;
    while (total < ssize_t(sizeof buffer) - 1) {
        const ssize_t n = ::read(fds[0], buffer + total, sizeof buffer - 1 - total);
        if (n <= 0)
            break;
        total += n;
        if (buffer[total - 1] == '\n')
            break;
    }
    ::close(fds[0]);
    const QByteArray number = QByteArray(buffer, total).trimmed();
    if (number.isEmpty())
        return -1;
    ::setenv("DISPLAY", (":" + number).constData(), 1);
    return pid;
}

// Waits until `widget` has painted once and the frame has gone out to the server.
class FirstPaint final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

double waitForFirstPaint(QWidget* widget, const QElapsedTimer& clock) {
    FirstPaint watch;
    widget->installEventFilter(&watch);
    // A repeating timer keeps the wait from blocking for good when nothing ever paints.
    QTimer tick;
    tick.start(100);
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted) {
        if (waited.elapsed() > 10000) {
            std::fputs("bench_editor_open: nothing painted within 10 s\n", stderr);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The rest of the pass that painted it, flush included.
    QCoreApplication::processEvents();
    widget->removeEventFilter(&watch);
    return clock.nsecsElapsed() / 1e6;
}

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
    pid_t server = -1;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        server = startXvfb();
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication app(argc, argv);
        PlatformLoader::Options options;
        options.logChoices = false;
        const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet(), options));
        const QImage image = capture();
        constexpr int rounds = 9;
        std::vector<double> ours, label;
        for (int round = 0; round < rounds + 1; ++round) {
            QElapsedTimer clock;
            clock.start();
            AnnotationWindowController::shared().present(image, 2.0, [](AnnotationResult) {});
            const double t = waitForFirstPaint(AnnotationWindowController::shared().view()->canvas(), clock);
            // The first round warms caches (fonts, icons) for both sides.
            if (round > 0)
                ours.push_back(t);
            AnnotationWindowController::shared().window()->close();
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
            const double u = waitForFirstPaint(shown, clock);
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
    if (server > 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    return status;
}
