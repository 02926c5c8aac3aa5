// Fading ink: each element keeps its look for the lifetime after it was stamped, fades out
// over the last 0.6 seconds and is then removed. The text or badge being edited and the
// element being drawn never fade. Fading and expiry record no undo step.
#include "editor/live/LiveAnnotationCanvasView.h"

#include <cmath>

void LiveAnnotationCanvasView::setElementLifetime(double seconds) {
    if (seconds == elementLifetime_)
        return;
    elementLifetime_ = seconds;
    if (seconds <= 0) {
        stopExpiry();
        restoreExpiringOpacities();
    } else if (seconds > 0) {
        // Existing stamps stay: ink stamped longer ago than the lifetime goes at once.
        stampMissingBirthdays();
        ensureExpiry();
    }
}

void LiveAnnotationCanvasView::stopExpiry() {
    expiryTimer_.cancel();
    expiryTimer_ = ScheduledWork();
}

void LiveAnnotationCanvasView::ensureExpiry() {
    if ((expiryTimer_.isValid() && !expiryTimer_.isCancelled()) || !(elementLifetime_ > 0))
        return;
    expiryTimer_ = scheduler_.repeat(expiryTickSeconds, [canvas = QPointer<LiveAnnotationCanvasView>(this)] {
        if (canvas)
            canvas->tickExpiry();
    });
}

void LiveAnnotationCanvasView::stampBirthday(const QUuid& id) {
    const int index = elementIndex(id);
    if (index < 0)
        return;
    // Stamped while ink lasts too, so that switching fading on counts from here.
    birthdays_.insert(id, {scheduler_.now(), document().elements.at(index).style.opacity});
    if (elementLifetime_ > 0)
        ensureExpiry();
}

void LiveAnnotationCanvasView::stampMissingBirthdays() {
    const double now = scheduler_.now();
    const QList<AnnotationElement>& elements = document().elements;
    QSet<QUuid> present;
    present.reserve(elements.size());
    for (const AnnotationElement& element : elements) {
        present.insert(element.id);
        if (!birthdays_.contains(element.id))
            birthdays_.insert(element.id, {now, element.style.opacity});
    }
    for (auto it = birthdays_.begin(); it != birthdays_.end();)
        it = present.contains(it.key()) ? std::next(it) : birthdays_.erase(it);
}

bool LiveAnnotationCanvasView::adjustOpacityQuietly(const QUuid& id, double opacity) {
    if (!std::isfinite(opacity))
        return false;
    const int index = elementIndex(id);
    if (index < 0)
        return false;
    changeElements([&](QList<AnnotationElement>& elements) { elements[index].style.opacity = opacity; });
    return true;
}

void LiveAnnotationCanvasView::restoreExpiringOpacities() {
    bool changed = false;
    const QList<AnnotationElement>& elements = document().elements;
    for (int i = 0; i < elements.size(); ++i) {
        const auto birthday = birthdays_.constFind(elements.at(i).id);
        if (birthday != birthdays_.constEnd() && elements.at(i).style.opacity != birthday->opacity)
            changed = adjustOpacityQuietly(elements.at(i).id, birthday->opacity) || changed;
    }
    if (changed)
        requestFullRepaint();
}

void LiveAnnotationCanvasView::tickExpiry() {
    if (!(elementLifetime_ > 0)) {
        stopExpiry();
        return;
    }
    stampMissingBirthdays();
    const double now = scheduler_.now();
    // Read through a const reference: the list is written (and copied, while the ink cache
    // shares it) only when an opacity really moves.
    const QList<AnnotationElement>& elements = document().elements;
    const std::optional<QUuid> editing = editingElementID();
    QSet<QUuid> expired;
    bool changed = false;
    for (int i = 0; i < elements.size(); ++i) {
        const AnnotationElement& element = elements.at(i);
        if (element.id == editing || element.id == drafts_.activeDraftID())
            continue;
        const auto birthday = birthdays_.constFind(element.id);
        if (birthday == birthdays_.constEnd())
            continue;
        const double remaining = elementLifetime_ - (now - birthday->at);
        if (remaining <= 0) {
            expired.insert(element.id);
            continue;
        }
        const double target =
            remaining < fadeSeconds ? birthday->opacity * remaining / fadeSeconds : birthday->opacity;
        if (std::abs(element.style.opacity - target) > opacityEpsilon && std::isfinite(target)) {
            changeElements([&](QList<AnnotationElement>& list) { list[i].style.opacity = target; });
            changed = true;
        }
    }
    if (!expired.isEmpty()) {
        changeElements([&](QList<AnnotationElement>& list) {
            list.removeIf([&](const AnnotationElement& element) { return expired.contains(element.id); });
        });
        QSet<QUuid> co = coSelectedIDs();
        for (const QUuid& id : expired) {
            birthdays_.remove(id);
            co.remove(id);
        }
        std::optional<QUuid> primary = selectedID();
        if (primary && expired.contains(*primary))
            primary.reset();
        select(primary, co);
        if (onDocumentChange)
            onDocumentChange();
        requestFullRepaint();
    } else if (changed) {
        requestFullRepaint();
    }
    if (birthdays_.isEmpty())
        stopExpiry();
}
