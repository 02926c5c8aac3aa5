#include "capture/screenshot/CaptureComposition.h"

#include <QPainter>
#include <algorithm>

bool CaptureComposition::contains(std::optional<quint32> windowID) const {
    if (!windowID)
        return false;
    return std::any_of(layers_.begin(), layers_.end(),
                       [&](const Layer& layer) { return layer.id == windowID; });
}

bool CaptureComposition::insert(Layer layer) {
    if (layer.id && contains(layer.id))
        return false;
    layers_.append(std::move(layer));
    std::stable_sort(layers_.begin(), layers_.end(),
                     [](const Layer& a, const Layer& b) { return a.z > b.z; });
    return true;
}

bool CaptureComposition::remove(quint32 windowID) {
    if (layers_.size() < 2 || !contains(windowID))
        return false;
    layers_.removeIf([&](const Layer& layer) { return layer.id == windowID; });
    return true;
}

std::optional<QRectF> CaptureComposition::unionRect() const {
    QList<QRectF> frames;
    frames.reserve(layers_.size());
    for (const Layer& layer : layers_)
        frames.append(layer.frame);
    return WindowComposite::unionOf(frames);
}

QList<WindowComposite::Layer> CaptureComposition::renderLayers() const {
    QList<WindowComposite::Layer> result;
    result.reserve(layers_.size());
    for (const Layer& layer : layers_)
        result.append({layer.image, layer.frame});
    return result;
}

QList<CaptureComposition::Layer> CaptureComposition::windowLayers() const {
    QList<Layer> result;
    for (const Layer& layer : layers_)
        if (layer.id)
            result.append(layer);
    return result;
}

bool CaptureComposition::hasRemovableWindows() const {
    return layers_.size() >= 2 && std::any_of(layers_.begin(), layers_.end(),
                                              [](const Layer& layer) { return layer.id.has_value(); });
}

std::optional<quint32> CaptureComposition::removeBadgeHit(const QPointF& point, const QSizeF& viewSize,
                                                          const std::optional<QRectF>& keepClear) const {
    if (!hasRemovableWindows())
        return std::nullopt;
    for (const Layer& layer : layers_)
        if (layer.id && WindowComposite::removeBadgeContains(
                            WindowComposite::removeBadgeCentre(layer.frame, viewSize, keepClear), point))
            return layer.id;
    return std::nullopt;
}

void CaptureComposition::drawOutlines(QPainter& painter, const QSizeF& viewSize,
                                      const std::optional<QRectF>& keepClear) const {
    if (!hasRemovableWindows())
        return;
    const double height = viewSize.height();
    for (const Layer& layer : layers_) {
        if (!layer.id)
            continue;
        const QRectF& f = layer.frame;
        WindowComposite::drawOutline(painter, QRectF(f.left(), height - f.bottom(), f.width(), f.height()));
        const QPointF centre = WindowComposite::removeBadgeCentre(f, viewSize, keepClear);
        WindowComposite::drawRemoveBadge(painter, QPointF(centre.x(), height - centre.y()));
    }
}
