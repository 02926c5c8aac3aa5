// Duplicate, delete and layer order by a surface's rules.
#include "editor/session/ElementCommands.h"

#include "annotation/ToolDraft.h"
#include "editor/session/AnnotationElementClipboard.h"

#include <algorithm>

using Kind = AnnotationKind::Case;

namespace {
qsizetype indexOf(const QList<AnnotationElement>& elements, const QUuid& id) {
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id == id)
            return i;
    }
    return -1;
}
} // namespace

QList<QUuid> ElementCommands::allSelectedIDs(const ElementSelection& state) {
    QList<QUuid> ids(state.co.begin(), state.co.end());
    if (state.primary && !state.co.contains(*state.primary))
        ids.append(*state.primary);
    return ids;
}

ElementSelection ElementCommands::marqueeSelection(const ElementSelection& baseline,
                                                   const QList<QUuid>& met) {
    QSet<QUuid> ids = baseline.co;
    if (baseline.primary)
        ids.insert(*baseline.primary);
    for (const QUuid& id : met)
        ids.insert(id);
    const std::optional<QUuid> primary =
        baseline.primary ? baseline.primary : (met.isEmpty() ? std::nullopt : std::optional(met.last()));
    if (primary)
        ids.remove(*primary);
    return {{}, primary, ids};
}

void ElementCommands::insertRespectingZOrder(QList<AnnotationElement>& elements,
                                             const AnnotationElement& element) {
    if (!element.kind.isRegionEffect()) {
        elements.append(element);
        return;
    }
    qsizetype index = 0;
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        if (elements[i].kind.isRegionEffect()) {
            index = i + 1;
            break;
        }
    }
    elements.insert(index, element);
}

bool ElementCommands::duplicate(ElementSelection& state) const {
    const auto copyOf = [&](AnnotationElement element) {
        if (rules_.copiesMoveAnchors)
            element = AnnotationElementClipboard::shifted(element, copyOffset);
        else
            element.geometry = ToolDraft::translate(element.geometry, copyOffset);
        element.id = QUuid::createUuid();
        return element;
    };
    if (rules_.scope == ElementCommandRules::Scope::primaryInBand) {
        const qsizetype at = state.primary ? indexOf(state.elements, *state.primary) : -1;
        if (at < 0)
            return false;
        const auto& source = state.elements.at(at);
        if (rules_.singleWatermark && source.kind.is(Kind::watermark))
            return false;
        const auto copy = copyOf(source);
        insertRespectingZOrder(state.elements, copy);
        // The co-selection stays; the source drops out of the selection.
        state.primary = copy.id;
        return true;
    }
    QList<QUuid> copies;
    for (const QUuid& id : allSelectedIDs(state)) {
        const qsizetype at = indexOf(state.elements, id);
        if (at < 0)
            continue;
        if (rules_.singleWatermark && state.elements.at(at).kind.is(Kind::watermark))
            continue;
        const auto copy = copyOf(state.elements.at(at));
        state.elements.append(copy);
        copies.append(copy.id);
    }
    if (copies.isEmpty())
        return false;
    // The copy of the primary is primary.
    state.primary = copies.takeLast();
    state.co = QSet<QUuid>(copies.begin(), copies.end());
    return true;
}

bool ElementCommands::remove(ElementSelection& state) const {
    const auto selected = allSelectedIDs(state);
    if (selected.isEmpty())
        return false;
    const QSet<QUuid> ids(selected.begin(), selected.end());
    const bool any = std::any_of(state.elements.begin(), state.elements.end(),
                                 [&](const AnnotationElement& e) { return ids.contains(e.id); });
    if (!any && !rules_.deleteRecordsWithoutElement)
        return false;
    state.elements.removeIf([&](const AnnotationElement& e) { return ids.contains(e.id); });
    state.primary.reset();
    state.co.clear();
    return true;
}

bool ElementCommands::changeLayer(ElementSelection& state, bool forward, bool toEdge) const {
    if (rules_.scope == ElementCommandRules::Scope::primaryInBand)
        return changePrimaryLayer(state, forward, toEdge);
    return changeBlockLayer(state, forward, toEdge);
}

// The primary element alone moves, one place or to the end of its band.
bool ElementCommands::changePrimaryLayer(ElementSelection& state, bool forward, bool toEdge) const {
    const qsizetype i = state.primary ? indexOf(state.elements, *state.primary) : -1;
    if (i < 0)
        return false;
    auto& elements = state.elements;
    const bool effect = elements[i].kind.isRegionEffect();
    if (!toEdge) {
        const qsizetype j = forward ? i + 1 : i - 1;
        if (j < 0 || j >= elements.size() || elements[j].kind.isRegionEffect() != effect)
            return false;
        elements.swapItemsAt(i, j);
        return true;
    }
    qsizetype target = -1;
    for (qsizetype k = 0; k < elements.size(); ++k) {
        if (elements[k].kind.isRegionEffect() != effect)
            continue;
        if (forward || target < 0)
            target = k;
    }
    if (target == i)
        return false;
    elements.move(i, target);
    return true;
}

// The selected elements move as one block, in their order: past exactly one unselected
// element (the one just above the topmost member, or just below the lowest), or to the
// front or back.
bool ElementCommands::changeBlockLayer(ElementSelection& state, bool forward, bool toEdge) const {
    const auto list = allSelectedIDs(state);
    const QSet<QUuid> chosen(list.begin(), list.end());
    if (chosen.isEmpty())
        return false;
    const QList<AnnotationElement>& elements = state.elements;
    QList<AnnotationElement> selected;
    QList<AnnotationElement> rest;
    qsizetype lowest = -1;
    qsizetype highest = -1;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (chosen.contains(elements.at(i).id)) {
            selected.append(elements.at(i));
            lowest = lowest < 0 ? i : lowest;
            highest = i;
        } else {
            rest.append(elements.at(i));
        }
    }
    if (selected.isEmpty())
        return false;
    QList<AnnotationElement> reordered;
    if (toEdge) {
        reordered = forward ? rest + selected : selected + rest;
    } else {
        const qsizetype anchorIndex = forward ? highest + 1 : lowest - 1;
        if (anchorIndex < 0 || anchorIndex >= elements.size())
            return false;
        const qsizetype at = indexOf(rest, elements.at(anchorIndex).id) + (forward ? 1 : 0);
        reordered = rest.mid(0, at) + selected + rest.mid(at);
    }
    if (reordered == elements)
        return false;
    state.elements = reordered;
    return true;
}
