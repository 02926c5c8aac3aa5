#include "capture/screenshot/HintPanelContent.h"

#include "platform/KeyTable.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

namespace {

QList<HintPanelContent::Row> rowsOf(std::initializer_list<const char*> keys) {
    QList<HintPanelContent::Row> result;
    result.reserve(qsizetype(keys.size()));
    for (const char* key : keys)
        result.append(HintPanelContent::row(QString::fromLatin1(key)));
    return result;
}

HintPanelContent idleContent(ScreenshotOverlayMode mode) {
    using M = ScreenshotOverlayMode;
    HintPanelContent content;
    const char* title = "hint.title.select.annotate";
    switch (mode) {
    case M::annotate:
        break;
    case M::captureText:
        title = "hint.title.select.captureText";
        break;
    case M::record:
        title = "hint.title.select.record";
        break;
    case M::scrollCapture:
        title = "hint.title.select.scroll";
        break;
    case M::translate:
        title = "hint.title.select.translate";
        break;
    }
    content.title = L(QString::fromLatin1(title));
    content.rows = rowsOf({"hint.idle.candidates"});
    // Element picking exists only where the accessibility bus may be used.
    if (BuildTarget::current().channel == BuildChannel::direct)
        content.rows.append(HintPanelContent::row(QStringLiteral("hint.idle.element")));
    if (mode == M::annotate)
        content.rows.append(HintPanelContent::row(QStringLiteral("hint.idle.color")));
    content.rows += rowsOf({"hint.idle.loupe", "hint.idle.cancel"});
    content.modes = CaptureModeTarget::overlay(mode);
    return content;
}

HintPanelContent toolContent(AnnotationTool tool) {
    using T = AnnotationTool;
    HintPanelContent content;
    if (tool == T::select) {
        content.title = L(QStringLiteral("hint.title.pointer"));
        return content;
    }
    content.title = L(QStringLiteral("hint.title.tool"), L(HintPanelContent::toolNameKey(tool)));
    switch (tool) {
    case T::select:
        break;
    case T::arrow:
    case T::line:
        content.rows = rowsOf({"hint.stroke.draw", "hint.shape.width", "hint.shape.opacity",
                               "hint.shape.color", "hint.shape.reset"});
        break;
    case T::freehand:
    case T::highlighter:
        content.rows = rowsOf({"hint.stroke.draw", "hint.shape.width", "hint.stroke.opacity.pen",
                               "hint.shape.color", "hint.shape.reset"});
        break;
    case T::rectangle:
    case T::ellipse:
        content.rows =
            rowsOf({"hint.shape.opacity", "hint.shape.width", "hint.shape.color", "hint.shape.reset"});
        break;
    case T::text:
    case T::stepBadge:
    case T::watermark:
        content.rows = rowsOf({"hint.text.size", "hint.shape.color", "hint.shape.reset"});
        break;
    case T::mosaic:
    case T::blur:
        content.rows = rowsOf({"hint.mask.draw", "hint.mask.size", "hint.shape.reset"});
        break;
    case T::magnifier:
        content.rows = rowsOf({"hint.lens.zoom"});
        break;
    case T::spotlight:
        content.rows = rowsOf({"hint.shape.opacity", "hint.shape.width", "hint.shape.reset"});
        break;
    case T::crop:
        content.rows = rowsOf({"hint.crop.draw"});
        break;
    }
    return content;
}

HintPanelContent selectedContent(const HintPanelState::SelectedHint& hint) {
    HintPanelContent content;
    content.title = hint.titleToolKey ? L(QStringLiteral("hint.title.selected"), L(*hint.titleToolKey))
                                      : L(QStringLiteral("hint.title.selected.generic"));
    content.rows = rowsOf({"hint.sel.size"});
    content.rows +=
        hint.isMagnifier ? rowsOf({"hint.sel.lensPan", "hint.sel.lensZoom"}) : rowsOf({"hint.sel.rotate"});
    content.rows += rowsOf(
        {"hint.sel.nudge", "hint.sel.color", "hint.sel.layer", "hint.sel.delete", "hint.sel.duplicate"});
    if (hint.editableText)
        content.rows.append(HintPanelContent::row(QStringLiteral("hint.sel.editText")));
    content.rows.append(HintPanelContent::row(QStringLiteral("hint.sel.deselect")));
    return content;
}

HintPanelContent titled(const char* title, std::initializer_list<const char*> keys) {
    HintPanelContent content;
    content.title = L(QString::fromLatin1(title));
    content.rows = rowsOf(keys);
    return content;
}

} // namespace

HintPanelContent::Row HintPanelContent::splitRow(const QString& localized) {
    const qsizetype bar = localized.indexOf(u'|');
    if (bar < 0)
        return {localized, QString()};
    return {localized.left(bar), localized.mid(bar + 1)};
}

HintPanelContent::Row HintPanelContent::row(const QString& key) {
    return splitRow(L(key));
}

QString HintPanelContent::toolNameKey(AnnotationTool tool) {
    using T = AnnotationTool;
    const char* name = "select";
    switch (tool) {
    case T::select:
        break;
    case T::arrow:
        name = "arrow";
        break;
    case T::line:
        name = "line";
        break;
    case T::rectangle:
        name = "rectangle";
        break;
    case T::ellipse:
        name = "ellipse";
        break;
    case T::freehand:
        name = "pen";
        break;
    case T::highlighter:
        name = "highlighter";
        break;
    case T::text:
        name = "text";
        break;
    case T::stepBadge:
        name = "step";
        break;
    case T::watermark:
        name = "watermark";
        break;
    case T::mosaic:
        name = "mosaic";
        break;
    case T::blur:
        name = "blur";
        break;
    case T::magnifier:
        name = "magnifier";
        break;
    case T::spotlight:
        name = "spotlight";
        break;
    case T::crop:
        name = "crop";
        break;
    }
    return QStringLiteral("annotation.tool.") + QString::fromLatin1(name);
}

QString HintPanelContent::chipKeyLabel(const CaptureModeShortcut& shortcut) {
    return KeyTable::keyLabel(shortcut.keyCode);
}

HintPanelContent HintPanelContent::contentFor(const HintPanelState& state) {
    using C = HintPanelState::Case;
    switch (state.kind) {
    case C::idle:
        return idleContent(state.mode);
    case C::pointer: {
        HintPanelContent content = titled(
            "hint.title.pointer", {"hint.pointer.nudge", "hint.pointer.zoom", "hint.pointer.addWindow"});
        if (state.hasRemovableWindows)
            content.rows.append(row(QStringLiteral("hint.pointer.removeWindow")));
        content.rows += rowsOf({"hint.pointer.reframe", "hint.pointer.confirm"});
        return content;
    }
    case C::tool:
        return toolContent(state.activeTool);
    case C::selected:
        return selectedContent(state.selectedHint);
    case C::dragging:
        return titled("hint.title.dragging",
                      {"hint.drag.square", "hint.drag.center", "hint.drag.nudge", "hint.drag.cancel"});
    case C::elementPick:
        return titled("hint.title.element",
                      {"hint.element.level", "hint.element.capture", "hint.element.copy"});
    case C::textEditing:
        return titled("hint.title.textEditing",
                      {"hint.edit.commit", "hint.edit.newline", "hint.edit.size", "hint.edit.cancel"});
    case C::ocr:
        return titled("hint.title.ocr", {"hint.ocr.select", "hint.ocr.copy"});
    case C::recordArmed:
        return titled("hint.title.recordArmed", {"hint.armed.start", "hint.armed.zoom"});
    }
    return {};
}
