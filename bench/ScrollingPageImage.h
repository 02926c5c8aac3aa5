#pragma once
// A long page as an automatic scrolling capture holds it: paragraphs of prose, headings, a
// rule between sections. The card and text recognition benches read the same page.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

inline QImage scrollingCapture(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(252, 252, 250));
    QPainter painter(&image);
    QFont body = painter.font();
    body.setPixelSize(16);
    QFont heading = body;
    heading.setPixelSize(24);
    heading.setBold(true);
    const QString words =
        QStringLiteral("the capture utility reads each line of this long page as it scrolls "
                       "past while the reader keeps going down to the next section");
    int y = 30;
    for (int section = 1; y < size.height() - 40; ++section) {
        painter.setFont(heading);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(24, y, QStringLiteral("Section %1").arg(section));
        y += 36;
        painter.setFont(body);
        painter.setPen(QColor(40, 40, 40));
        for (int line = 0; line < 14 && y < size.height() - 20; ++line, y += 22)
            painter.drawText(24, y,
                             QStringLiteral("%1 %2").arg(section * 100 + line).arg(words.mid(line * 3, 70)));
        painter.fillRect(QRect(24, y, size.width() - 48, 1), QColor(200, 200, 200));
        y += 30;
    }
    painter.end();
    return image;
}
