// Commands on whole elements: delete, duplicate, the element clipboard, layer order,
// image insert, region re-base and flattening.
#include "editor/session/EditorElementCommands.h"

#include "annotation/ToolDraft.h"
#include "annotation/render/AnnotationRenderer.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/EditorDocumentSession.h"
#include "platform/Clipboard.h"

#include <cmath>

using Kind = AnnotationKind::Case;

namespace {
// Halves away from zero.
double rounded(double value) {
    return std::round(value);
}
} // namespace

EditorElementCommands::EditorElementCommands(EditorDocumentSession& session, ElementCommandRules rules)
    : session_(session), commands_(rules) {}

void EditorElementCommands::apply(const ElementSelection& state) {
    const auto before = session_.document().snapshot();
    session_.changeDocument([&](AnnotationDocument& document) { document.elements = state.elements; });
    session_.setSelectedID(state.primary);
    session_.setCoSelectedIDs(state.co);
    session_.recordStep(before);
    session_.changed();
}

bool EditorElementCommands::deleteSelected() {
    auto state = selectionState();
    if (!commands_.remove(state))
        return false;
    apply(state);
    return true;
}

bool EditorElementCommands::duplicateSelected() {
    auto state = selectionState();
    if (!commands_.duplicate(state))
        return false;
    apply(state);
    return true;
}

bool EditorElementCommands::copySelected(const Clipboard& clipboard) {
    if (!session_.selectedID())
        return false;
    const auto primary = session_.element(*session_.selectedID());
    if (!primary)
        return false;
    AnnotationElementClipboard::shared().copy({*primary}, clipboard);
    return true;
}

// Copies everything it deletes, in document order, so that a paste restores all of it.
bool EditorElementCommands::cutSelected(const Clipboard& clipboard) {
    if (!session_.selectedID() || !session_.element(*session_.selectedID()))
        return false;
    const auto selected = session_.allSelectedIDs();
    const QSet<QUuid> ids(selected.begin(), selected.end());
    QList<AnnotationElement> cut;
    for (const auto& e : session_.document().elements) {
        if (ids.contains(e.id))
            cut.append(e);
    }
    AnnotationElementClipboard::shared().copy(cut, clipboard);
    deleteSelected();
    return true;
}

bool EditorElementCommands::pasteElement() {
    const auto items = AnnotationElementClipboard::shared().take(copyOffset);
    if (items.isEmpty())
        return false;
    const auto before = session_.document().snapshot();
    for (auto item : items) {
        if (item.kind.is(Kind::watermark)) {
            // A document holds at most one watermark: the pasted one takes the place of any
            // other, over this document's whole image.
            session_.changeDocument([](AnnotationDocument& document) {
                document.elements.removeIf(
                    [](const AnnotationElement& e) { return e.kind.is(Kind::watermark); });
            });
            item.geometry = Geometry::rect(session_.document().imageBounds());
            item.style.watermarkOffset = session_.clampWatermarkOffset(item.style.watermarkOffset);
        }
        session_.insertRespectingZOrder(item);
    }
    session_.setSelectedID(items.last().id);
    session_.recordStep(before);
    session_.changed();
    return true;
}

// MARK: Layer order

bool EditorElementCommands::changeSelectionLayer(bool forward, bool toEdge) {
    auto state = selectionState();
    if (!commands_.changeLayer(state, forward, toEdge))
        return false;
    apply(state);
    return true;
}

void EditorElementCommands::moveSelected(bool forward) {
    changeSelectionLayer(forward, false);
}

void EditorElementCommands::moveSelectedToEdge(bool front) {
    changeSelectionLayer(front, true);
}

ElementSelection EditorElementCommands::selectionState() const {
    return {session_.document().elements, session_.selectedID(), session_.coSelectedIDs()};
}

// MARK: Images and the base

QUuid EditorElementCommands::insertImage(const AnnotationImage& image, std::optional<QPointF> point) {
    const auto before = session_.document().snapshot();
    const auto size = session_.document().pixelSize();
    const double W = size.width(), H = size.height();
    const double w0 = image.pixelWidth, h0 = image.pixelHeight;
    QRectF frame;
    if (w0 > 0 && h0 > 0 && W > 0 && H > 0) {
        const double s = std::min({1.0, (W / 2) / w0, (H / 2) / h0});
        const double w = std::max(1.0, rounded(w0 * s));
        const double h = std::max(1.0, rounded(h0 * s));
        const auto c = point.value_or(QPointF(W / 2, H / 2));
        double x = rounded(c.x() - w / 2);
        double y = rounded(c.y() - h / 2);
        x = std::min(std::max(x, 0.0), W - w);
        y = std::min(std::max(y, 0.0), H - h);
        frame = QRectF(x, y, w, h);
    }
    const AnnotationElement inserted{QUuid::createUuid(), AnnotationKind::image(image), Geometry::rect(frame),
                                     AnnotationStyle::defaultStyle()};
    session_.insertRespectingZOrder(inserted);
    session_.setSelectedID(inserted.id);
    session_.recordStep(before);
    session_.changed();
    return inserted.id;
}

void EditorElementCommands::adjustRegion(const QImage& newBase, const QSizeF& elementOffsetPixels) {
    const QSizeF d = elementOffsetPixels;
    const QRectF watermarkFrame(0, 0, newBase.width(), newBase.height());
    // The same rewrite for the document and for every stored step, so undo stays placed.
    const auto rebase = [&](QList<AnnotationElement>& elements, std::optional<QRectF>& crop) {
        for (auto& e : elements) {
            if (!d.isNull())
                e = AnnotationElementClipboard::shifted(e, d);
            if (e.kind.is(Kind::watermark))
                e.geometry = Geometry::rect(watermarkFrame);
        }
        if (!d.isNull() && crop)
            crop = crop->translated(d.width(), d.height());
    };
    session_.changeDocument([&](AnnotationDocument& document) {
        document.base = newBase;
        rebase(document.elements, document.cropRect);
    });
    session_.transformHistory(
        [&](AnnotationSnapshot& snapshot) { rebase(snapshot.elements, snapshot.cropRect); });
    session_.rebaseMosaic(newBase);
    session_.changed();
}

QImage EditorElementCommands::flattenImage() const {
    return AnnotationRenderer::render(session_.document());
}

QByteArray EditorElementCommands::flattenPNG() const {
    return AnnotationRenderer::renderPNG(session_.document());
}
