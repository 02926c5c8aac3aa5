#pragma once
// The row of the scroll-capture heads-up bar: status icon, status line over the captured
// length, a divider, then the mode (when automatic scrolling is offered), cancel and
// finish buttons. Follows its model.
#include <QWidget>
#include <functional>
#include <optional>

class BarButton;
class ScrollCaptureBarModel;

class ScrollCaptureBar : public QWidget {
public:
    struct Actions {
        std::function<void()> onFinish;
        std::function<void()> onCancel;
        std::function<void()> onToggleMode;
    };

    static constexpr double itemSpacing = 10;
    static constexpr double buttonSize = 34;
    static constexpr double dividerHeight = 20;

    // `model` outlives the bar.
    ScrollCaptureBar(ScrollCaptureBarModel& model, Actions actions, QWidget* parent = nullptr);

    // The localization key of the status line.
    static QString hintKey(const ScrollCaptureBarModel& model);
    // "1234 pt", or "1234 pt · 13%" while the scroll bar is read.
    static QString measurementText(double capturedPoints, std::optional<double> progress);
    // The symbol of the status icon and whether it warns (orange).
    static QString statusSymbol(const ScrollCaptureBarModel& model);
    static bool isWarning(const ScrollCaptureBarModel& model);
    static QColor warningColor();

    BarButton* modeButton() const { return mode_; }
    BarButton* cancelButton() const { return cancel_; }
    BarButton* finishButton() const { return finish_; }
    QString hintText() const;
    QString measurementLine() const;

private:
    void refresh();

    ScrollCaptureBarModel& model_;
    Actions actions_;
    QWidget* icon_;
    QWidget* hint_;
    QWidget* measurement_;
    BarButton* mode_;
    BarButton* cancel_;
    BarButton* finish_;
};
