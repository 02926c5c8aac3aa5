#pragma once
// A control that paints itself and acts as a button. Qt would show such a widget to
// screen readers and test tools as a bare "filler"; a class that inherits this one shows
// as a push button under its accessible name, and one that switches something reports
// whether it can be checked and whether it is. (Qt's AT-SPI bridge has no toggle-button
// role: its own checkable buttons show the same way.)
#include <optional>

class AccessibleButton {
public:
    // Whether the button is on; none for a button that switches nothing.
    virtual std::optional<bool> accessibleChecked() const { return std::nullopt; }

protected:
    AccessibleButton();
    ~AccessibleButton() = default;
};

// A widget that only holds controls (a split button's halves, a menu button's button): a
// class that inherits this one shows as a panel under its accessible name, not as a filler.
class AccessibleGroup {
protected:
    AccessibleGroup();
    ~AccessibleGroup() = default;
};
