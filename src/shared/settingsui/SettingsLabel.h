#pragma once
// A label in a derived ink (secondary, warning) that follows its parent's palette, so
// it re-inks when the window switches between light and dark.
#include <QLabel>
#include <functional>

class SettingsLabel : public QLabel {
    Q_OBJECT
public:
    enum class Ink { primary, secondary, tertiary, warning };
    SettingsLabel(const QString& text, Ink ink, QWidget* parent = nullptr);
    void setInk(Ink ink);

protected:
    void changeEvent(QEvent* event) override;

private:
    void reink();
    Ink ink_;
};
