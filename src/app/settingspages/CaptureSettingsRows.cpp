#include "app/settingspages/CaptureSettingsRows.h"

#include "app/settingspages/CaptureSaveFolderPicker.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "shared/settingsui/SettingsValueAccess.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>

namespace {
constexpr int maximumLabelWidth = 180;
}

CaptureSaveFolderButton::CaptureSaveFolderButton(CaptureSaveFolderPicker* picker, QWidget* parent)
    : QToolButton(parent), picker_(picker ? picker : new CaptureSaveFolderPicker(this)),
      menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("captureSaveFolderButton"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(
        QIcon::fromTheme(QStringLiteral("folder"), QApplication::style()->standardIcon(QStyle::SP_DirIcon)));
    setMenu(menu_);
    choose_ = menu_->addAction(L(QStringLiteral("capture.saveFolder.choose")));
    reveal_ = menu_->addAction(L(QStringLiteral("capture.saveFolder.reveal")));
    menu_->addSeparator();
    reset_ = menu_->addAction(L(QStringLiteral("capture.saveFolder.reset")));
    connect(choose_, &QAction::triggered, this, [this] { picker_->choose(this); });
    connect(reveal_, &QAction::triggered, this, [this] { picker_->reveal(); });
    connect(reset_, &QAction::triggered, this, [this] { picker_->reset(); });
    // Asked of the store each time the menu opens, as another window may have changed it.
    connect(menu_, &QMenu::aboutToShow, this, [this] { reset_->setEnabled(picker_->canReset()); });
    connect(picker_, &CaptureSaveFolderPicker::folderChanged, this, &CaptureSaveFolderButton::showFolder);
    showFolder();
}

void CaptureSaveFolderButton::showFolder() {
    setText(fontMetrics().elidedText(picker_->label(), Qt::ElideMiddle, maximumLabelWidth));
    setToolTip(picker_->toolTip());
    reset_->setEnabled(picker_->canReset());
    updateGeometry();
}

CaptureSaveFolderRow::CaptureSaveFolderRow(CaptureSaveFolderPicker* picker, QWidget* parent)
    : SettingsRow(L(QStringLiteral("capture.saveFolder")), new CaptureSaveFolderButton(picker),
                  L(QStringLiteral("capture.saveFolder.desc")), false, {}, parent) {}

CaptureCardToggleRow::CaptureCardToggleRow(QWidget* parent)
    : SettingsRow(L(QStringLiteral("card.enabled")), new SettingsSwitch,
                  L(QStringLiteral("card.enabled.desc")), false, {}, parent) {}

SettingsSwitch* CaptureCardToggleRow::toggle() const {
    return static_cast<SettingsSwitch*>(control());
}

SettingsSwitch* fieldSwitch(QObject* owner, SettingsBinding* binding, bool AppSettings::*field) {
    auto* toggle = new SettingsSwitch;
    QObject::connect(toggle, &QAbstractButton::clicked, owner, [binding, field](bool on) {
        binding->edit([field, on](AppSettings& s) { s.*field = on; });
    });
    return toggle;
}

SettingsPopUp* integerPicker(SettingsBinding* binding, qint64 AppSettings::*field,
                             const QList<SettingsChoice>& items) {
    auto* picker = new SettingsPopUp(items);
    picker->bind(SettingsValueAccess::field(
        binding, [field](const AppSettings& s) { return QVariant(s.*field); },
        [field](AppSettings& s, const QVariant& value) { s.*field = value.toLongLong(); }));
    return picker;
}

QWidget* leadingLine(const QList<QWidget*>& controls, int spacing) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* control : controls)
        layout->addWidget(control, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return line;
}
