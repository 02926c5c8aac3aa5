#pragma once
// The short floating notice that confirms an action or reports a failure: one line of
// text on a rounded plate near the bottom centre of the pointer's screen. It fades in,
// stays for the time given and fades out. One toast at a time: a new one replaces the
// one on screen at once.
#include "platform/Scheduler.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>

class ScreenshotToast {
public:
    static constexpr double fadeInSeconds = 0.15;
    static constexpr double fadeOutSeconds = 0.3;
    static constexpr double bottomDistance = 120;
    static constexpr double fontSize = 13;
    // The toast window's object name: features show toasts with no registry of our panels at
    // hand, so the registry finds the one on screen by it.
    static inline const QString panelObjectName = QStringLiteral("ScreenshotToastPanel");

    ScreenshotToast() = delete;

    // Shows the message for `duration` seconds, counted from now, fade-in included; returns
    // the toast's window (for the registry of our panels kept out of captures).
    static QWidget* show(const QString& message, double duration);

    // The toast on screen, or none.
    static QWidget* panel() { return panel_.data(); }
    static QString text();

    // The plate's size for a label of the given size.
    static QSizeF plateSize(const QSizeF& labelSize) {
        return {labelSize.width() + 36, labelSize.height() + 24};
    }
    // The lower-left corner of the toast in global screen coordinates, given the visible
    // frame of its screen.
    static QPointF origin(const QSizeF& plate, const QRectF& visibleFrame) {
        return {visibleFrame.center().x() - plate.width() / 2, visibleFrame.y() + bottomDistance};
    }

private:
    static void fadeOut(QPointer<QWidget> panel);

    static inline QPointer<QWidget> panel_;
    static inline ScheduledWork dismissWork_;
};
