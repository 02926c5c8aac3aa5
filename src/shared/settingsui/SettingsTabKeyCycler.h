#pragma once
// Tab and Shift+Tab step through the settings sections, except while a text input has
// the focus. Only key presses meant for the one watched window, while it is visible,
// are looked at; every other window keeps its Tab.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class SettingsTabKeyCycler final : public QObject {
    Q_OBJECT
public:
    // backwards is true for Shift+Tab.
    SettingsTabKeyCycler(QWidget* window, std::function<void(bool backwards)> onTab);
    ~SettingsTabKeyCycler() override;

    // Idempotent: a second install leaves one watch.
    void install();
    void remove();
    bool isInstalled() const { return installed_; }

    static bool isTextInput(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::function<void(bool)> onTab_;
    bool installed_ = false;
};
