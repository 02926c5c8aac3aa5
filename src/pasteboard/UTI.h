#pragma once
// The type identifiers live with the clip model; pasteboard code includes them from here.
#include "core/clips/UTI.h"
