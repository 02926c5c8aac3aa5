#include "shared/ui/SymbolIcons.h"

#include "shared/ui/SymbolIconsEditor.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QThread>
#include <functional>

namespace {
using Drawing = std::function<void(QPainter&, double side)>;

struct Symbol {
    QString themeName;
    QString filledThemeName;
    Drawing drawing;
};

// A chevron as a stroked V in a 16-unit square, pointing down before rotation.
Drawing chevron(double degrees) {
    return [degrees](QPainter& painter, double side) {
        painter.save();
        painter.translate(side / 2, side / 2);
        painter.rotate(degrees);
        painter.scale(side / 16.0, side / 16.0);
        QPen pen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(-5, -2.5);
        path.lineTo(0, 2.5);
        path.lineTo(5, -2.5);
        painter.drawPath(path);
        painter.restore();
    };
}

// A QR code in a 16-unit square: three finder marks (a ring round a dot) in the corners
// and a few data modules in the fourth; the theme has no such icon.
void qrCode(QPainter& painter, double side) {
    painter.save();
    painter.scale(side / 16.0, side / 16.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const QPointF corner : {QPointF(1, 1), QPointF(10, 1), QPointF(1, 10)}) {
        path.addRect(QRectF(corner, QSizeF(5, 5)));
        path.addRect(QRectF(corner + QPointF(1.2, 1.2), QSizeF(2.6, 2.6)));
        path.addRect(QRectF(corner + QPointF(1.9, 1.9), QSizeF(1.2, 1.2)));
    }
    painter.drawPath(path);
    for (const QPointF module :
         {QPointF(10, 10), QPointF(13.5, 10), QPointF(11.75, 11.75), QPointF(10, 13.5), QPointF(13.5, 13.5),
          QPointF(7, 1), QPointF(7, 4.5), QPointF(1, 7), QPointF(4.5, 7), QPointF(7, 7)})
        painter.drawRect(QRectF(module, QSizeF(1.6, 1.6)));
    painter.restore();
}

const QHash<QString, Symbol>& table() {
    static const QHash<QString, Symbol> symbols = [] {
        QHash<QString, Symbol> t;
        auto themed = [&t](const char* name, const char* icon, const char* filled = nullptr) {
            t.insert(QString::fromLatin1(name),
                     {QString::fromLatin1(icon), filled ? QString::fromLatin1(filled) : QString(), {}});
        };
        auto drawn = [&t](const char* name, Drawing drawing) {
            t.insert(QString::fromLatin1(name), {QString(), QString(), std::move(drawing)});
        };
        // Playback and sound
        themed("play.fill", "media-playback-start-symbolic");
        themed("pause.fill", "media-playback-pause-symbolic");
        themed("stop.fill", "media-playback-stop-symbolic");
        themed("record.circle", "media-record-symbolic");
        themed("speaker.wave.2.fill", "audio-volume-high-symbolic");
        themed("speaker.slash.fill", "audio-volume-muted-symbolic");
        themed("mic", "audio-input-microphone-symbolic");
        themed("mic.slash", "microphone-disabled-symbolic");
        themed("video", "camera-video-symbolic");
        themed("video.slash", "camera-disabled-symbolic");
        themed("camera", "camera-photo-symbolic");
        // Tray: the recording look.
        drawn("record.circle.fill", [](QPainter& painter, double side) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(
                QRectF(0, 0, side, side).adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06));
        });
        drawn("pause.circle.fill", [](QPainter& painter, double side) {
            QPainterPath disc;
            disc.addEllipse(
                QRectF(0, 0, side, side).adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06));
            QPainterPath bars;
            bars.addRect(QRectF(side * 0.34, side * 0.3, side * 0.11, side * 0.4));
            bars.addRect(QRectF(side * 0.55, side * 0.3, side * 0.11, side * 0.4));
            painter.fillPath(disc.subtracted(bars), Qt::black);
        });
        // Capture cards: the movie badge, a silent audio face, the edit and folder actions.
        drawn("play.circle.fill", [](QPainter& painter, double side) {
            QPainterPath disc;
            disc.addEllipse(
                QRectF(0, 0, side, side).adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
            QPainterPath triangle;
            triangle.moveTo(side * 0.4, side * 0.3);
            triangle.lineTo(side * 0.72, side * 0.5);
            triangle.lineTo(side * 0.4, side * 0.7);
            triangle.closeSubpath();
            painter.fillPath(disc.subtracted(triangle), Qt::black);
        });
        drawn("waveform.slash", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap));
            const double heights[] = {3, 7, 11, 6, 9, 4};
            for (int i = 0; i < 6; ++i) {
                const double x = 2.5 + i * 2.2;
                painter.drawLine(QPointF(x, 8 - heights[i] / 2), QPointF(x, 8 + heights[i] / 2));
            }
            painter.drawLine(QPointF(2, 2), QPointF(14, 14));
            painter.restore();
        });
        // Sticker cards: an audio file without bars, a file without a thumbnail.
        drawn("waveform", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 0.8, Qt::SolidLine, Qt::RoundCap));
            const double heights[] = {2, 5, 9, 13, 7, 11, 4, 8, 3};
            for (int i = 0; i < 9; ++i) {
                const double x = 1.6 + i * 1.6;
                painter.drawLine(QPointF(x, 8 - heights[i] / 2), QPointF(x, 8 + heights[i] / 2));
            }
            painter.restore();
        });
        // Scroll capture: the status icons and the mode button.
        drawn("arrow.down.doc", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath sheet;
            sheet.moveTo(3, 1);
            sheet.lineTo(9.5, 1);
            sheet.lineTo(13, 4.5);
            sheet.lineTo(13, 15);
            sheet.lineTo(3, 15);
            sheet.closeSubpath();
            painter.drawPath(sheet);
            painter.drawLine(QPointF(8, 5), QPointF(8, 12));
            painter.drawPolyline(QPolygonF({QPointF(5.5, 9.5), QPointF(8, 12), QPointF(10.5, 9.5)}));
            painter.restore();
        });
        drawn("wand.and.rays", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(2, 14), QPointF(9.5, 6.5));
            painter.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(11.5, 1.5), QPointF(11.5, 3.5));
            painter.drawLine(QPointF(14.5, 4.5), QPointF(12.5, 4.5));
            painter.drawLine(QPointF(14, 2), QPointF(13, 3));
            painter.drawLine(QPointF(14, 7), QPointF(13, 6));
            painter.drawLine(QPointF(9, 2), QPointF(10, 3));
            painter.restore();
        });
        drawn("hand.draw", [](QPainter& painter, double side) {
            // An open hand: palm and four fingers, the thumb aside.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath hand;
            hand.moveTo(4.5, 9);
            hand.lineTo(4.5, 4);
            hand.moveTo(6.8, 8);
            hand.lineTo(6.8, 2.5);
            hand.moveTo(9.1, 8);
            hand.lineTo(9.1, 2.5);
            hand.moveTo(11.4, 8.5);
            hand.lineTo(11.4, 4);
            hand.moveTo(4.5, 8.5);
            hand.lineTo(4.5, 11);
            hand.quadTo(5.5, 15, 8.5, 15);
            hand.quadTo(11.4, 15, 11.4, 11.5);
            hand.lineTo(11.4, 8.5);
            hand.lineTo(13.5, 6.8);
            painter.drawPath(hand);
            painter.restore();
        });
        drawn("doc", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath sheet;
            sheet.moveTo(3, 1);
            sheet.lineTo(9.5, 1);
            sheet.lineTo(13, 4.5);
            sheet.lineTo(13, 15);
            sheet.lineTo(3, 15);
            sheet.closeSubpath();
            painter.drawPath(sheet);
            painter.drawPolyline(QPolygonF({QPointF(9.5, 1), QPointF(9.5, 4.5), QPointF(13, 4.5)}));
            painter.restore();
        });
        themed("pencil.tip.crop.circle", "document-edit-symbolic");
        themed("folder", "folder-symbolic");
        // Editing
        themed("pencil", "document-edit-symbolic");
        themed("textformat", "format-text-rich-symbolic");
        themed("photo", "image-x-generic-symbolic");
        themed("arrow.uturn.backward", "edit-undo-symbolic");
        themed("arrow.uturn.forward", "edit-redo-symbolic");
        themed("doc.on.doc", "edit-copy-symbolic");
        themed("trash", "edit-delete-symbolic");
        themed("square.and.arrow.down", "document-save-symbolic");
        themed("pin", "view-pin-symbolic");
        themed("magnifyingglass", "edit-find-symbolic");
        themed("plus.magnifyingglass", "zoom-in-symbolic");
        // The capture library
        themed("eye", "view-reveal-symbolic");
        themed("arrow.up.forward.app", "document-open-symbolic");
        themed("arrow.up.arrow.down", "view-sort-descending-symbolic");
        themed("camera.viewfinder", "camera-photo-symbolic");
        themed("square.grid.2x2.fill", "view-grid-symbolic");
        themed("square.grid.3x2.fill", "view-app-grid-symbolic");
        themed("square.grid.4x3.fill", "view-app-grid-symbolic");
        themed("plus", "list-add-symbolic");
        themed("minus", "list-remove-symbolic");
        themed("xmark", "window-close-symbolic");
        themed("checkmark", "object-select-symbolic");
        themed("star", "non-starred-symbolic", "starred-symbolic");
        themed("gearshape", "emblem-system-symbolic");
        themed("line.3.horizontal", "open-menu-symbolic");
        themed("ellipsis", "view-more-horizontal-symbolic");
        themed("arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic");
        // Arrow and chevron shapes the theme draws as filled triangles
        drawn("chevron.down", chevron(0));
        drawn("chevron.up", chevron(180));
        drawn("chevron.left", chevron(90));
        drawn("chevron.right", chevron(-90));
        // Badges over QR codes found in a capture
        drawn("qrcode", qrCode);
        // The settings window
        drawn("chevron.backward", chevron(90));
        drawn("chevron.forward", chevron(-90));
        themed("keyboard", "input-keyboard-symbolic");
        themed("info.circle", "help-about-symbolic");
        themed("shield", "security-high-symbolic");
        themed("doc.on.clipboard", "edit-paste-symbolic");
        themed("exclamationmark.triangle.fill", "dialog-warning-symbolic");
        themed("square.on.square.dashed", "edit-copy-symbolic");
        themed("accessibility", "preferences-desktop-accessibility-symbolic");
        themed("externaldrive", "drive-harddisk-symbolic");
        drawn("slider.horizontal.3", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            const double knobs[] = {10.5, 5, 9};
            for (int i = 0; i < 3; ++i) {
                const double y = 3.5 + i * 4.5;
                painter.drawLine(QPointF(1.5, y), QPointF(14.5, y));
                painter.setBrush(Qt::white);
                painter.drawEllipse(QPointF(knobs[i], y), 1.8, 1.8);
                painter.setBrush(Qt::NoBrush);
            }
            painter.restore();
        });
        drawn("xmark.circle.fill", [](QPainter& painter, double side) {
            QPainterPath disc;
            disc.addEllipse(
                QRectF(0, 0, side, side).adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
            QPainterPathStroker stroker;
            stroker.setWidth(side * 0.12);
            stroker.setCapStyle(Qt::RoundCap);
            QPainterPath cross;
            cross.moveTo(side * 0.33, side * 0.33);
            cross.lineTo(side * 0.67, side * 0.67);
            cross.moveTo(side * 0.67, side * 0.33);
            cross.lineTo(side * 0.33, side * 0.67);
            painter.fillPath(disc.subtracted(stroker.createStroke(cross)), Qt::black);
        });
        drawn("checkmark.circle.fill", [](QPainter& painter, double side) {
            QPainterPath disc;
            disc.addEllipse(
                QRectF(0, 0, side, side).adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
            QPainterPathStroker stroker;
            stroker.setWidth(side * 0.12);
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            QPainterPath tick;
            tick.moveTo(side * 0.28, side * 0.52);
            tick.lineTo(side * 0.44, side * 0.67);
            tick.lineTo(side * 0.72, side * 0.35);
            painter.fillPath(disc.subtracted(stroker.createStroke(tick)), Qt::black);
        });
        // The translation settings: a test that found a missing language pair, an unsupported pair
        drawn("arrow.down.circle", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(8, 8), 6.9, 6.9);
            painter.drawLine(QPointF(8, 4.3), QPointF(8, 11.3));
            painter.drawPolyline(QPolygonF({QPointF(5.2, 8.7), QPointF(8, 11.5), QPointF(10.8, 8.7)}));
            painter.restore();
        });
        drawn("xmark.circle", [](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(8, 8), 6.9, 6.9);
            painter.drawLine(QPointF(5.6, 5.6), QPointF(10.4, 10.4));
            painter.drawLine(QPointF(10.4, 5.6), QPointF(5.6, 10.4));
            painter.restore();
        });
        // A sticker's chrome
        themed("rotate.right", "object-rotate-right-symbolic");
        themed("square.and.pencil", "document-edit-symbolic");
        drawn("cursorarrow.click.2", [](QPainter& painter, double side) {
            // A pointer arrow with two click rays at its tip.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            QPainterPath arrow;
            arrow.moveTo(6, 5);
            arrow.lineTo(6, 15);
            arrow.lineTo(8.4, 12.6);
            arrow.lineTo(10.2, 16);
            arrow.lineTo(11.8, 15.2);
            arrow.lineTo(10, 11.9);
            arrow.lineTo(13.4, 11.6);
            arrow.closeSubpath();
            painter.fillPath(arrow, Qt::black);
            painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(6, 0.8), QPointF(6, 2.8));
            painter.drawLine(QPointF(1.5, 5), QPointF(3.5, 5));
            painter.drawLine(QPointF(2.6, 1.6), QPointF(4, 3));
            painter.drawLine(QPointF(9.4, 1.6), QPointF(8, 3));
            painter.restore();
        });
        drawn("textformat.size", [](QPainter& painter, double side) {
            // A large and a small letter A side by side.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            QFont large(QStringLiteral("Nimbus Sans"));
            large.setPixelSize(13);
            large.setBold(true);
            QFont small = large;
            small.setPixelSize(8);
            QPainterPath path;
            path.addText(QPointF(0.5, 14), large, QStringLiteral("A"));
            path.addText(QPointF(10, 14), small, QStringLiteral("A"));
            painter.fillPath(path, Qt::black);
            painter.restore();
        });
        // The heads-up bar of a recording
        themed("pencil.tip", "document-edit-symbolic");
        themed("person.crop.circle", "avatar-default-symbolic");
        themed("person.crop.circle.fill", "avatar-default-symbolic");
        drawn("sparkles", [](QPainter& painter, double side) {
            // A large four-pointed star with a small one above it and one below.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            auto star = [](QPointF c, double r) {
                QPainterPath path;
                path.moveTo(c.x(), c.y() - r);
                path.quadTo(c, QPointF(c.x() + r, c.y()));
                path.quadTo(c, QPointF(c.x(), c.y() + r));
                path.quadTo(c, QPointF(c.x() - r, c.y()));
                path.quadTo(c, QPointF(c.x(), c.y() - r));
                return path;
            };
            painter.fillPath(star(QPointF(6.5, 9), 6), Qt::black);
            painter.fillPath(star(QPointF(12.5, 3.5), 3), Qt::black);
            painter.fillPath(star(QPointF(13, 13), 2.2), Qt::black);
            painter.restore();
        });
        // The bar of a region armed for recording
        themed("pin.fill", "view-pin-symbolic");
        themed("speaker.wave.2", "audio-volume-medium-symbolic");
        themed("mic.fill", "audio-input-microphone-symbolic");
        drawn("speedometer", [](QPainter& painter, double side) {
            // A gauge: an open arc with ticks and a needle from its hub.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(QRectF(1.5, 2.5, 13, 13), -30 * 16, 240 * 16);
            painter.drawLine(QPointF(8, 9), QPointF(11.2, 5.4));
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(QPointF(8, 9), 1.6, 1.6);
            painter.restore();
        });
        drawn("timer", [](QPainter& painter, double side) {
            // A stopwatch: a ring with a crown and one hand.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(8, 9.2), 5.8, 5.8);
            painter.drawLine(QPointF(6.5, 1.2), QPointF(9.5, 1.2));
            painter.drawLine(QPointF(8, 1.2), QPointF(8, 3.2));
            painter.drawLine(QPointF(8, 9.2), QPointF(8, 5.8));
            painter.restore();
        });
        const auto cursorArrow = [](double dx, double dy, double scale) {
            QPainterPath arrow;
            const auto at = [=](double x, double y) { return QPointF(dx + x * scale, dy + y * scale); };
            arrow.moveTo(at(0, 0));
            arrow.lineTo(at(0, 12.5));
            arrow.lineTo(at(3, 9.6));
            arrow.lineTo(at(5.1, 14));
            arrow.lineTo(at(7, 13.1));
            arrow.lineTo(at(4.9, 8.8));
            arrow.lineTo(at(9, 8.6));
            arrow.closeSubpath();
            return arrow;
        };
        drawn("cursorarrow", [cursorArrow](QPainter& painter, double side) {
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.fillPath(cursorArrow(4, 1, 1), Qt::black);
            painter.restore();
        });
        drawn("cursorarrow.rays", [cursorArrow](QPainter& painter, double side) {
            // The pointer with short rays all round its tip.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.fillPath(cursorArrow(6.5, 6, 0.72), Qt::black);
            painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(6.5, 0.8), QPointF(6.5, 3));
            painter.drawLine(QPointF(0.8, 6), QPointF(3, 6));
            painter.drawLine(QPointF(2.5, 2), QPointF(4, 3.5));
            painter.drawLine(QPointF(10.5, 2), QPointF(9, 3.5));
            painter.drawLine(QPointF(2.5, 10), QPointF(4, 8.5));
            painter.restore();
        });
        drawn("flashlight.on.fill", [](QPainter& painter, double side) {
            // A torch pointing up with its beam.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            QPainterPath torch;
            torch.moveTo(4.5, 5.5);
            torch.lineTo(11.5, 5.5);
            torch.lineTo(10, 9);
            torch.lineTo(10, 15);
            torch.lineTo(6, 15);
            torch.lineTo(6, 9);
            torch.closeSubpath();
            painter.fillPath(torch, Qt::black);
            painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(8, 0.8), QPointF(8, 3.2));
            painter.drawLine(QPointF(3, 1.6), QPointF(4.4, 3.6));
            painter.drawLine(QPointF(13, 1.6), QPointF(11.6, 3.6));
            painter.restore();
        });
        // The translation history page
        themed("clock.arrow.circlepath", "document-open-recent-symbolic");
        themed("eye.slash", "view-conceal-symbolic");
        themed("character.book.closed", "accessories-dictionary-symbolic");
        drawn("macwindow", [](QPainter& painter, double side) {
            // A window outline with its title bar.
            painter.save();
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
            painter.drawLine(QPointF(1.5, 5.8), QPointF(14.5, 5.8));
            painter.restore();
        });
        // The annotation editor's toolbar
        SymbolIconsEditor::addSymbols(
            [&themed](const char* name, const char* icon) { themed(name, icon); },
            [&drawn](const char* name, Drawing drawing) { drawn(name, std::move(drawing)); });
        return t;
    }();
    return symbols;
}

