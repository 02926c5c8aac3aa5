// The live canvas's cached ink. The laser, the size hint and the easing repaint small
// rectangles many times a second and copy the ink from here. When the document changes, only
// the extents of the changed elements are drawn again, and while a stroke is being drawn on
// top, the ink under it is kept apart so that each pointer move draws that stroke alone. What
// a partial redraw paints equals a whole redraw's pixels there.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/ElementDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

LiveAnnotationCanvasView::InkCacheKey LiveAnnotationCanvasView::inkCacheKey() const {
    const qreal ratio = devicePixelRatioF();
    return {QSize(wholePixels(width() * ratio), wholePixels(height() * ratio)), ratio, document().base.size(),
            editingElementID()};
}

QList<AnnotationElement> LiveAnnotationCanvasView::displayedElements() const {
    if (erasePending_.isEmpty())
        return document().elements;
    // A copy: what the eraser would take shows at half its opacity, the stored one stays.
    QList<AnnotationElement> elements = document().elements;
    for (AnnotationElement& element : elements)
        if (erasePending_.contains(element.id))
            element.style.opacity *= 0.5;
    return elements;
}

QRectF LiveAnnotationCanvasView::inkExtent(const AnnotationElement& element) const {
    QRectF extent = ElementDrawing::paintBounds(element, document().pixelSize());
    if (element.style.shadow) {
        const ElementDrawing::ShadowMetrics shadow = ElementDrawing::shadowMetrics(element.style, 4);
        const double reach =
            std::abs(shadow.offset.width()) + std::abs(shadow.offset.height()) + 3 * shadow.blur + 4;
        extent.adjust(-reach, -reach, reach, reach);
    }
    return extent;
}

void LiveAnnotationCanvasView::drawInk(QPainter& painter, const QList<AnnotationElement>& elements) {
    const AnnotationDocument shown(document().base, document().scale, std::nullopt, elements);
    AnnotationRenderer::drawElements(shown, painter, session_.mosaic(), false, editingElementID());
}

void LiveAnnotationCanvasView::ensureInkCache() {
    const InkCacheKey key = inkCacheKey();
    const bool current = !inkCache_.isNull() && inkCacheKey_ == key;
    // The common case: nothing touched the list since it was drawn.
    if (current && erasePending_.isEmpty() &&
        inkCacheElements_.constData() == document().elements.constData() &&
        inkCacheElements_.size() == document().elements.size())
        return;
    const QList<AnnotationElement> shown = displayedElements();
    if (current &&
        (inkCacheElements_ == shown || redrawTopElement(shown) || redrawInkCacheWhereChanged(shown))) {
        inkCacheElements_ = shown;
        return;
    }
    ++inkCacheWholeRedraws_;
    inkBelowTop_ = QImage();
    inkBelowTopElements_.clear();
    inkBelowTopKey_.reset();
    inkCache_ = QImage(key.pixelSize, QImage::Format_ARGB32_Premultiplied);
    inkCacheElements_ = shown;
    inkCacheKey_ = key;
    if (inkCache_.isNull())
        return;
    inkCache_.setDevicePixelRatio(key.devicePixelRatio);
    inkCache_.fill(Qt::transparent);
    QPainter painter(&inkCache_);
    drawInk(painter, shown);
}

