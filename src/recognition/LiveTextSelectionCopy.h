#pragma once
#include <QString>
#include <optional>

class QWidget;

namespace LiveTextSelectionCopy {
// The text selected in the first overlay of the view's tree; none without an
// overlay, a selection or text. The clipboard is not touched.
std::optional<QString> copySelection(QWidget* view);
} // namespace LiveTextSelectionCopy
