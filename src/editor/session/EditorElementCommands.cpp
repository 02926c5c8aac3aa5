// Commands on whole elements: delete, duplicate, the element clipboard, layer order,
// image insert, region re-base and flattening.
#include "editor/session/EditorElementCommands.h"

#include "annotation/ToolDraft.h"
#include "annotation/render/AnnotationRenderer.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationImageImport.h"
#include "editor/session/EditorDocumentSession.h"
#include "platform/Clipboard.h"

using Kind = AnnotationKind::Case;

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
    QList<QUuid> ids;
    if (commands_.rules().scope == ElementCommandRules::Scope::selectionAsBlock)
        ids = session_.allSelectedIDs();
    else if (session_.selectedID())
        ids = {*session_.selectedID()};
    QList<AnnotationElement> copied;
    for (const auto& id : ids) {
        if (const auto element = session_.element(id))
            copied.append(*element);
    }
    if (copied.isEmpty())
        return false;
    AnnotationElementClipboard::shared().copy(copied, clipboard);
    return true;
}

// A cut copies everything it deletes, so that a paste restores all of it: in the editor,
// whose copy holds the primary alone, the whole selection in document order.
bool EditorElementCommands::cutSelected(const Clipboard& clipboard) {
    if (commands_.rules().scope == ElementCommandRules::Scope::selectionAsBlock) {
        if (!copySelected(clipboard))
            return false;
    } else {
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
    }
    deleteSelected();
    return true;
}

QList<QUuid> EditorElementCommands::pasteElements() {
    const auto items = AnnotationElementClipboard::shared().take(copyOffset);
    if (items.isEmpty())
        return {};
    const auto before = session_.document().snapshot();
    QList<QUuid> ids;
    for (auto item : items) {
        if (commands_.rules().singleWatermark && item.kind.is(Kind::watermark)) {
            // The pasted watermark takes the place of any other, over this document's whole image.
            session_.changeDocument([](AnnotationDocument& document) {
                document.elements.removeIf(
                    [](const AnnotationElement& e) { return e.kind.is(Kind::watermark); });
            });
            item.geometry = Geometry::rect(session_.document().imageBounds());
            item.style.watermarkOffset = session_.clampWatermarkOffset(item.style.watermarkOffset);
        }
        insert(item);
        ids.append(item.id);
    }
    selectInserted(ids);
    session_.recordStep(before);
    session_.changed();
    return ids;
}

void EditorElementCommands::insert(const AnnotationElement& element) {
    if (commands_.rules().scope == ElementCommandRules::Scope::primaryInBand)
        session_.insertRespectingZOrder(element);
    else
        session_.changeDocument([&](AnnotationDocument& document) { document.elements.append(element); });
}

void EditorElementCommands::selectInserted(QList<QUuid> ids) {
    session_.setSelectedID(ids.takeLast());
    if (commands_.rules().scope == ElementCommandRules::Scope::selectionAsBlock)
        session_.setCoSelectedIDs(QSet<QUuid>(ids.begin(), ids.end()));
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

QUuid EditorElementCommands::insertImage(const AnnotationImage& image, std::optional<QPointF> point,
                                         std::optional<PictureCanvas> canvas) {
    const auto before = session_.document().snapshot();
    const PictureCanvas on = canvas.value_or(PictureCanvas{session_.document().pixelSize()});
    const QRectF frame =
        AnnotationImageImport::placement(image.pixelSize(), on.size, point, on.pointsPerPixel);
    const AnnotationElement inserted = AnnotationImageImport::element(image, frame);
    insert(inserted);
    selectInserted({inserted.id});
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
