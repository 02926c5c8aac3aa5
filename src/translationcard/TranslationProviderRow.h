#pragma once
// One engine of the translation settings' engine list: its grip, name, default badge,
// a one-line summary of its set-up and readiness, the outcome of its last connection
// test, and its test, edit and remove buttons (the last two for cloud engines only).
// It keeps no state of its own: it shows the list model and acts on it.
#include "core/translation/TranslationProviderConfiguration.h"

#include <QWidget>
#include <functional>

class MiddleElidedLabel;
class AccentCapsuleLabel;
class InkedLabel;
class QLabel;
class QPushButton;
class QToolButton;
class SettingsSpinner;
class SettingsSymbolGlyph;
class TranslationProviderListModel;

class TranslationProviderRow : public QWidget {
    Q_OBJECT
public:
    struct Facts {
        // Whether the keyring holds a key for the account (from memory, without asking it).
        std::function<bool(const QString& account)> hasAPIKey;
        // Whether the on-device engine's programs are installed.
        std::function<bool()> onDeviceEngineInstalled;
    };

    TranslationProviderRow(const TranslationProviderConfiguration& provider, int index, int count,
                           TranslationProviderListModel& model, Facts facts, QWidget* parent = nullptr);

    // The kind, model, host or plan and readiness, joined by " · ".
    static QString summary(const TranslationProviderConfiguration& provider, bool hasStoredKey,
                           bool onDeviceEngineInstalled);

    const TranslationProviderConfiguration& provider() const { return provider_; }
    int index() const { return index_; }
    // The number of engines in the list, which bounds a drag of the grip.
    int count() const { return count_; }
    // The row's place after the list changed order; the default badge follows the head.
    void setIndex(int index, int count);
    // Reads the keyring flag and the engine's presence again.
    void refreshSummary();

    QWidget* grip() const;
    QLabel* nameLabel() const { return name_; }
    AccentCapsuleLabel* defaultBadge() const { return badge_; }
    MiddleElidedLabel* summaryLabel() const { return summary_; }
    SettingsSpinner* testingIndicator() const { return spinner_; }
    SettingsSymbolGlyph* verdictMark() const { return verdictMark_; }
    InkedLabel* verdictLabel() const { return verdictLine_; }
    QPushButton* testButton() const { return test_; }
    // None for the on-device engine.
    QToolButton* editButton() const { return edit_; }
    QToolButton* removeButton() const { return remove_; }

private:
    void showVerdict();
    void editProvider();

    TranslationProviderConfiguration provider_;
    int index_;
    int count_;
    TranslationProviderListModel& model_;
    Facts facts_;
    SettingsSymbolGlyph* grip_;
    QLabel* name_;
    AccentCapsuleLabel* badge_;
    MiddleElidedLabel* summary_;
    SettingsSpinner* spinner_;
    SettingsSymbolGlyph* verdictMark_;
    InkedLabel* verdictLine_;
    QPushButton* test_;
    QToolButton* edit_ = nullptr;
    QToolButton* remove_ = nullptr;
};