void ensureIconTheme() {
    static const bool configured = [] {
        // Without a desktop session Qt knows no theme; the installed Adwaita theme then answers.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        // Platform plugins other than xcb may search only the resources; the XDG data
        // folders hold the installed themes everywhere.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            if (!paths.contains(data + QStringLiteral("/icons")))
                paths.append(data + QStringLiteral("/icons"));
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(configured);
}

QIcon themeIcon(const QString& name) {
    ensureIconTheme();
    return QIcon::fromTheme(name);
}

// Some themes draw a symbol faded (an unset star at a third of full opacity); the tint
// wants the shape, so the strongest pixel is raised to opaque and the rest in proportion.
void fullStrength(QImage& mask) {
    int strongest = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            strongest = std::max(strongest, qAlpha(row[x]));
    }
    if (strongest == 0 || strongest == 255)
        return;
    for (int y = 0; y < mask.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const int alpha = std::min(255, qAlpha(row[x]) * 255 / strongest);
            row[x] = qRgba(0, 0, 0, alpha); // only the alpha matters to the tint
        }
    }
}

// A dashed square stands in for a symbol nobody registered, so it is seen at once.
void paintMissing(QPainter& painter, double side) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1.5, 1.5, side - 3, side - 3));
}
} // namespace

bool SymbolIcons::isKnown(const QString& symbol) {
    return table().contains(symbol);
}

