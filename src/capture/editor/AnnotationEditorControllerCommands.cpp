// Commands on whole elements: delete, duplicate, the element clipboard, layer order,
// image insert, region re-base and flattening.
#include "capture/editor/AnnotationEditorController.h"

#include "annotation/ToolDraft.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/MosaicEngine.h"
#include "capture/editor/AnnotationElementClipboard.h"
#include "platform/ClipboardRegistry.h"
#include "platform/Pasteboard.h"

#include <cmath>

using Kind = AnnotationKind::Case;

namespace {
// Halves away from zero.
double rounded(double value) {
    return std::round(value);
}
} // namespace

MosaicEngine& AnnotationEditorController::mosaic() {
    if (!mosaic_)
        mosaic_ = std::make_shared<MosaicEngine>(document_.base);
    return *mosaic_;
}

void AnnotationEditorController::deleteSelected() {
    const auto selected = allSelectedIDs();
    if (selected.isEmpty())
        return;
    const QSet<QUuid> ids(selected.begin(), selected.end());
    const bool any = std::any_of(document_.elements.begin(), document_.elements.end(),
                                 [&](const AnnotationElement& e) { return ids.contains(e.id); });
    if (!any)
        return;
    const auto before = document_.snapshot();
    changeDocument([&](AnnotationDocument& document) {
        document.elements.removeIf([&](const AnnotationElement& e) { return ids.contains(e.id); });
    });
    setSelectedID(std::nullopt);
    setCoSelectedIDs({});
    recordStep(before);
    onChange();
}

void AnnotationEditorController::duplicateSelected() {
    if (!selectedID_)
        return;
    const auto source = element(*selectedID_);
    if (!source)
        return;
    const auto before = document_.snapshot();
    auto copy = AnnotationElementClipboard::shifted(*source, copyOffset);
    copy.id = QUuid::createUuid();
    insertRespectingZOrder(copy);
    setSelectedID(copy.id);
    recordStep(before);
    onChange();
}

bool AnnotationEditorController::copySelected(const Pasteboard& pasteboard) {
    if (!selectedID_)
        return false;
    const auto primary = element(*selectedID_);
    if (!primary)
        return false;
    AnnotationElementClipboard::shared().copy({*primary}, pasteboard);
    return true;
}

// Copies everything it deletes, in document order, so that a paste restores all of it.
bool AnnotationEditorController::cutSelected() {
    if (!selectedID_ || !element(*selectedID_))
        return false;
    const auto selected = allSelectedIDs();
    const QSet<QUuid> ids(selected.begin(), selected.end());
    QList<AnnotationElement> cut;
    for (const auto& e : document_.elements) {
        if (ids.contains(e.id))
            cut.append(e);
    }
    AnnotationElementClipboard::shared().copy(cut, Platform::generalPasteboard());
    deleteSelected();
    return true;
}

bool AnnotationEditorController::pasteElement() {
    const auto items = AnnotationElementClipboard::shared().take(copyOffset);
    if (items.isEmpty())
        return false;
    const auto before = document_.snapshot();
    for (const auto& item : items)
        insertRespectingZOrder(item);
    setSelectedID(items.last().id);
    recordStep(before);
    onChange();
    return true;
}

// MARK: Layer order

void AnnotationEditorController::changeSelectionLayer(bool forward, bool toEdge) {
    if (toEdge)
        moveSelectedToEdge(forward);
    else
        moveSelected(forward);
}

void AnnotationEditorController::moveSelected(bool forward) {
    const auto found = selectedID_ ? indexOfElement(*selectedID_) : std::nullopt;
    if (!found)
        return;
    const auto i = *found;
    const auto& elements = document_.elements;
    const auto j = forward ? i + 1 : i - 1;
    if (j < 0 || j >= elements.size())
        return;
    if (elements[i].kind.isRegionEffect() != elements[j].kind.isRegionEffect())
        return;
    const auto before = document_.snapshot();
    changeDocument([&](AnnotationDocument& document) { document.elements.swapItemsAt(i, j); });
    recordStep(before);
    onChange();
}

void AnnotationEditorController::moveSelectedToEdge(bool front) {
    const auto found = selectedID_ ? indexOfElement(*selectedID_) : std::nullopt;
    if (!found)
        return;
    const auto i = *found;
    const auto& elements = document_.elements;
    const bool effect = elements[i].kind.isRegionEffect();
    qsizetype target = -1;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].kind.isRegionEffect() != effect)
            continue;
        if (front || target < 0)
            target = k;
    }
    if (target == i)
        return;
    const auto before = document_.snapshot();
    changeDocument([&](AnnotationDocument& document) { document.elements.move(i, target); });
    recordStep(before);
    onChange();
}

// MARK: Images and the base

QUuid AnnotationEditorController::insertImage(const AnnotationImage& image, std::optional<QPointF> point) {
    const auto before = document_.snapshot();
    const auto size = document_.pixelSize();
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
    insertRespectingZOrder(inserted);
    setSelectedID(inserted.id);
    recordStep(before);
    onChange();
    return inserted.id;
}

void AnnotationEditorController::adjustRegion(const QImage& newBase, const QSizeF& elementOffsetPixels) {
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
    changeDocument([&](AnnotationDocument& document) {
        document.base = newBase;
        rebase(document.elements, document.cropRect);
    });
    undo_.transformAll([&](AnnotationSnapshot& snapshot) { rebase(snapshot.elements, snapshot.cropRect); });
    mosaic_ = std::make_shared<MosaicEngine>(newBase);
    onChange();
}

QImage AnnotationEditorController::flattenImage() const {
    return AnnotationRenderer::render(document_);
}

QByteArray AnnotationEditorController::flattenPNG() const {
    return AnnotationRenderer::renderPNG(document_);
}
