#include "editor/session/EditorDocumentSession.h"

#include "editor/session/ElementCommands.h"

#include "annotation/render/MosaicEngine.h"
#include "editor/session/EditorPublish.h"

#include <QPointer>
#include <algorithm>

using Kind = AnnotationKind::Case;

EditorDocumentSession::EditorDocumentSession(AnnotationDocument document, Scheduler& scheduler,
                                             std::function<void()> changed,
                                             SelectionOnRestore selectionOnRestore,
                                             EditorBurstRules burstRules)
    : document_(std::move(document)), scheduler_(scheduler), changed_(std::move(changed)),
      selectionOnRestore_(selectionOnRestore), burstRules_(burstRules) {}

// Pending work belongs to the session: it must not run against a dead one.
EditorDocumentSession::~EditorDocumentSession() {
    transientEnd_.cancel();
    colorGestureCommit_.cancel();
}

void EditorDocumentSession::changeDocument(const std::function<void(AnnotationDocument&)>& change) {
    emit aboutToChange();
    change(document_);
    emit documentChanged();
}

// MARK: Elements

std::optional<AnnotationElement> EditorDocumentSession::element(const QUuid& id) const {
    for (const auto& element : document_.elements) {
        if (element.id == id)
            return element;
    }
    return std::nullopt;
}

std::optional<qsizetype> EditorDocumentSession::indexOfElement(const QUuid& id) const {
    const auto& elements = document_.elements;
    const auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.id == id; });
    if (it == elements.end())
        return std::nullopt;
    return std::distance(elements.begin(), it);
}

std::optional<AnnotationElement> EditorDocumentSession::primaryElement() const {
    return selectedID_ ? element(*selectedID_) : std::nullopt;
}

std::optional<AnnotationElement> EditorDocumentSession::existingWatermark() const {
    for (const auto& e : document_.elements) {
        if (e.kind.is(Kind::watermark))
            return e;
    }
    return std::nullopt;
}

void EditorDocumentSession::mutate(const QUuid& id, const ElementChange& change) {
    const auto index = indexOfElement(id);
    if (!index)
        return;
    changeDocument([&](AnnotationDocument& document) { change(document.elements[*index]); });
}

void EditorDocumentSession::replaceElement(const QUuid& id, const AnnotationElement& replacement) {
    mutate(id, [&](AnnotationElement& e) { e = replacement; });
}

void EditorDocumentSession::removeElement(const QUuid& id) {
    changeDocument([&](AnnotationDocument& document) {
        document.elements.removeIf([&](const AnnotationElement& e) { return e.id == id; });
    });
}

void EditorDocumentSession::insertRespectingZOrder(const AnnotationElement& element) {
    changeDocument([&](AnnotationDocument& document) {
        ElementCommands::insertRespectingZOrder(document.elements, element);
    });
}

QSizeF EditorDocumentSession::clampWatermarkOffset(const QSizeF& offset) const {
    const auto size = document_.pixelSize();
    const double w = size.width(), h = size.height();
    return {std::min(w, std::max(0.0, offset.width() + w / 2)) - w / 2,
            std::min(h, std::max(0.0, offset.height() + h / 2)) - h / 2};
}

MosaicEngine& EditorDocumentSession::mosaic() {
    if (!mosaic_)
        mosaic_ = std::make_shared<MosaicEngine>(document_.base);
    return *mosaic_;
}

void EditorDocumentSession::rebaseMosaic(const QImage& base) {
    mosaic_ = std::make_shared<MosaicEngine>(base);
}

// MARK: Selection

void EditorDocumentSession::setSelectedID(std::optional<QUuid> id) {
    publishField(this, selectedID_, id, &EditorDocumentSession::selectedIDChanged);
}

void EditorDocumentSession::setCoSelectedIDs(const QSet<QUuid>& ids) {
    publishField(this, coSelectedIDs_, ids, &EditorDocumentSession::coSelectedIDsChanged);
}

QList<QUuid> EditorDocumentSession::allSelectedIDs() const {
    QList<QUuid> ids(coSelectedIDs_.begin(), coSelectedIDs_.end());
    if (selectedID_ && !coSelectedIDs_.contains(*selectedID_))
        ids.append(*selectedID_);
    return ids;
}

QList<QUuid> EditorDocumentSession::selectionTargets() const {
    QList<QUuid> targets;
    for (const auto& id : allSelectedIDs()) {
        if (element(id))
            targets.append(id);
    }
    return targets;
}

void EditorDocumentSession::clearSelection() {
    if (!hasSelection())
        return;
    setSelectedID(std::nullopt);
    setCoSelectedIDs({});
    changed();
}

void EditorDocumentSession::pruneSelection() {
    auto primary = selectedID_;
    auto co = coSelectedIDs_;
    if (primary && !indexOfElement(*primary))
        primary.reset();
    co.removeIf([&](const QUuid& id) { return !indexOfElement(id); });
    if (!primary && !co.isEmpty()) {
        primary = topmostOf(co);
        co.remove(*primary);
    }
    setSelectedID(primary);
    setCoSelectedIDs(co);
}

std::optional<QUuid> EditorDocumentSession::topmostOf(const QSet<QUuid>& ids) const {
    std::optional<QUuid> topmost;
    qsizetype topmostIndex = -1;
    for (const auto& id : ids) {
        const qsizetype index = indexOfElement(id).value_or(-1);
        if (!topmost || index > topmostIndex) {
            topmost = id;
            topmostIndex = index;
        }
    }
    return topmost;
}

