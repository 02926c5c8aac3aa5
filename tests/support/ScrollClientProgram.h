#pragma once
// Another program with a scrolling view, for scroll-capture tests: the test starts its own
// executable with "--scroll-client <png>". It writes its document to <png>, shows it in a
// Qt scroll area (accessible like any Qt program) and prints "ready x y w h" (the viewport
// in root coordinates), then "value <v> <max>" at every scroll.
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

inline constexpr QSize scrollClientDocumentSize(400, 3000);

// Blocks of 8x8 pixels of colours from a hash, each row of a block a shade apart: the
// texture survives a reduced grey copy, and every 16 rows occur once in the document.
inline QImage scrollClientDocument() {
    QImage image(scrollClientDocumentSize, QImage::Format_RGB32);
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

// "--scroll-client <png>": writes the document to <png>, shows it in a scroll area and
// prints "ready x y w h" (the viewport in root coordinates), then "value <v> <max>" at
// every scroll.
inline int runScrollClient(int argc, char** argv) {
    QApplication app(argc, argv);
    const QImage document = scrollClientDocument();
    if (!document.save(QString::fromLocal8Bit(argv[2])))
        return 2;
    QScrollArea area;
    area.setWindowTitle(QStringLiteral("Scrolling client"));
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(document));
    label->setFixedSize(scrollClientDocumentSize);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area.setWidget(label);
    area.resize(scrollClientDocumentSize.width() + area.verticalScrollBar()->sizeHint().width(), 420);
    area.move(300, 150);
    QScrollBar* bar = area.verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, [bar](int value) {
        std::printf("value %d %d\n", value, bar->maximum());
        std::fflush(stdout);
    });
    area.show();
    QTimer::singleShot(800, &area, [&area] {
        QWidget* viewport = area.viewport();
        const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
        std::printf("ready %d %d %d %d\n", origin.x(), origin.y(), viewport->width(), viewport->height());
        std::fflush(stdout);
    });
    return app.exec();
}
