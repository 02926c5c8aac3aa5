#pragma once
// A second program that drags a picture file, as a file manager does: the test starts its
// own executable with "--drag-source <path>", reads "ready <x> <y>" (the global point to
// press), drives the drag with real input and reads "dropped <action>" when it ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

// A second program that drags a picture file, as a file manager does.
class DragSource final : public QWidget {
public:
    explicit DragSource(QString path) : path_(std::move(path)) {
        setWindowTitle(QStringLiteral("Drag source"));
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || dragging_)
            return;
        if ((event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        dragging_ = true;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        // The drag outlives exec(): on X11 the target asks for the data after the
        // release that ends exec(), so the drag (which owns the data) stays with the window.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("dropped %d\n", int(action));
        std::fflush(stdout);
        dragging_ = false;
    }
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(200, this, [this] {
            const QPoint centre = mapToGlobal(rect().center());
            std::printf("ready %d %d\n", centre.x(), centre.y());
            std::fflush(stdout);
        });
    }

private:
    QString path_;
    QPoint pressedAt_;
    bool dragging_ = false;
};

inline int runDragSource(int argc, char** argv) {
    QApplication app(argc, argv);
    DragSource source(QString::fromLocal8Bit(argv[2]));
    // "--drag-source <path> [<x> <y> [above]]": where its window asks to be, and whether it
    // stays above a surface that covers the screen (no window manager places it then).
    source.move(argc > 4 ? QPoint(std::atoi(argv[3]), std::atoi(argv[4])) : QPoint(40, 760));
    if (argc > 5 && qstrcmp(argv[5], "above") == 0)
        source.setWindowFlags(Qt::BypassWindowManagerHint | Qt::FramelessWindowHint);
    source.show();
    return app.exec();
}
