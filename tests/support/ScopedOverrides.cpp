#include "support/ScopedOverrides.h"
