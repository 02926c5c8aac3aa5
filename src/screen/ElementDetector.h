#pragma once
#include "platform/AccessibilityTree.h"

#include <QList>
#include <QRectF>
#include <functional>

// Finds the accessibility element under a point of another program and its
// enclosing elements, innermost first, each with its frame.
namespace ElementDetector {

struct DetectedElement {
    AccessibleElementRef element;
    // Global display coordinates: points, top-left origin, y downwards.
    QRectF frame;

    bool operator==(const DetectedElement&) const = default;
};

// Messaging timeouts.
inline constexpr double chainTimeoutSeconds = 0.25;
inline constexpr double enableTimeoutSeconds = 2.0;

// Element detection is switched on for the build and the accessibility bus answers.
bool isAvailable(const AccessibilityTree& tree);
std::optional<QRectF> frame(AccessibilityTree& tree, const AccessibleElementRef& element);
QList<DetectedElement> elementChain(AccessibilityTree& tree, const QPointF& point, qint64 pid, int maxDepth);
std::optional<QString> role(AccessibilityTree& tree, const AccessibleElementRef& element);
// The role AT-SPI names a password field by (ATSPI_ROLE_PASSWORD_TEXT).
inline constexpr char passwordRole[] = "password text";
// The first of value, title, description and selected text that is not blank, untrimmed;
// never anything of a password field.
std::optional<QString> text(AccessibilityTree& tree, const AccessibleElementRef& element);
// Switches the program's accessibility on, on the tree's thread; nothing is reported.
void enableAccessibility(AccessibilityTree& tree, qint64 pid);

// Writes "[AX] " and the text to standard error while "TOVRA_AX_DEBUG" is set; the
// text is built only then.
void axLog(const std::function<QString()>& text);
// Points and rectangles as the debug lines write them: (512.0, 300.5).
QString describe(const QPointF& point);
QString describe(const QRectF& rect);
} // namespace ElementDetector
