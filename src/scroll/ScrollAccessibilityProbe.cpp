#include "scroll/ScrollAccessibilityProbe.h"

#include "platform/PrivacyAccess.h"
#include "screen/ElementDetector.h"
#include "scroll/ScrollTargetResolver.h"

#include <algorithm>
#include <cmath>

namespace {

// AT-SPI's role names.
const QString scrollPaneRole = QStringLiteral("scroll pane");
const QString scrollBarRole = QStringLiteral("scroll bar");

bool isVerticalBar(AccessibilityTree& tree, const AccessibleElementRef& element) {
    if (tree.role(element) != scrollBarRole)
        return false;
    if (tree.hasState(element, AccessibilityTree::State::vertical))
        return true;
    if (tree.hasState(element, AccessibilityTree::State::horizontal))
        return false;
    // Qt's scroll bars name no orientation over AT-SPI: a bar taller than wide stands upright.
    const std::optional<QSizeF> size = tree.size(element);
    return size && size->height() > size->width();
}

// A vertical scroll bar among the element's children, or their children.
std::optional<AccessibleElementRef> verticalBarWithin(AccessibilityTree& tree,
                                                      const AccessibleElementRef& element, int levels) {
    const QList<AccessibleElementRef> children = tree.children(element);
    for (const AccessibleElementRef& child : children)
        if (isVerticalBar(tree, child))
            return child;
    if (levels > 1)
        for (const AccessibleElementRef& child : children)
            if (auto bar = verticalBarWithin(tree, child, levels - 1))
                return bar;
    return std::nullopt;
}

} // namespace

std::unique_ptr<ScrollAccessibilityProbe> ScrollAccessibilityProbe::make(const QPointF& point,
                                                                         Services services) {
    if (!services.privacy.isAccessibilityEnabled() || !services.tree.isReachable())
        return nullptr;
    const std::optional<qint64> pid =
        ScrollTargetResolver::ownerPIDAtPoint(services.windows, point, services.ownPID);
    if (!pid)
        return nullptr;
    AccessibilityTree& tree = services.tree;
    ElementDetector::enableAccessibility(tree, *pid);
    tree.setCallTimeout(searchTimeout);
    int error = 0;
    std::optional<AccessibleElementRef> element = tree.elementAt(*pid, point, &error);
    if (!element || !*element)
        return nullptr;
    // Up from the element to a scroll pane, or (as Qt's scroll areas show) to an element
    // with a vertical scroll bar at most two levels below it.
    for (int walked = 0; walked < maxWalk; ++walked) {
        if (tree.role(*element) == scrollPaneRole) {
            auto bar = verticalBarWithin(tree, *element, 2);
            if (!bar)
                return nullptr;
            return std::unique_ptr<ScrollAccessibilityProbe>(new ScrollAccessibilityProbe(tree, *bar));
        }
        if (auto bar = verticalBarWithin(tree, *element, 2))
            return std::unique_ptr<ScrollAccessibilityProbe>(new ScrollAccessibilityProbe(tree, *bar));
        if (walked + 1 == maxWalk)
            break;
        element = tree.parent(*element);
        if (!element || !*element)
            return nullptr;
    }
    return nullptr;
}

std::optional<double> ScrollAccessibilityProbe::position(const AccessibilityTree::ValueRange& range) {
    const double value = (range.current - range.minimum) / (range.maximum - range.minimum);
    if (!std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, 0.0, 1.0);
}

std::optional<double> ScrollAccessibilityProbe::value() {
    tree_.setCallTimeout(readTimeout);
    const std::optional<AccessibilityTree::ValueRange> range = tree_.valueRange(scrollBar_);
    if (!range)
        return std::nullopt;
    return position(*range);
}
