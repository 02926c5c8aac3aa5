#include "shared/settingsui/SettingsNavigator.h"

#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "shared/settingsui/SettingsDeepLinks.h"

#include <QPointer>

SettingsNavigator::SettingsNavigator(SettingsDeepLinks* deepLinks, QObject* parent)
    : QObject(parent), deepLinks_(deepLinks) {
    connect(this, &SettingsNavigator::currentLocationChanged, this, &SettingsNavigator::recordHistory);
    if (!deepLinks_)
        return;
    deepLinks_->notifications().observe(
        SettingsDeepLinks::openTargetNotification, this, [this](const QVariant& object) {
            if (!rootOnScreen_ || object.metaType() != QMetaType::fromType<SettingsTarget>())
                return;
            deepLinks_->takePendingInitialTarget();
            open(object.value<SettingsTarget>());
        });
}

void SettingsNavigator::provide(QObject* host, SettingsNavigator* navigator) {
    host->setProperty("settingsNavigator", QVariant::fromValue(static_cast<QObject*>(navigator)));
}

SettingsNavigator* SettingsNavigator::of(const QObject* object) {
    for (; object; object = object->parent()) {
        const QVariant value = object->property("settingsNavigator");
        if (value.isValid())
            return qobject_cast<SettingsNavigator*>(value.value<QObject*>());
    }
    return nullptr;
}

void SettingsNavigator::setRootOnScreen(bool onScreen) {
    if (onScreen == rootOnScreen_)
        return;
    rootOnScreen_ = onScreen;
    if (!onScreen)
        return;
    recordHistory();
    if (!deepLinks_)
        return;
    if (auto target = deepLinks_->takePendingInitialTarget())
        open(*target);
}

SettingsNavigator::~SettingsNavigator() {
    flashTask_.cancel();
    shortcutFlashTask_.cancel();
}

void SettingsNavigator::setLocation(SettingsSection section, ClipboardSubTab clipboard,
                                    TranslationSubTab translation) {
    const NavLocation before = currentLocation();
    if (selection_ != section) {
        selection_ = section;
        emit selectionChanged();
    }
    if (clipboardSubTab_ != clipboard) {
        clipboardSubTab_ = clipboard;
        emit clipboardSubTabChanged();
    }
    if (translationSubTab_ != translation) {
        translationSubTab_ = translation;
        emit translationSubTabChanged();
    }
    if (currentLocation() != before)
        emit currentLocationChanged();
}

void SettingsNavigator::open(const SettingsTarget& target) {
    TranslationSubTab translation = translationSubTab_;
    if (target.translationSubTab)
        translation = *target.translationSubTab;
    else if (target.section == SettingsSection::translation)
        translation = TranslationSubTab::settings;
    setLocation(target.section, target.clipboardSubTab.value_or(clipboardSubTab_), translation);
    if (pendingAnchor_ != target.anchor) {
        pendingAnchor_ = target.anchor;
        emit pendingAnchorChanged();
    }
    if (pendingShortcutID_ != target.shortcutID) {
        pendingShortcutID_ = target.shortcutID;
        emit pendingShortcutIDChanged();
    }
}

void SettingsNavigator::setTranslationSubTab(TranslationSubTab tab) {
    setLocation(selection_, clipboardSubTab_, tab);
}

void SettingsNavigator::recordHistory() {
    if (restoringHistory_)
        return;
    const NavLocation location = currentLocation();
    if (historyIndex_ >= 0 && history_.at(historyIndex_) == location)
        return;
    if (historyIndex_ < history_.size() - 1)
        history_.resize(historyIndex_ + 1);
    history_.append(location);
    historyIndex_ = static_cast<int>(history_.size()) - 1;
    updateHistoryFlags();
}

void SettingsNavigator::updateHistoryFlags() {
    const bool back = historyIndex_ > 0;
    const bool forward = historyIndex_ < history_.size() - 1;
    if (back == canGoBack_ && forward == canGoForward_)
        return;
    canGoBack_ = back;
    canGoForward_ = forward;
    emit historyFlagsChanged();
}

void SettingsNavigator::goBack() {
    if (historyIndex_ < 1)
        return;
    --historyIndex_;
    restoreHistoryEntry();
}

void SettingsNavigator::goForward() {
    if (historyIndex_ >= history_.size() - 1)
        return;
    ++historyIndex_;
    restoreHistoryEntry();
}

void SettingsNavigator::restoreHistoryEntry() {
    restoringHistory_ = true;
    const NavLocation entry = history_.at(historyIndex_);
    setLocation(entry.section, entry.clipboard, entry.translation);
    updateHistoryFlags();
    // The root records after the location change it hears of; that record must not
    // count, so the flag stays up until the next turn of the main loop.
    QPointer<SettingsNavigator> self(this);
    Platform::scheduler().schedule(0, [self] {
        if (self)
            self->restoringHistory_ = false;
    });
}

void SettingsNavigator::flash(SettingsAnchor anchor) {
    if (pendingAnchor_) {
        pendingAnchor_.reset();
        emit pendingAnchorChanged();
    }
    if (highlightedAnchor_ != anchor) {
        highlightedAnchor_ = anchor;
        emit highlightedAnchorChanged();
    }
    flashTask_.cancel();
    QPointer<SettingsNavigator> self(this);
    flashTask_ = Platform::scheduler().schedule(flashSeconds, [self] {
        if (self && self->highlightedAnchor_) {
            self->highlightedAnchor_.reset();
            emit self->highlightedAnchorChanged();
        }
    });
}

void SettingsNavigator::flashShortcut(const QString& id) {
    if (pendingShortcutID_) {
        pendingShortcutID_.reset();
        emit pendingShortcutIDChanged();
    }
    if (highlightedShortcutID_ != id) {
        highlightedShortcutID_ = id;
        emit highlightedShortcutIDChanged();
    }
    shortcutFlashTask_.cancel();
    QPointer<SettingsNavigator> self(this);
    shortcutFlashTask_ = Platform::scheduler().schedule(flashSeconds, [self] {
        if (self && self->highlightedShortcutID_) {
            self->highlightedShortcutID_.reset();
            emit self->highlightedShortcutIDChanged();
        }
    });
}
