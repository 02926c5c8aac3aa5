#pragma once
// Reads where the vertical scroll bar of the view under a point stands, through the
// accessibility tree of the program that shows it.
#include "platform/AccessibilityTree.h"

#include <QPointF>
#include <memory>
#include <optional>

class PrivacyAccess;
class WindowServer;

class ScrollAccessibilityProbe {
public:
    struct Services {
        AccessibilityTree& tree;
        WindowServer& windows;
        PrivacyAccess& privacy;
        // Our own process, whose windows are never probed.
        qint64 ownPID = 0;
    };

    static constexpr int maxWalk = 24;
    static constexpr double searchTimeout = 0.25;
    static constexpr double readTimeout = 0.15;

    // The probe of the scroll area under the point (global display coordinates); none
    // without accessibility, without another program's window there, or when no scroll
    // area with a vertical scroll bar encloses the element at the point.
    static std::unique_ptr<ScrollAccessibilityProbe> make(const QPointF& point, Services services);

    // The scroll bar's position: 0 at the top, 1 at the bottom; none when it cannot be read.
    std::optional<double> value();

    // (current − minimum) ÷ (maximum − minimum), clamped to 0…1; none when not finite.
    static std::optional<double> position(const AccessibilityTree::ValueRange& range);

private:
    ScrollAccessibilityProbe(AccessibilityTree& tree, AccessibleElementRef scrollBar)
        : tree_(tree), scrollBar_(std::move(scrollBar)) {}

    AccessibilityTree& tree_;
    AccessibleElementRef scrollBar_;
};
