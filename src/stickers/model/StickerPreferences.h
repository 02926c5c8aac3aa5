#pragma once
#include <QString>

class PreferencesStore;

// The starting look of new stickers, as the pin settings keep it.
namespace StickerPreferences {

inline const QString defaultOpacityPercentKey = QStringLiteral("pin.defaultOpacityPercent");
inline const QString showsShadowKey = QStringLiteral("pin.showsShadow");
constexpr int minimumOpacityPercent = 20;
constexpr int maximumOpacityPercent = 100;

// The stored whole percentage limited to 20...100; 100 when none is stored.
int defaultOpacityPercent(const PreferencesStore& defaults);
// The same as a fraction, 0.2...1.
double defaultOpacity(const PreferencesStore& defaults);
// Stores the percentage limited to 20...100, as an integer.
void setDefaultOpacityPercent(PreferencesStore& defaults, int percent);
// The stored switch; on when none is stored.
bool showsShadow(const PreferencesStore& defaults);
void setShowsShadow(PreferencesStore& defaults, bool on);

} // namespace StickerPreferences
