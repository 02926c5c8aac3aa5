#pragma once
// For benches that drive the real program on a desktop of their own: a failure says why,
// with the program's last complaints.
#include "support/DesktopSession.h"

#include <QString>
#include <cstdio>

inline void reportDesktopBenchFailure(const char* bench, const QString& why, DesktopSession* session) {
    std::fprintf(stderr, "%s: %s\n", bench, qPrintable(why));
    if (session)
        std::fprintf(stderr, "%s\n", session->programErrors().right(3000).constData());
}
