#pragma once
// The program's toast as a person sees it: a small window of the program's, low in the
// middle of the screen, read with tesseract once it has faded in.
#include "support/DesktopSession.h"
#include "support/ScreenText.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <optional>

inline std::optional<QRect> programToastWindow(const DesktopSession& session) {
    const QRect screen = session.screenRect();
    for (const QRect& rect : session.programOverrideRedirectWindows())
        if (rect.height() < 120 && rect.width() < screen.width() &&
            qAbs(rect.center().x() - screen.center().x()) < 20 && rect.top() > screen.height() * 3 / 4)
            return rect;
    return std::nullopt;
}

// The toast's text once one has been up for a moment (the first sight of its window may
// come before its first paint); empty when none shows within the time. `picture` gets the
// toast as read.
inline QString readProgramToast(const DesktopSession& session, int timeoutMilliseconds,
                                QImage* picture = nullptr) {
    QElapsedTimer shown;
    QImage grabbed;
    const bool settled = QTest::qWaitFor(
        [&] {
            const std::optional<QRect> rect = programToastWindow(session);
            if (!rect) {
                shown.invalidate();
                return false;
            }
            if (!shown.isValid())
                shown.start();
            grabbed = session.grabScreen(*rect);
            return shown.elapsed() >= 400;
        },
        timeoutMilliseconds);
    if (!settled)
        return {};
    if (picture)
        *picture = grabbed;
    QStringList read;
    for (const auto& line : textLines(grabbed))
        read << line.first;
    return read.join(QLatin1Char(' '));
}
