#pragma once
// A window's client frame kept in the preferences under a name, as "{{x, y}, {w, h}}"
// in global screen coordinates (origin bottom-left, y up), and the placement rules
// that decide whether a saved frame is still usefully visible.
#include "platform/Screens.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class WindowFrameAutosave {
public:
    // How much of a frame must show on one display for it to count as visible.
    static constexpr double minimumVisibleSide = 120;

    WindowFrameAutosave(QString name, QSizeF minimumSize);
    const QString& name() const { return name_; }

    // The saved frame; none when nothing, a malformed text or a frame smaller than the
    // window's minimum is stored.
    std::optional<QRectF> load() const;
    void save(const QRectF& frame) const;

    static QString format(const QRectF& frame);
    static std::optional<QRectF> parse(const QString& text);
    // True when the frame shows at least 120 x 120 points of some display's visible frame.
    static bool frameIsOnSomeScreen(const QRectF& frame, const QList<ScreenDescription>& screens);

private:
    QString name_;
    QSizeF minimumSize_;
};
