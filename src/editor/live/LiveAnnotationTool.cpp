#include "editor/live/LiveAnnotationTool.h"

namespace LiveAnnotationTools {

namespace {

struct Row {
    char key;
    const char* symbol;
    const char* titleKey;
    std::optional<AnnotationTool> engineTool;
    double lineWidth;
};

const Row& row(LiveAnnotationTool tool) {
    using T = LiveAnnotationTool;
    static const Row pen{'p', "scribble", "annotation.tool.pen", AnnotationTool::freehand, 4};
    static const Row highlighter{'h', "highlighter", "annotation.tool.highlighter",
                                 AnnotationTool::highlighter, 8};
    static const Row arrow{'a', "arrow.up.right", "annotation.tool.arrow", AnnotationTool::arrow, 6};
    static const Row line{'l', "line.diagonal", "annotation.tool.line", AnnotationTool::line, 4};
    static const Row rectangle{'r', "rectangle", "annotation.tool.rectangle", AnnotationTool::rectangle, 4};
    static const Row ellipse{'o', "circle", "annotation.tool.ellipse", AnnotationTool::ellipse, 4};
    static const Row text{'t', "character.cursor.ibeam", "annotation.tool.text", AnnotationTool::text, 4};
    static const Row step{'n', "number.circle", "annotation.tool.step", AnnotationTool::stepBadge, 4};
    static const Row laser{'q', "cursorarrow.rays", "present.tool.laser", std::nullopt, 4};
    static const Row eraser{'e', "eraser", "record.bar.eraser", std::nullopt, 4};
    switch (tool) {
    case T::pen:
        return pen;
    case T::highlighter:
        return highlighter;
    case T::arrow:
        return arrow;
    case T::line:
        return line;
    case T::rectangle:
        return rectangle;
    case T::ellipse:
        return ellipse;
    case T::text:
        return text;
    case T::step:
        return step;
    case T::laser:
        return laser;
    case T::eraser:
        return eraser;
    }
    return pen;
}

} // namespace

QChar shortcutKey(LiveAnnotationTool tool) {
    return QChar::fromLatin1(row(tool).key);
}

QString symbol(LiveAnnotationTool tool) {
    return QString::fromLatin1(row(tool).symbol);
}

QString titleKey(LiveAnnotationTool tool) {
    return QString::fromLatin1(row(tool).titleKey);
}

std::optional<AnnotationTool> engineTool(LiveAnnotationTool tool) {
    return row(tool).engineTool;
}

double defaultLineWidth(LiveAnnotationTool tool) {
    return row(tool).lineWidth;
}

bool createsElement(LiveAnnotationTool tool) {
    return tool != LiveAnnotationTool::laser && tool != LiveAnnotationTool::eraser;
}

const QList<LiveAnnotationTool>& allCases() {
    using T = LiveAnnotationTool;
    static const QList<T> tools{T::pen,     T::highlighter, T::arrow, T::line,  T::rectangle,
                                T::ellipse, T::text,        T::step,  T::laser, T::eraser};
    return tools;
}

const QList<LiveAnnotationTool>& recordingTools() {
    using T = LiveAnnotationTool;
    static const QList<T> tools{T::pen, T::arrow, T::rectangle, T::text, T::laser, T::eraser};
    return tools;
}

const QList<LiveAnnotationTool>& presentationTools() {
    return allCases();
}

std::optional<LiveAnnotationTool> toolForKey(QChar key, const QList<LiveAnnotationTool>& tools) {
    for (LiveAnnotationTool tool : tools)
        if (shortcutKey(tool) == key)
            return tool;
    return std::nullopt;
}

} // namespace LiveAnnotationTools
