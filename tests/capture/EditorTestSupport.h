#pragma once
// A controller over a blank image with a manual clock and private user defaults.
#include "capture/editor/AnnotationEditorController.h"
#include "platform/Platform.h"
#include "platform/fake/ManualScheduler.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QJsonDocument>
#include <memory>

inline AnnotationElement editorElement(AnnotationKind kind, Geometry geometry,
                                       AnnotationStyle style = AnnotationStyle::defaultStyle()) {
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

inline AnnotationElement editorRect(AnnotationKind kind = AnnotationKind::rectangle(),
                                    QRectF rect = QRectF(10, 10, 100, 50)) {
    return editorElement(std::move(kind), Geometry::rect(rect));
}

inline AnnotationDocument blankDocument(QList<AnnotationElement> elements = {},
                                        QSize size = QSize(800, 600)) {
    QImage base(size, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    return AnnotationDocument(base, 1.0, std::nullopt, std::move(elements));
}

class EditorFixture {
public:
    EditorFixture() : clock(scheduler.get()) {}
    ~EditorFixture() { controller.reset(); }

    AnnotationEditorController& make(QList<AnnotationElement> elements = {},
                                     std::optional<AnnotationStyleStore> store = std::nullopt,
                                     bool persists = true) {
        controller =
            std::make_unique<AnnotationEditorController>(blankDocument(std::move(elements)), store, persists);
        changes = 0;
        controller->onChange = [this] { ++changes; };
        return *controller;
    }

    // What the controller last saved, if anything.
    std::optional<QJsonObject> storedDefaults() const {
        auto data = defaults->dataForKey(AnnotationStyleStore::defaultsKey);
        if (!data)
            return std::nullopt;
        return QJsonDocument::fromJson(*data).object();
    }

    ScopedUserDefaults defaults;
    ScopedBackend<Scheduler, ManualScheduler> scheduler;
    ManualScheduler* clock = nullptr;
    std::unique_ptr<AnnotationEditorController> controller;
    int changes = 0;
};
