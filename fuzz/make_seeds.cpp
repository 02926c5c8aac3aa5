// Writes the seed corpora in fuzz/corpus/ from the program's own writers: settings files,
// launch records, blocked-app lists, scroll indexes, annotation elements and PNGs as the
// program writes them, and PNG, JPEG and BMP files as Qt writes them. Hand-written seeds
// (replies, desktop entries, Apertium output) sit beside them. Run after a format changes:
//   build/fuzz/fuzz/fuzz_make_seeds fuzz/corpus
#include "annotation/AnnotationElement.h"
#include "diagnostics/LaunchDiagnostics.h"
#include "platform/PngWriter.h"
#include "platform/linux/FilePreferencesStore.h"
#include "scroll/ScrollSessionRecorder.h"
#include "shared/settings/BlockedAppEntry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {

QString root;
int failures = 0;

void write(const QString& target, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(root + "/" + target);
    QFile file(root + "/" + target + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        ++failures;
    }
}

QImage picture(QImage::Format format, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(), size / 2), QColor(200, 40, 40));
    painter.setBrush(QColor(20, 90, 220, 160));
    painter.drawEllipse(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2));
    painter.end();
    return image.convertToFormat(format);
}

QByteArray qtEncoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A missing image plugin would leave a seed of nothing but its selector byte.
    if (!image.save(&buffer, format, quality) || bytes.isEmpty()) {
        std::fprintf(stderr, "Qt cannot write %s here\n", format);
        ++failures;
    }
    return bytes;
}

QByteArray compact(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

void pictures() {
    const QList<std::pair<QString, QImage>> images{
        {"rgba", picture(QImage::Format_ARGB32, {17, 9})},
        {"rgb", picture(QImage::Format_RGB32, {8, 8})},
        {"gray", picture(QImage::Format_Grayscale8, {5, 3})},
        {"indexed", picture(QImage::Format_RGB32, {6, 6}).convertToFormat(QImage::Format_Indexed8)},
        {"deep", picture(QImage::Format_RGBA64, {4, 4})}};
    for (const auto& [name, image] : images) {
        const QByteArray ours = PngWriter::encode(image);
        const QByteArray qt = qtEncoded(image, "PNG");
        // png: the first byte picks the target size; 0x80 mends checksums.
        write("png", "ours-" + name, QByteArray(1, char(0x05)) + ours);
        write("png", "qt-" + name, QByteArray(1, char(0x83)) + qt);
        // imageimport: the first byte picks the offered type (0: PNG); the content decides.
        write("imageimport", "ours-" + name + ".png", QByteArray(1, char(0)) + ours);
    }
    const QImage photo = picture(QImage::Format_RGB32, {16, 12});
    write("imageimport", "qt.jpg", QByteArray(1, char(0)) + qtEncoded(photo, "JPEG", 60));
    write("imageimport", "qt.bmp", QByteArray(1, char(0)) + qtEncoded(photo, "BMP"));
}

void records() {
    QVariantMap settings{{"captureSound", true},
                         {"delaySeconds", qint64(3)},
                         {"scale", 1.5},
                         {"nothing", std::nan("")},
                         {"far", double(INFINITY)},
                         {"saveFolder", QStringLiteral("~/Pictures/Brenza")},
                         {"bookmark", QByteArray("\x00\x01\xfe", 3)},
                         {"recentColors", QVariantList{QStringLiteral("#FF0000"), qint64(2)}},
                         {"window", QVariantMap{{"x", qint64(10)}, {"shown", false}}}};
    write("settings", "defaults.json", FilePreferencesStore::encode(settings));

    using SessionState = LaunchDiagnostics::SessionState;
    write("launchstate", "running.json",
          SessionState{SessionState::Phase::running, "ready", "0.1.0", "1", 787000000.5, 787000012.25, 0}
              .encoded());
    write("launchstate", "crashed.json",
          SessionState{SessionState::Phase::launching, "platform", "0.1.0", "7", 787000000, 787000001, 3}
              .encoded());

    write("blockedapps", "defaults.json", BlockedAppEntry::encodeList(DefaultAppExclusions::entries()));

    ScrollSessionRecorder::Meta meta;
    meta.createdAt = 1765781234.5;
    meta.frameWidth = 800;
    meta.frameHeight = 600;
    meta.scale = 2;
    meta.frames = {{0, 0.0, ScrollSessionRecorder::frameFileName(0), "appended", 600, 600},
                   {1, 0.25, ScrollSessionRecorder::frameFileName(1), "noChange", 0, 600}};
    write("scrollmeta", "meta.json", QJsonDocument(meta.toJson()).toJson());

    const QUuid id("{8C1F6A52-4D2B-4C7E-9A51-1B2C3D4E5F60}");
    const AnnotationStyle style = AnnotationStyle::defaultStyle();
    QJsonArray elements;
    for (const AnnotationElement& element :
         {AnnotationElement{id, AnnotationKind::arrow(), Geometry::segment({1, 2}, {30, 40}), style},
          AnnotationElement{id, AnnotationKind::rectangle(), Geometry::rect({5, 5, 20, 10}), style},
          AnnotationElement{id, AnnotationKind::text("Hello"), Geometry::rect({0, 0, 80, 20}), style},
          AnnotationElement{id, AnnotationKind::stepBadge("3"), Geometry::rect({9, 9, 12, 12}), style},
          AnnotationElement{id, AnnotationKind::freehand(), Geometry::path({{0, 0}, {3, 4}, {8, 1}}), style}})
        elements.append(element.toJson());
    write("annotation", "elements.json", compact(elements));
    write("annotation", "arrow.json", compact(elements.first()));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus folder>\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    pictures();
    records();
    return failures == 0 ? 0 : 1;
}