QStringList SymbolIcons::allSymbols() {
    QStringList names = table().keys();
    names.sort();
    return names;
}

std::optional<QString> SymbolIcons::themeIconName(const QString& symbol, bool filled) {
    ensureIconTheme(); // the names returned are names in that theme
    auto it = table().constFind(symbol);
    if (it == table().cend() || it->themeName.isEmpty())
        return std::nullopt;
    if (filled && !it->filledThemeName.isEmpty() && !themeIcon(it->filledThemeName).isNull())
        return it->filledThemeName;
    return it->themeName;
}

bool SymbolIcons::isBundled(const QString& symbol) {
    auto it = table().constFind(symbol);
    return it != table().cend() && it->drawing;
}

QPixmap SymbolIcons::pixmap(const QString& symbol, double side, const QColor& color, qreal devicePixelRatio,
                            bool filled) {
    // Controls draw their symbols at every paint; a theme icon is looked up and its SVG
    // rendered once per look, not once per paint.
    const bool cached =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    const QString key = QStringLiteral("SymbolIcons/%1/%2/%3/%4/%5/%6")
                            .arg(symbol, QString::number(side, 'g', 6), QString::number(color.rgba64(), 16),
                                 QString::number(devicePixelRatio, 'g', 6),
                                 filled ? QStringLiteral("f") : QString(), QIcon::themeName());
    QPixmap found;
    if (cached && QPixmapCache::find(key, &found))
        return found;
    const int pixels = std::max(1, qRound(side * devicePixelRatio));
    QImage mask(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        auto it = table().constFind(symbol);
        QIcon icon;
        if (auto name = themeIconName(symbol, filled))
            icon = themeIcon(*name);
        if (!icon.isNull()) {
            icon.paint(&painter, QRect(0, 0, pixels, pixels));
            painter.end();
            fullStrength(mask);
            painter.begin(&mask);
        } else if (it != table().cend() && it->drawing) {
            painter.scale(devicePixelRatio, devicePixelRatio);
            it->drawing(painter, side);
        } else {
            painter.scale(devicePixelRatio, devicePixelRatio);
            paintMissing(painter, side);
        }
        // The icon's shape in the wanted colour.
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(mask.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(std::move(mask));
    result.setDevicePixelRatio(devicePixelRatio);
    if (cached)
        QPixmapCache::insert(key, result);
    return result;
}

void SymbolIcons::paint(QPainter& painter, const QRectF& rect, const QString& symbol, double side,
                        const QColor& color, bool filled, double rotationDegrees) {
    qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    ratio *= std::max(1.0, painter.transform().m11());
    const QPixmap image = pixmap(symbol, side, color, ratio, filled);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(rect.center());
    if (rotationDegrees != 0)
        painter.rotate(rotationDegrees);
    painter.drawPixmap(QRectF(-side / 2, -side / 2, side, side), image, QRectF(image.rect()));
    painter.restore();
}
