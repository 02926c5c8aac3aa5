#include "capture/editor/AnnotationEditorController.h"

#include "core/translation/TranslationProviderConfiguration.h"
#include "shared/translation/TranslationEnvironment.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

double AnnotationEditorController::Range::clamp(double value) const {
    if (!(value >= lowerBound)) // NaN lands on the lower bound too
        return lowerBound;
    return std::min(value, upperBound);
}

AnnotationEditorController::AnnotationEditorController(AnnotationDocument document,
                                                       std::optional<AnnotationStyleStore> styleStore,
                                                       bool persistsDefaults, QObject* parent)
    : QObject(parent), document_(std::move(document)), persistsDefaults_(persistsDefaults) {
    const auto providers = TranslationEnvironment::current().providers();
    translateProviderID_ =
        providers.isEmpty() ? TranslationProviderConfiguration::onDevice().id : providers.first().id;
    loadDefaults(styleStore ? *styleStore : AnnotationStyleStore::load());
}

// Pending work belongs to the controller: it must not run against a dead one.
AnnotationEditorController::~AnnotationEditorController() {
    transientEnd_.cancel();
    colorGestureCommit_.cancel();
    draftCurveAnimation_.cancel();
    translateCancellation_.cancel();
    translateTicker_.cancel();
}

void AnnotationEditorController::changeDocument(const std::function<void(AnnotationDocument&)>& change) {
    emit aboutToChange();
    change(document_);
    emit documentChanged();
}

void AnnotationEditorController::setTool(AnnotationTool tool) {
    const auto previous = tool_;
    publish(tool_, tool, &AnnotationEditorController::toolChanged);
    if (previous != tool)
        toolSwitched(previous, tool);
}

void AnnotationEditorController::setToolbarPlacedAbove(bool above) {
    publish(toolbarPlacedAbove_, above, &AnnotationEditorController::toolbarPlacedAboveChanged);
}

void AnnotationEditorController::setSelectedID(std::optional<QUuid> id) {
    publish(selectedID_, id, &AnnotationEditorController::selectedIDChanged);
}

void AnnotationEditorController::setCoSelectedIDs(const QSet<QUuid>& ids) {
    publish(coSelectedIDs_, ids, &AnnotationEditorController::coSelectedIDsChanged);
}

// MARK: Undo steps

void AnnotationEditorController::refreshUndoFlags() {
    publish(canUndo_, undo_.canUndo(), &AnnotationEditorController::canUndoChanged);
    publish(canRedo_, undo_.canRedo(), &AnnotationEditorController::canRedoChanged);
}

void AnnotationEditorController::recordStep(const AnnotationSnapshot& before) {
    undo_.record(before);
    refreshUndoFlags();
}

void AnnotationEditorController::commitBaseline(std::optional<AnnotationSnapshot>& baseline) {
    if (!baseline)
        return;
    const auto before = std::move(*baseline);
    baseline.reset();
    if (document_.snapshot() == before)
        return;
    recordStep(before);
}

void AnnotationEditorController::commitColorGesture() {
    colorGestureCommit_.cancel();
    colorGestureCommit_ = {};
    persistDefaults();
    commitBaseline(colorGestureBaseline_);
}

void AnnotationEditorController::beginStyleGesture() {
    styleGestureBaseline_.reset();
    if (selectedID_)
        styleGestureBaseline_ = document_.snapshot();
}

void AnnotationEditorController::endStyleGesture() {
    commitBaseline(styleGestureBaseline_);
}

void AnnotationEditorController::transientChange(const std::function<void()>& change) {
    if (!transientActive_) {
        transientActive_ = true;
        beginStyleGesture();
    }
    change();
    armBurstEnd();
}

void AnnotationEditorController::armBurstEnd() {
    transientEnd_.cancel();
    QPointer<AnnotationEditorController> self(this);
    transientEnd_ = Platform::scheduler().schedule(burstSeconds, [self] {
        if (!self)
            return;
        self->endStyleGesture();
        self->transientActive_ = false;
    });
}

void AnnotationEditorController::performUndo() {
    restore(false);
}

void AnnotationEditorController::performRedo() {
    restore(true);
}

void AnnotationEditorController::restore(bool forward) {
    commitColorGesture();
    const auto current = document_.snapshot();
    const auto target = forward ? undo_.redo(current) : undo_.undo(current);
    if (!target)
        return;
    changeDocument([&](AnnotationDocument& document) { document.apply(*target); });
    setSelectedID(std::nullopt);
    refreshUndoFlags();
    onChange();
}

// MARK: Element changes

std::optional<AnnotationElement> AnnotationEditorController::element(const QUuid& id) const {
    for (const auto& element : document_.elements) {
        if (element.id == id)
            return element;
    }
    return std::nullopt;
}

QList<QUuid> AnnotationEditorController::allSelectedIDs() const {
    QList<QUuid> ids(coSelectedIDs_.begin(), coSelectedIDs_.end());
    if (selectedID_ && !coSelectedIDs_.contains(*selectedID_))
        ids.append(*selectedID_);
    return ids;
}

std::optional<qsizetype> AnnotationEditorController::indexOfElement(const QUuid& id) const {
    const auto& elements = document_.elements;
    const auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.id == id; });
    if (it == elements.end())
        return std::nullopt;
    return std::distance(elements.begin(), it);
}

void AnnotationEditorController::mutate(const QUuid& id, const ElementChange& change) {
    const auto index = indexOfElement(id);
    if (!index)
        return;
    changeDocument([&](AnnotationDocument& document) { change(document.elements[*index]); });
}

QList<QUuid> AnnotationEditorController::selectionTargets() const {
    QList<QUuid> targets;
    for (const auto& id : allSelectedIDs()) {
        if (element(id))
            targets.append(id);
    }
    return targets;
}

void AnnotationEditorController::applyStyleToSelection(const ElementChange& change) {
    commitColorGesture();
    const auto targets = selectionTargets();
    if (targets.isEmpty())
        return;
    const auto before = document_.snapshot();
    for (const auto& id : targets)
        mutate(id, change);
    recordStep(before);
    onChange();
}

void AnnotationEditorController::mutateSelection(const ElementChange& change) {
    const auto targets = selectionTargets();
    if (targets.isEmpty())
        return;
    for (const auto& id : targets)
        mutate(id, change);
    onChange();
}
