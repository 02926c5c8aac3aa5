// The annotation canvas alone in a window, over an image with a few elements.
//   brenza-canvas-harness [IMAGE]
#include "annotation/AnnotationElement.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QImage sampleImage() {
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1280, 800);
    gradient.setColorAt(0, QColor(60, 90, 150));
    gradient.setColorAt(1, QColor(230, 210, 180));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(100, 90, 640, 420), QColor(246, 246, 246));
    return image;
}

AnnotationElement element(AnnotationKind kind, Geometry geometry, double rotation = 0) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    if (rotation != 0)
        style.rotation = rotation;
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), style};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brenza-canvas-harness"));
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet()));

    QImage base = argc > 1 ? QImage(QString::fromLocal8Bit(argv[1])) : sampleImage();
    if (base.isNull())
        base = sampleImage();
    base = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double w = base.width(), h = base.height();
    QList<AnnotationElement> elements{
        element(AnnotationKind::rectangle(), Geometry::rect(QRectF(w * 0.1, h * 0.15, w * 0.3, h * 0.2))),
        element(AnnotationKind::ellipse(), Geometry::rect(QRectF(w * 0.55, h * 0.15, w * 0.25, h * 0.2)), 25),
        element(AnnotationKind::arrow(), Geometry::segment({w * 0.15, h * 0.8}, {w * 0.45, h * 0.55})),
        element(AnnotationKind::text(QStringLiteral("Look here")), Geometry::point({w * 0.55, h * 0.6})),
        element(AnnotationKind::magnifier(), Geometry::rect(QRectF(w * 0.75, h * 0.6, h * 0.25, h * 0.25))),
    };
    AnnotationEditorController controller(
        AnnotationDocument(base, 1.0, std::nullopt, elements),
        EditorServices{Platform::scheduler(),
                       AnnotationStyleStorage::preferences(Platform::preferencesStore()),
                       EditorLanguageServices::unavailable(), EditorTranslationPipeline::unavailable()},
        std::nullopt, false);
    controller.setTool(AnnotationTool::select);
    AnnotationCanvasView canvas(controller, Platform::services(), nullptr);
    controller.onChange = [&canvas] { canvas.controllerDidChange(); };
    canvas.setWindowTitle(QStringLiteral("Annotation canvas"));
    canvas.resize(1000, 680);
    canvas.show();
    return app.exec();
}