bool EditorDocumentSession::pressSelect(const QUuid& id, bool additive) {
    auto co = coSelectedIDs_;
    const bool wasPrimary = selectedID_ == id;
    const bool selected = wasPrimary || co.contains(id);
    if (additive && selected) {
        if (wasPrimary) {
            const auto next = topmostOf(co);
            if (next)
                co.remove(*next);
            setCoSelectedIDs(co);
            setSelectedID(next);
        } else {
            co.remove(id);
            setCoSelectedIDs(co);
        }
        return false;
    }
    if (!additive && !selected)
        co.clear();
    else if (selectedID_ && !wasPrimary)
        co.insert(*selectedID_);
    co.remove(id);
    setCoSelectedIDs(co);
    setSelectedID(id);
    return true;
}

void EditorDocumentSession::applyStyleToSelection(const ElementChange& change) {
    commitColorGesture();
    const auto targets = selectionTargets();
    if (targets.isEmpty())
        return;
    const auto before = document_.snapshot();
    for (const auto& id : targets)
        mutate(id, change);
    recordStep(before);
    changed();
}

void EditorDocumentSession::mutateSelection(const ElementChange& change) {
    const auto targets = selectionTargets();
    if (targets.isEmpty())
        return;
    for (const auto& id : targets)
        mutate(id, change);
    changed();
}

// MARK: Undo

void EditorDocumentSession::refreshUndoFlags() {
    publishField(this, canUndo_, undo_.canUndo(), &EditorDocumentSession::canUndoChanged);
    publishField(this, canRedo_, undo_.canRedo(), &EditorDocumentSession::canRedoChanged);
}

void EditorDocumentSession::recordStep(const AnnotationSnapshot& before) {
    undo_.record(before);
    refreshUndoFlags();
}

void EditorDocumentSession::replaceDocument(AnnotationDocument document) {
    changeDocument([&](AnnotationDocument& current) { current = std::move(document); });
    rebaseMosaic(document_.base);
    undo_ = UndoStack(undo_.limit());
    refreshUndoFlags();
}

void EditorDocumentSession::endGesture(bool changed) {
    if (gestureBaseline_ && changed)
        recordStep(*gestureBaseline_);
    gestureBaseline_.reset();
}

void EditorDocumentSession::commitBaseline(std::optional<AnnotationSnapshot>& baseline) {
    if (!baseline)
        return;
    const auto before = std::move(*baseline);
    baseline.reset();
    if (document_.snapshot() == before)
        return;
    recordStep(before);
}

void EditorDocumentSession::recordedChange(const std::function<void()>& change) {
    const auto before = document_.snapshot();
    change();
    recordStep(before);
    changed();
}

void EditorDocumentSession::transformHistory(const std::function<void(AnnotationSnapshot&)>& change) {
    undo_.transformAll(change);
}

bool EditorDocumentSession::revertToGestureBaseline() {
    if (!gestureBaseline_)
        return false;
    const auto baseline = *gestureBaseline_;
    gestureBaseline_.reset();
    changeDocument([&](AnnotationDocument& document) { document.apply(baseline); });
    return true;
}

void EditorDocumentSession::restore(bool forward) {
    commitColorGesture();
    // Undo during a run takes the whole run back.
    endBurst();
    const auto current = document_.snapshot();
    const auto target = forward ? undo_.redo(current) : undo_.undo(current);
    if (!target)
        return;
    changeDocument([&](AnnotationDocument& document) { document.apply(*target); });
    if (selectionOnRestore_ == SelectionOnRestore::pruneDangling)
        pruneSelection();
    else
        setSelectedID(std::nullopt);
    refreshUndoFlags();
    onRestored();
    changed();
}

void EditorDocumentSession::beginStyleGesture() {
    styleGestureBaseline_.reset();
    if (selectedID_)
        styleGestureBaseline_ = document_.snapshot();
}

void EditorDocumentSession::endStyleGesture() {
    commitBaseline(styleGestureBaseline_);
}

void EditorDocumentSession::transientChange(const std::function<void()>& change) {
    if (!transientActive_) {
        transientActive_ = true;
        // A burst may change an element that is hovered, not selected: its run is one
        // undo step all the same.
        styleGestureBaseline_ = document_.snapshot();
    }
    change();
    armBurstEnd(burstRules_.seconds);
}

void EditorDocumentSession::armBurstEnd(double delaySeconds) {
    transientEnd_.cancel();
    QPointer<EditorDocumentSession> self(this);
    transientEnd_ = scheduler_.schedule(delaySeconds, [self] {
        if (!self)
            return;
        if (self->holdsBurstOpen()) {
            self->armBurstEnd(burstRecheckSeconds);
            return;
        }
        self->endBurst();
    });
}

bool EditorDocumentSession::closeBurst() {
    transientEnd_.cancel();
    transientEnd_ = {};
    const bool wasActive = transientActive_;
    transientActive_ = false;
    return wasActive;
}

void EditorDocumentSession::endBurst() {
    if (!closeBurst())
        return;
    if (burstRules_.recordsUnchanged && styleGestureBaseline_) {
        recordStep(*styleGestureBaseline_);
        styleGestureBaseline_.reset();
        return;
    }
    endStyleGesture();
}

void EditorDocumentSession::dropBurst() {
    if (closeBurst())
        styleGestureBaseline_.reset();
}

void EditorDocumentSession::beginColorGesture() {
    if (!colorGestureBaseline_)
        colorGestureBaseline_ = document_.snapshot();
}

void EditorDocumentSession::armColorGestureCommit() {
    colorGestureCommit_.cancel();
    QPointer<EditorDocumentSession> self(this);
    colorGestureCommit_ = scheduler_.schedule(colorCommitSeconds, [self] {
        if (self)
            self->commitColorGesture();
    });
}

void EditorDocumentSession::commitColorGesture() {
    colorGestureCommit_.cancel();
    colorGestureCommit_ = {};
    onColorGestureCommit();
    commitBaseline(colorGestureBaseline_);
}
