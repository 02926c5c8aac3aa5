#pragma once
// A settings row holding one global shortcut's recorder. While its action could not be
// registered the row says the keys are taken. While it records, its window grabs the
// keyboard, so keys that we, the window manager or other programs hold reach it.
#include "shared/hotkeys/GlobalHotkeyBinding.h"

#include <QWidget>
#include <functional>
#include <optional>

class HotkeyPillRecorder;
class HotkeyRecorderGroup;
class SettingsRow;

class SettingsHotkeyField : public QWidget {
    Q_OBJECT
public:
    using Getter = std::function<std::optional<GlobalHotkeyBinding>()>;
    using Setter = std::function<void(const std::optional<GlobalHotkeyBinding>&)>;

    SettingsHotkeyField(const QString& title, const QString& id, HotkeyRecorderGroup* group, Getter get,
                        Setter set, std::optional<GlobalHotkeyBinding> defaultBinding,
                        QWidget* parent = nullptr);
    ~SettingsHotkeyField() override;

    void setTitle(const QString& title);
    void setTaken(bool taken);
    bool isTaken() const { return taken_; }
    // The binding again from the getter.
    void refresh();
    HotkeyPillRecorder* recorder() const { return recorder_; }
    SettingsRow* row() const { return row_; }
    bool grabsKeyboard() const { return grabbing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followRecording();
    void setGrab(bool grab);

    QString title_;
    Getter get_;
    Setter set_;
    HotkeyPillRecorder* recorder_;
    SettingsRow* row_;
    bool taken_ = false;
    bool grabbing_ = false;
};
