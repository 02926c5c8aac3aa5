#include "shared/settingsui/WindowFrameAutosave.h"

#include "platform/PreferencesStore.h"

#include <QRegularExpression>
#include <cmath>

WindowFrameAutosave::WindowFrameAutosave(QString name, QSizeF minimumSize)
    : name_(std::move(name)), minimumSize_(minimumSize) {}

std::optional<QRectF> WindowFrameAutosave::load() const {
    const auto text = Platform::preferencesStore().stringForKey(name_);
    if (!text)
        return std::nullopt;
    const auto frame = parse(*text);
    if (!frame || frame->width() < minimumSize_.width() || frame->height() < minimumSize_.height())
        return std::nullopt;
    return frame;
}

void WindowFrameAutosave::save(const QRectF& frame) const {
    // Every show and move reports the frame; only a new one is written to disk.
    PreferencesStore& defaults = Platform::preferencesStore();
    const QString text = format(frame);
    if (defaults.stringForKey(name_) != text)
        defaults.setString(name_, text);
}

QString WindowFrameAutosave::format(const QRectF& frame) {
    const auto n = [](double value) { return QString::number(value, 'g', 12); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(n(frame.x()), n(frame.y()), n(frame.width()), n(frame.height()));
}

std::optional<QRectF> WindowFrameAutosave::parse(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRectF(values[0], values[1], values[2], values[3]);
}

bool WindowFrameAutosave::frameIsOnSomeScreen(const QRectF& frame, const QList<ScreenDescription>& screens) {
    for (const ScreenDescription& screen : screens) {
        const QRectF overlap = frame.intersected(screen.visibleFrame);
        if (overlap.width() >= minimumVisibleSide && overlap.height() >= minimumVisibleSide)
            return true;
    }
    return false;
}
