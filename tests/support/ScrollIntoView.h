#pragma once
// Brings a control of a scrolling page into `view` (a screen rectangle) with the wheel, as a
// person would, and gives its place. One notch at a time, each waited for, so that the place
// read is where the control stays: with several notches in flight the page can still move
// after a place has been read, and a click then lands beside the control. The wheel turns
// over the middle of the view, away from the column of controls: over a combo box it would
// change the combo's value instead of scrolling the page.
#include "support/AccessibilityProbe.h"
#include "support/XTestInput.h"

#include <QTest>

// The node's place once it lies wholly inside `view`, or where it is after 40 notches;
// empty when it has none.
inline QRect scrollIntoView(XTestInput& input, const AccessibilityProbe& probe,
                            const AccessibilityProbe::Node& node, const QRect& view) {
    QRect area = probe.extents(node);
    for (int notch = 0; notch < 40 && !area.isEmpty() && !view.contains(area); ++notch) {
        input.moveTo(view.center());
        input.wheel(area.top() < view.top() ? 1 : -1);
        input.sync();
        const QRect before = area;
        (void)QTest::qWaitFor([&] { return (area = probe.extents(node)) != before; }, 2000);
    }
    return area;
}
