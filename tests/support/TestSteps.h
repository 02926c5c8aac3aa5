#pragma once
// A helper's failed check returns only from the helper: STEP stops the test there too,
// STEP_VALUE does so from a helper that returns `value`.
#include <QTest>

#define STEP_VALUE(call, value)                                                                              \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return value;                                                                                    \
    } while (false)

#define STEP(call) STEP_VALUE(call, )
