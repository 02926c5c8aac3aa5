#pragma once
#include "annotation/AnnotationElement.h"
#include "editor/session/SurfaceRules.h"

#include <QList>
#include <QSet>
#include <QSizeF>
#include <QUuid>
#include <optional>

// The elements and the selection a command works on.
struct ElementSelection {
    QList<AnnotationElement> elements;
    std::optional<QUuid> primary;
    QSet<QUuid> co;
};

// Duplicate, delete and layer order over a surface's elements and selection, by the surface's
// rules. Each changes `state` in place and returns whether the surface records an undo step
// (the state as it was before the call); false leaves `state` as it was.
class ElementCommands {
public:
    static constexpr QSizeF copyOffset{16, 16};

    explicit ElementCommands(ElementCommandRules rules) : rules_(rules) {}
    const ElementCommandRules& rules() const { return rules_; }

    bool duplicate(ElementSelection& state) const;
    bool remove(ElementSelection& state) const;
    bool changeLayer(ElementSelection& state, bool forward, bool toEdge) const;

    // The co-selected ids in the set's order, then the primary (once, last).
    static QList<QUuid> allSelectedIDs(const ElementSelection& state);
    // The selection a marquee makes: the one it started from plus every element it meets
    // (`met`, in stacking order). The primary stays; without one the topmost element met
    // becomes it. The result's element list is empty.
    static ElementSelection marqueeSelection(const ElementSelection& baseline, const QList<QUuid>& met);
    // Region effects enter right above the topmost one (at the bottom without one); the rest on top.
    static void insertRespectingZOrder(QList<AnnotationElement>& elements, const AnnotationElement& element);

private:
    bool changePrimaryLayer(ElementSelection& state, bool forward, bool toEdge) const;
    bool changeBlockLayer(ElementSelection& state, bool forward, bool toEdge) const;

    ElementCommandRules rules_;
};
