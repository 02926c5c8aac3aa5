#pragma once
// The board drawn behind live ink (none, dim, whiteboard, blackboard). The choice is
// declared with the other stored feature choices, so that the presentation preferences
// below this module can keep it; the live overlay draws it and cycles through it.
#include "shared/settings/FeatureChoices.h"

#include <QString>

class QColor;

// Its title key and title are declared with the choice (titleKey, title).
namespace LiveAnnotationBackdrops {

// Symbol name of the board (SymbolIcons).
QString symbol(LiveAnnotationBackdrop backdrop);
// How much the board covers what lies behind it, 0 to 1.
double opacity(LiveAnnotationBackdrop backdrop);
// Whether the board hides the screen completely.
bool isOpaque(LiveAnnotationBackdrop backdrop);
// The board the cycle command moves to: none, whiteboard, blackboard, none; dim is outside
// the cycle and moves to the whiteboard.
LiveAnnotationBackdrop nextInCycle(LiveAnnotationBackdrop backdrop);
// The colour the board paints (transparent for none).
QColor fillColor(LiveAnnotationBackdrop backdrop);

} // namespace LiveAnnotationBackdrops
