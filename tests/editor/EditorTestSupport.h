#pragma once
// A controller over a blank image with a manual clock and private preferences.
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/fake/FakeClipboard.h"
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

// The services a controller is made with: the manual clock, the style memory in the user
// defaults, no language services and the system pipeline unless a test sets others.
class EditorFixture {
public:
    EditorFixture() : clock(scheduler.get()) {}
    ~EditorFixture() { controller.reset(); }

    EditorServices services() {
        return EditorServices{*clock, AnnotationStyleStorage::preferences(*defaults), language, pipeline};
    }

    AnnotationEditorController& make(QList<AnnotationElement> elements = {},
                                     std::optional<AnnotationStyleStore> store = std::nullopt,
                                     bool persists = true) {
        controller = std::make_unique<AnnotationEditorController>(blankDocument(std::move(elements)),
                                                                  services(), store, persists);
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

    ScopedPreferencesStore defaults;
    // The manual clock is the installed scheduler too, for parts that ask the platform.
    ScopedBackend<Scheduler, ManualScheduler> scheduler;
    ManualScheduler* clock = nullptr;
    std::shared_ptr<EditorLanguageServices> language = EditorLanguageServices::unavailable();
    std::shared_ptr<EditorTranslationPipeline> pipeline = EditorTranslationPipeline::unavailable();
    std::unique_ptr<AnnotationEditorController> controller;
    int changes = 0;
};

// A fake general clipboard and an empty element clipboard, both as they were afterwards.
class ScopedEditorClipboards : public ScopedBackend<Clipboard, FakeClipboard> {
public:
    ScopedEditorClipboards() { AnnotationElementClipboard::shared() = {}; }
    ~ScopedEditorClipboards() { AnnotationElementClipboard::shared() = {}; }
};
