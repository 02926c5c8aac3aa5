#pragma once
// Another program with a scrolling view, for scroll-capture tests: the test starts its own
// executable with "--scroll-client <png>" and, optionally, "--length <pixels>" (the
// document's length along the scroll, 3000 by default) and "--horizontal" (a document that
// scrolls sideways: the tall one turned on its side). It writes its document to <png>,
// shows it in a Qt scroll area (accessible like any Qt program) and prints "ready x y w h"
// (the viewport in root coordinates), then "value <v> <max> <ms>" at every scroll, <ms>
// being the wall clock in milliseconds since the epoch, and "key <Qt key>" at every key
// press it receives.
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

inline constexpr QSize scrollClientDocumentSize(400, 3000);

// Blocks of 8x8 pixels of colours from a hash, each row of a block a shade apart: the
// texture survives a reduced grey copy, and every 16 rows occur once in the document.
inline QImage scrollClientDocument(int length = scrollClientDocumentSize.height()) {
    QImage image(QSize(scrollClientDocumentSize.width(), length), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            quint32 h = quint32(x / 8) * 73856093u ^ quint32(y / 8) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            row[x] = qRgb(int(h & 0xff), int((h >> 8) & 0xff), int(((h >> 16) & 0xf0) | (y % 8) * 2));
        }
    }
    return image;
}

// Rows become columns: a sideways document from a tall one, and back.
inline QImage transposedImage(const QImage& image) {
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage result(source.height(), source.width(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            reinterpret_cast<QRgb*>(result.scanLine(x))[y] = row[x];
    }
    return result;
}

// "--scroll-client <png> [--length <pixels>] [--horizontal]": see above.
inline int runScrollClient(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int length = scrollClientDocumentSize.height();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--length"));
        at > 0 && at + 1 < arguments.size())
        length = qBound(100, arguments.at(at + 1).toInt(), 20000);
    const bool horizontal = arguments.contains(QStringLiteral("--horizontal"));
    const QImage tall = scrollClientDocument(length);
    const QImage document = horizontal ? transposedImage(tall) : tall;
    if (!document.save(QString::fromLocal8Bit(argv[2])))
        return 2;
    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Scrolling client"));
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(document));
    label->setFixedSize(document.size());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area.setWidget(label);
    if (horizontal)
        area.resize(700, document.height() + area.horizontalScrollBar()->sizeHint().height());
    else
        area.resize(document.width() + area.verticalScrollBar()->sizeHint().width(), 420);
    area.move(300, 150);
    QScrollBar* bar = horizontal ? area.horizontalScrollBar() : area.verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, [bar](int value) {
        std::printf("value %d %d %lld\n", value, bar->maximum(), QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
    });
    // Every key press that reaches the window, as a focused window's keys reach it.
    class KeyReport final : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
                std::printf("key %d\n", static_cast<QKeyEvent*>(event)->key());
                std::fflush(stdout);
            }
            return false;
        }
    } keyReport;
    app.installEventFilter(&keyReport);
    area.show();
    QTimer::singleShot(800, &area, [&area] {
        QWidget* viewport = area.viewport();
        const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
        std::printf("ready %d %d %d %d\n", origin.x(), origin.y(), viewport->width(), viewport->height());
        std::fflush(stdout);
    });
    return app.exec();
}
