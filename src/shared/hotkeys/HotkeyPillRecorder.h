#pragma once
#include "shared/hotkeys/GlobalHotkeyBinding.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class HotkeyCaptureMonitor;
class HotkeyRecorderGroup;
class QLabel;
class QPushButton;
class QToolButton;

// The capsule with which the user sets, clears or resets one global shortcut:
// a click starts recording, the next key with command, option or control becomes
// the shortcut, Escape cancels.
class HotkeyPillRecorder : public QWidget {
    Q_OBJECT
public:
    enum class TrailingControl { none, clear, reset };

    HotkeyPillRecorder(std::optional<GlobalHotkeyBinding> binding, QString id,
                       HotkeyRecorderGroup* activeRecorder, std::optional<GlobalHotkeyBinding> defaultBinding,
                       QWidget* parent = nullptr);
    ~HotkeyPillRecorder() override;

    const std::optional<GlobalHotkeyBinding>& binding() const { return binding_; }
    void setBinding(const std::optional<GlobalHotkeyBinding>& binding);
    const QString& id() const { return id_; }
    bool isRecording() const;
    const std::optional<QString>& preview() const { return preview_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    QString pillText() const;
    TrailingControl trailingControl() const;

    // The pill's click: starts recording, or stops it when this pill records.
    void toggle();
    void clear();
    void reset();

    QPushButton* pillButton() const { return pill_; }
    QToolButton* trailingButton() const { return trailing_; }
    QLabel* errorLabel() const { return error_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    // Written by the recorder, the clear and the reset buttons.
    void bindingChanged(const std::optional<GlobalHotkeyBinding>& binding);

private:
    void setRecording(bool recording);
    void setPreview(const std::optional<QString>& preview);
    void setErrorMessage(const std::optional<QString>& message);
    void refresh();
    void placeTrailingButton();

    std::optional<GlobalHotkeyBinding> binding_;
    QString id_;
    QPointer<HotkeyRecorderGroup> activeRecorder_;
    std::optional<GlobalHotkeyBinding> defaultBinding_;
    std::optional<QString> preview_;
    std::optional<QString> errorMessage_;
    QPushButton* pill_;
    QToolButton* trailing_;
    QLabel* error_;
    std::unique_ptr<HotkeyCaptureMonitor> monitor_;
};
