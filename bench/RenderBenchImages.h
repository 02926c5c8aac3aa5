#pragma once
// Desktop-like test pictures for the rendering benchmarks: flat panels, text-like
// strokes and a gradient, so that filters and encoders see real structure.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

inline QImage desktopLikeImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(11);
    for (int w = 0; w < 14; ++w) {
        const QRect window(random.bounded(width * 3 / 4), random.bounded(height * 3 / 4),
                           width / 4 + random.bounded(width / 4), height / 4 + random.bounded(height / 4));
        painter.fillRect(window, QColor(245, 245, 245));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 28)), QColor(220, 222, 226));
        for (int y = window.top() + 40; y < window.bottom() - 12; y += 18)
            for (int x = window.left() + 12; x < window.right() - 40; x += 9 + random.bounded(30)) {
                const int word = 10 + random.bounded(40);
                painter.fillRect(QRect(x, y, std::min(word, window.right() - x), 9), QColor(40, 40, 40));
                x += word;
            }
    }
    return image;
}

// Writes the image as binary PPM for command-line tools (no PNG cost on either side).
inline bool writePpm(const QImage& image, const QString& path) {
    return image.convertToFormat(QImage::Format_RGB888).save(path, "PPM");
}