bool LiveAnnotationCanvasView::redrawTopElement(const QList<AnnotationElement>& shown) {
    const QList<AnnotationElement>& drawn = inkCacheElements_;
    const auto sameStart = [](const QList<AnnotationElement>& list, const QList<AnnotationElement>& start,
                              qsizetype count) {
        return list.size() >= count && start.size() >= count &&
               std::equal(start.begin(), start.begin() + count, list.begin());
    };
    const bool belowKept = inkBelowTopKey_ == inkCacheKey_;
    // The top element taken away again (the draft dropped, undone or erased).
    const bool dropped =
        belowKept && drawn.size() == shown.size() + 1 && sameStart(drawn, shown, shown.size()) &&
        inkBelowTopElements_.size() == shown.size() && sameStart(inkBelowTopElements_, shown, shown.size());
    const qsizetype below = shown.size() - 1;
    const bool appended =
        !dropped && !shown.isEmpty() && drawn.size() == below && sameStart(drawn, shown, below);
    const bool topChanged = !dropped && !appended && !shown.isEmpty() && drawn.size() == shown.size() &&
                            drawn.last().id == shown.last().id && sameStart(drawn, shown, below);
    if (!dropped && !appended && !topChanged)
        return false;
    const auto spotlight = [](const AnnotationElement& e) {
        return e.kind.is(AnnotationKind::Case::spotlight);
    };
    if (std::any_of(shown.begin(), shown.end(), spotlight) ||
        std::any_of(drawn.begin(), drawn.end(), spotlight))
        return false;
    // Whether the ink under the top already drawn is at hand: then the cache and that ink
    // differ only where that top element lies.
    const bool underDrawnTopKept = belowKept && !drawn.isEmpty() && !inkBelowTop_.isNull() &&
                                   inkBelowTopElements_.size() == drawn.size() - 1 &&
                                   sameStart(inkBelowTopElements_, drawn, drawn.size() - 1);
    bool drawnTopGoes = !appended;
    if (!dropped && !(belowKept && inkBelowTopElements_.size() == below &&
                      sameStart(inkBelowTopElements_, shown, below))) {
        // Only a new top element finds the ink under it in the cache as it stands.
        if (!appended)
            return false;
        if (underDrawnTopKept) {
            // The two buffers trade places: the cache is the ink under the new top, and the
            // ink under the old top becomes the cache once the old top's place is copied
            // back. No whole picture is copied or allocated, which for a canvas over a large
            // screen costs a frame.
            std::swap(inkCache_, inkBelowTop_);
            drawnTopGoes = true;
        } else {
            inkBelowTop_ = inkCache_;
        }
        inkBelowTopElements_ = drawn;
        inkBelowTopKey_ = inkCacheKey_;
    }
    QRectF extent;
    if (!shown.isEmpty() && !dropped)
        extent = inkExtent(shown.last());
    if (drawnTopGoes)
        extent |= inkExtent(drawn.last());
    if (!std::isfinite(extent.x()) || !std::isfinite(extent.y()) || !std::isfinite(extent.width()) ||
        !std::isfinite(extent.height()))
        return false;
    const QRect dirty = extent.toAlignedRect().intersected(rect());
    if (dirty.isEmpty())
        return true;
    const qreal ratio = inkCache_.devicePixelRatio();
    QPainter painter(&inkCache_);
    painter.setClipRect(dirty);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(
        QRectF(dirty), inkBelowTop_,
        QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio, dirty.height() * ratio));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!dropped)
        drawInk(painter, {shown.last()});
    return true;
}

bool LiveAnnotationCanvasView::redrawInkCacheWhereChanged(const QList<AnnotationElement>& shown) {
    const QList<AnnotationElement>& drawn = inkCacheElements_;
    const auto spotlight = [](const AnnotationElement& e) {
        return e.kind.is(AnnotationKind::Case::spotlight);
    };
    if (std::any_of(drawn.begin(), drawn.end(), spotlight) ||
        std::any_of(shown.begin(), shown.end(), spotlight))
        return false;
    QHash<QUuid, qsizetype> drawnIndex;
    for (qsizetype i = 0; i < drawn.size(); ++i)
        drawnIndex.insert(drawn.at(i).id, i);
    QSet<QUuid> shownIDs;
    QList<QUuid> keptInShownOrder;
    QList<QRectF> changed;
    for (const AnnotationElement& element : shown) {
        shownIDs.insert(element.id);
        const auto before = drawnIndex.constFind(element.id);
        if (before == drawnIndex.constEnd()) {
            changed.append(inkExtent(element));
            continue;
        }
        keptInShownOrder.append(element.id);
        if (drawn.at(*before) != element) {
            changed.append(inkExtent(drawn.at(*before)));
            changed.append(inkExtent(element));
        }
    }
    // Repeated ids or a new stacking order: what lies under what has changed everywhere.
    if (drawnIndex.size() != drawn.size() || shownIDs.size() != shown.size())
        return false;
    QList<QUuid> keptInDrawnOrder;
    for (const AnnotationElement& element : drawn) {
        if (shownIDs.contains(element.id))
            keptInDrawnOrder.append(element.id);
        else
            changed.append(inkExtent(element));
    }
    if (keptInDrawnOrder != keptInShownOrder)
        return false;

    QRegion dirty;
    for (const QRectF& extent : changed)
        if (extent.isValid() && std::isfinite(extent.width()) && std::isfinite(extent.height()))
            dirty += extent.toAlignedRect().intersected(rect());
        else
            return false;
    const QRect bounds = dirty.boundingRect();
    // Past half the canvas a whole redraw costs about the same and is simpler.
    if (qint64(bounds.width()) * bounds.height() * 2 > qint64(width()) * height())
        return false;
    if (dirty.isEmpty())
        return true;

    QList<AnnotationElement> touching;
    for (const AnnotationElement& element : shown)
        if (dirty.intersects(inkExtent(element).toAlignedRect()))
            touching.append(element);
    QPainter painter(&inkCache_);
    painter.setClipRegion(dirty);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(bounds, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawInk(painter, touching);
    return true;
}
