#pragma once
#include "editor/session/AnnotationAction.h"
#include "editor/session/EditorServices.h"
#include "shared/recording/RecordingFormat.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

// What the selection overlay hands on, and what it asks of its session: set once by the
// session before the overlay shows (tests put their own in). Every callback has a no-op
// default.
struct OverlayHandOff {
    std::function<void(const AnnotationResult&, std::optional<QRectF>)> onFinish =
        [](const AnnotationResult&, std::optional<QRectF>) {};
    std::function<void(const QString&)> onTextCaptured = [](const QString&) {};
    std::function<void(const QImage&, const QRectF&)> onRegionTranslate = [](const QImage&, const QRectF&) {};
    std::function<void()> onSwitchToAudio = [] {};
    std::function<void()> onSwitchToPresentation = [] {};
    std::function<void()> onBeganAnnotation = [] {};
    std::function<void(const QRectF&, std::optional<quint32>, RecordingFormat, bool)> onRecordStart =
        [](const QRectF&, std::optional<quint32>, RecordingFormat, bool) {};
    std::function<void(const QRectF&, std::optional<quint32>)> onScrollRegion = [](const QRectF&,
                                                                                   std::optional<quint32>) {};
    // Grabs one window's image; the reply may come later, always on the main thread, a
    // null image meaning none. Unset: no grabs on demand.
    std::function<void(quint32, std::function<void(QImage)>)> captureWindowImage;
    // Makes the editor's services; unset, the system's. Tests put fakes in.
    std::function<EditorServices()> editorServices;
};
