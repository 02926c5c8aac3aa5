// The annotation editor window on a picture, as the product opens it.
//   brenza-annotate INPUT.png OUTPUT.png [SCALE]
// When the edit is finished it writes the finished PNG to OUTPUT and prints the action
// ("copy", "save" or "pin"); when it is cancelled it prints "cancelled" and writes nothing.
#include "editor/window/AnnotationWindowController.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/RawEnum.h"
#include "platform/loader/PlatformLoader.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/settings/LiveAppSettings.h"

#include <QApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brenza-annotate"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: brenza-annotate INPUT.png OUTPUT.png [SCALE]\n");
        return 2;
    }
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet()));
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "brenza-annotate: cannot read %s\n", argv[1]);
        return 1;
    }
    const double scale = argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 1.0;

    int status = 0;
    LiveAppSettings settings{AppSettings{}};
    CaptureChromeRegistry chrome;
    const CaptureContext context{Platform::services(), settings, Platform::scheduler(), chrome};
    AnnotationWindowController editor(Platform::services(),
                                      AnnotationWindowController::systemServices(context));
    editor.present(image, scale > 0 ? scale : 1.0, [&](AnnotationResult result) {
        if (result.kind == AnnotationResult::Case::cancelled) {
            std::printf("cancelled\n");
        } else {
            QSaveFile file(output);
            if (!file.open(QIODevice::WriteOnly) || !PngWriter::write(result.image, &file) ||
                !file.commit()) {
                std::fprintf(stderr, "brenza-annotate: cannot write %s\n", qPrintable(output));
                status = 1;
            }
            std::printf("%s\n", qPrintable(toRawValue(result.action)));
        }
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            &app, [&app, &status] { app.exit(status); }, Qt::QueuedConnection);
    });
    return app.exec();
}
