#pragma once
// How a finished edit leaves the editor: the toolbar reports the action the user chose,
// and the host reports the flattened image with it, or that the edit was abandoned.
#include "platform/RawEnum.h"

#include <QImage>
#include <array>

enum class AnnotationAction { copy, save, pin };

inline constexpr std::array<std::pair<AnnotationAction, const char*>, 3> rawValueTable(AnnotationAction) {
    return {
        {{AnnotationAction::copy, "copy"}, {AnnotationAction::save, "save"}, {AnnotationAction::pin, "pin"}}};
}

inline size_t qHash(AnnotationAction action, size_t seed = 0) {
    return ::qHash(static_cast<int>(action), seed);
}

struct AnnotationResult {
    enum class Case { finished, cancelled };

    Case kind = Case::cancelled;
    // The flattened image and the action; both only when finished. Encoding it is the
    // output's business, off the main thread.
    QImage image;
    AnnotationAction action = AnnotationAction::copy;

    static AnnotationResult finished(QImage image, AnnotationAction action) {
        return {Case::finished, std::move(image), action};
    }
    static AnnotationResult cancelled() { return {}; }
    bool isFinished() const { return kind == Case::finished; }

    friend bool operator==(const AnnotationResult&, const AnnotationResult&) = default;
};
