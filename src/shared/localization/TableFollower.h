#pragma once
// Windows made once and kept re-set their texts when the interface language changes.
#include <QMetaObject>
#include <functional>

class LocalizationManager;
class QObject;

namespace TableFollower {
// Calls `retranslate` each time `localization` takes another string table into use, for
// as long as `context` lives. An apply that keeps the table (every saved settings change
// applies the language) calls nothing. No manager: nothing to follow.
QMetaObject::Connection follow(LocalizationManager* localization, QObject* context,
                               std::function<void()> retranslate);
} // namespace TableFollower
