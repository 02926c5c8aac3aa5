#pragma once
// The board drawn behind live ink (none, dim, whiteboard, blackboard). The choice is
// declared with the other stored feature choices, so that the presentation preferences
// below this module can keep it; the live overlay draws it.
#include "shared/settings/FeatureChoices.h"
