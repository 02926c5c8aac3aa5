#pragma once
// The tools of drawing on the live screen: each has a one-letter key, a symbol and a title,
// and either makes an element of the annotation model or acts without one (laser, eraser).
// The choice itself is declared with the stored feature choices, so that the presentation
// preferences below this module can keep the last one.
#include "annotation/AnnotationTool.h"
#include "shared/settings/FeatureChoices.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace LiveAnnotationTools {

// The key that picks the tool when pressed without modifiers (lower case).
QChar shortcutKey(LiveAnnotationTool tool);
// The name of the symbol image shown for the tool.
QString symbol(LiveAnnotationTool tool);
// The localization key of the tool's title.
QString titleKey(LiveAnnotationTool tool);
// The annotation-model tool whose shape rules the canvas uses; none for laser and eraser.
std::optional<AnnotationTool> engineTool(LiveAnnotationTool tool);
// The stroke width, in points, while no other has been chosen for the tool.
double defaultLineWidth(LiveAnnotationTool tool);
// Whether the tool adds an element to the ink.
bool createsElement(LiveAnnotationTool tool);

const QList<LiveAnnotationTool>& allCases();
const QList<LiveAnnotationTool>& recordingTools();
const QList<LiveAnnotationTool>& presentationTools();

// The first tool of `tools` whose key is exactly `key` (an upper-case letter never
// matches); none when none does. Callers pass the tools they offer.
std::optional<LiveAnnotationTool> toolForKey(QChar key, const QList<LiveAnnotationTool>& tools);

} // namespace LiveAnnotationTools
