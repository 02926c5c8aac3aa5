#pragma once
// Controls and rows shared by the screenshot, recording, audio and presentation pages:
// switches and pop-ups over settings fields, a line of controls, the save-folder menu
// button and its row, and the capture-card switch row.
#include "shared/settings/AppSettings.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"

#include <QToolButton>

class CaptureSaveFolderPicker;
class QAction;
class QMenu;
class SettingsBinding;
class SettingsSwitch;

// A switch over a settings field; `owner` scopes its connection.
SettingsSwitch* fieldSwitch(QObject* owner, SettingsBinding* binding, bool AppSettings::*field);
// A pop-up of integer choices over a settings field.
SettingsPopUp* integerPicker(SettingsBinding* binding, qint64 AppSettings::*field,
                             const QList<SettingsChoice>& items);
// The controls in a row kept to the leading edge.
QWidget* leadingLine(const QList<QWidget*>& controls, int spacing);

// A borderless menu button named after the save folder: choose, reveal, and (while a
// folder of the user's is stored) reset.
class CaptureSaveFolderButton : public QToolButton {
    Q_OBJECT
public:
    // Over its own picker on the standard store unless one is given (kept, not owned).
    explicit CaptureSaveFolderButton(CaptureSaveFolderPicker* picker = nullptr, QWidget* parent = nullptr);

    CaptureSaveFolderPicker* picker() const { return picker_; }
    QMenu* folderMenu() const { return menu_; }
    QAction* chooseAction() const { return choose_; }
    QAction* revealAction() const { return reveal_; }
    QAction* resetAction() const { return reset_; }

private:
    void showFolder();

    CaptureSaveFolderPicker* picker_;
    QMenu* menu_;
    QAction* choose_;
    QAction* reveal_;
    QAction* reset_;
};

class CaptureSaveFolderRow : public SettingsRow {
    Q_OBJECT
public:
    explicit CaptureSaveFolderRow(CaptureSaveFolderPicker* picker = nullptr, QWidget* parent = nullptr);
    CaptureSaveFolderButton* button() const { return static_cast<CaptureSaveFolderButton*>(control()); }
};

class CaptureCardToggleRow : public SettingsRow {
    Q_OBJECT
public:
    explicit CaptureCardToggleRow(QWidget* parent = nullptr);
    SettingsSwitch* toggle() const;
};
