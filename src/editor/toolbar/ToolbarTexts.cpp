#include "editor/toolbar/ToolbarTexts.h"

#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"

#include <cmath>
#include <limits>

namespace ToolbarTexts {

QString keyHint(quint32 virtualKey, quint32 modifiers) {
    return GlobalHotKey::displayName(virtualKey, modifiers);
}

QString captioned(const QString& text, const std::optional<QString>& hint) {
    if (!hint || hint->isEmpty())
        return text;
    return text + QStringLiteral(" (") + *hint + u')';
}

namespace {
// Outside this the conversion to a whole number is undefined; such values are not shown.
bool representable(double value) {
    return std::isfinite(value) && std::fabs(value) < 9.0e18;
}
} // namespace

std::optional<long long> roundedWhole(std::optional<double> value) {
    if (!value || !representable(*value))
        return std::nullopt;
    return std::llround(*value);
}

QString cutReadout(double value) {
    if (!representable(value))
        return {};
    return QString::number(static_cast<long long>(std::trunc(value)));
}

QString percentReadout(double value) {
    const auto percent = roundedWhole(value * 100);
    return percent ? QString::number(*percent) + u'%' : QString();
}

std::optional<QString> opacityValueText(double opacity) {
    const auto percent = roundedWhole(opacity * 100);
    if (!percent || *percent >= 100)
        return std::nullopt;
    return QString::number(*percent) + u'%';
}

QString ocrStatusText(const AnnotationEditorController::OCRState& state) {
    using Case = AnnotationEditorController::OCRState::Case;
    if (state.state != Case::ready)
        return L(QStringLiteral("annotation.ocr.running"));
    return L(state.hasText ? QStringLiteral("annotation.ocr.hint") : QStringLiteral("annotation.ocr.none"));
}

QString translateStatusText(const AnnotationEditorController::TranslateState& state, int elapsedSeconds) {
    using Case = AnnotationEditorController::TranslateState::Case;
    switch (state.state) {
    case Case::idle:
        return L(QStringLiteral("annotation.translate.idle"));
    case Case::running:
        if (elapsedSeconds <= 1)
            return L(QStringLiteral("annotation.translate.running"));
        return L(QStringLiteral("annotation.translate.running.elapsed"), elapsedSeconds);
    case Case::ready: {
        QString text =
            L(QStringLiteral("annotation.translate.ready"), state.count, state.pairLabel, state.engine);
        if (state.overflow > 0)
            text +=
                QStringLiteral(" · ") + L(QStringLiteral("annotation.translate.overflow"), state.overflow);
        return text;
    }
    case Case::needsLanguagePack: {
        const QString source = state.source ? LanguageDisplayName::of(*state.source) : QStringLiteral("?");
        return L(QStringLiteral("translate.error.packMissing"), source,
                 LanguageDisplayName::of(state.target));
    }
    case Case::needsTarget:
        return L(QStringLiteral("translate.error.targetUndecided"),
                 LanguageDisplayName::of(state.source.value_or(QString())));
    case Case::failed:
        return state.message;
    }
    return {};
}

} // namespace ToolbarTexts
