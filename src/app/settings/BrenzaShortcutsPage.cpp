#include "app/settings/BrenzaShortcutsPage.h"

#include "diagnostics/SiblingApp.h"
#include "shared/hotkeys/HotkeyRecorderGroup.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsHotkeyField.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
using Field = std::optional<GlobalHotkeyBinding> AppSettings::*;

struct RowSpec {
    HotkeyAction action;
    Field field;
    const char* titleKey;
    std::optional<GlobalHotkeyBinding> reset;
};

const QList<RowSpec>& rows() {
    static const QList<RowSpec> table{
        {HotkeyAction::screenshot, &AppSettings::screenshotHotkey, "menu.screenshot",
         GlobalHotkeyBinding::defaultScreenshot},
        {HotkeyAction::delayedScreenshot,
         &AppSettings::delayedScreenshotHotkey,
         "menu.screenshotDelayed",
         {}},
        {HotkeyAction::scrollCapture, &AppSettings::scrollCaptureHotkey, "menu.scrollCapture", {}},
        {HotkeyAction::captureText, &AppSettings::captureTextHotkey, "menu.captureText", {}},
        {HotkeyAction::translateRegion, &AppSettings::translateRegionHotkey, "menu.translateRegion", {}},
        {HotkeyAction::recording, &AppSettings::recordingHotkey, "menu.record",
         GlobalHotkeyBinding::defaultRecording},
        {HotkeyAction::recordingPause, &AppSettings::recordingPauseHotkey, "shortcut.recordingPause", {}},
        {HotkeyAction::audioRecording, &AppSettings::audioRecordingHotkey, "menu.recordAudio", {}},
        {HotkeyAction::audioRecordingPause,
         &AppSettings::audioRecordingPauseHotkey,
         "shortcut.audioRecordingPause",
         {}},
        {HotkeyAction::presentation, &AppSettings::presentationHotkey, "shortcuts.presentation.title", {}},
        {HotkeyAction::presentationAnnotate,
         &AppSettings::presentationAnnotateHotkey,
         "shortcuts.presentationAnnotate.title",
         {}},
    };
    return table;
}

QString rowTitle(const RowSpec& spec, const AppSettings& settings) {
    if (spec.action == HotkeyAction::delayedScreenshot)
        return LCount(QString::fromUtf8(spec.titleKey), settings.screenshotDelaySeconds);
    return L(QString::fromUtf8(spec.titleKey));
}

// A tinted notice: a symbol, a title and a body.
class Banner final : public QWidget {
public:
    Banner(const QString& symbol, QColor tint, const QString& title, const QString& body, QWidget* parent)
        : QWidget(parent), symbol_(symbol), tint_(tint) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(16, 0, 16, 4);
        auto* box = new QWidget(this);
        outer->addWidget(box);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(12 + 22, 12, 12, 12);
        line->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        title_ = new SettingsLabel(title, SettingsLabel::Ink::primary, box);
        title_->setFont(SettingsStyle::system(12, QFont::DemiBold));
        body_ = new SettingsLabel(body, SettingsLabel::Ink::secondary, box);
        body_->setFont(SettingsStyle::caption());
        body_->setWordWrap(true);
        texts->addWidget(title_);
        texts->addWidget(body_);
        line->addLayout(texts, 1);
        box_ = box;
    }
    void setTexts(const QString& title, const QString& body) {
        title_->setText(title);
        body_->setText(body);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = box_->geometry();
        painter.setPen(Qt::NoPen);
        painter.setBrush(UiStyle::withOpacity(tint_, 0.1));
        painter.drawRoundedRect(r, 10, 10);
        SymbolIcons::paint(painter, QRectF(r.left() + 12, r.top() + 12, 16, 16), symbol_, 14, tint_);
    }

private:
    QString symbol_;
    QColor tint_;
    QWidget* box_;
    SettingsLabel* title_;
    SettingsLabel* body_;
};
} // namespace

QList<HotkeyAction> BrenzaShortcutsPage::rowActions() {
    QList<HotkeyAction> actions;
    for (const RowSpec& spec : rows())
        actions.append(spec.action);
    return actions;
}

BrenzaShortcutsPage::BrenzaShortcutsPage(const SettingsPageContext& context, QWidget* parent)
    : SettingsPageScroll(SettingsSection::shortcuts, parent), context_(context),
      recorders_(new HotkeyRecorderGroup(this)) {
    const QString sibling = SiblingApp::displayName();
    sibling_ = new Banner(QStringLiteral("square.on.square.dashed"), QColor(255, 149, 0),
                          L("brenza.shortcuts.sibling.title", sibling),
                          L("brenza.shortcuts.sibling.body", sibling), nullptr);
    conflict_ =
        new Banner(QStringLiteral("exclamationmark.triangle.fill"), QColor(255, 59, 48),
                   L("brenza.shortcuts.conflict.title"), L("brenza.shortcuts.conflict.body"), nullptr);
    addGroup(sibling_);
    addGroup(conflict_);
    group_ = new SettingsGroup(L("shortcuts.section.global"), {}, SettingsAnchor::shortcutsGlobal);
    const AppSettings settings = context_.binding->value();
    bool first = true;
    for (const RowSpec& spec : rows()) {
        if (!first)
            group_->addRow(new SettingsRowDivider);
        first = false;
        SettingsBinding* binding = context_.binding;
        const Field member = spec.field;
        auto* field = new SettingsHotkeyField(
            rowTitle(spec, settings), toRawValue(spec.action), recorders_,
            [binding, member] { return binding->value().*member; },
            [binding, member](const std::optional<GlobalHotkeyBinding>& value) {
                binding->edit([member, value](AppSettings& s) { s.*member = value; });
            },
            spec.reset);
        SettingsShortcutRowHighlight::apply(field, toRawValue(spec.action));
        group_->addRow(field);
        fields_.insert(spec.action, field);
    }
    addGroup(group_);
    connect(context_.binding, &SettingsBinding::changed, this, &BrenzaShortcutsPage::refresh);
    if (context_.facts)
        connect(context_.facts, &SettingsPageFacts::changed, this, &BrenzaShortcutsPage::refresh);
    refresh();
}

void BrenzaShortcutsPage::refresh() {
    // A refused shortcut must not read as set: the notices and the rows follow the
    // registration's latest result.
    const QSet<HotkeyAction> conflicts = context_.conflicts();
    sibling_->setVisible(context_.siblingIsRunning());
    conflict_->setVisible(!conflicts.isEmpty());
    const AppSettings settings = context_.binding->value();
    for (const RowSpec& spec : rows()) {
        SettingsHotkeyField* field = fields_.value(spec.action);
        field->setTaken(conflicts.contains(spec.action));
        field->setTitle(rowTitle(spec, settings));
        field->refresh();
    }
}
