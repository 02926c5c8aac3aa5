#pragma once
// The settings window's own title row: the close dot, back and forward over the
// navigation history, a drag area that moves the window, and the centred logo and
// title. Five quick clicks on the title ask whether our panels may enter captures.
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class SettingsNavigator;

class TrafficLightCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TrafficLightCloseButton(QWidget* parent = nullptr);
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override { return {25, 25}; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hovered_ = false;
};

// Moves its window with the pointer from a press on it.
class SettingsWindowDragArea : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindowDragArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class SettingsHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr double titleClickGapSeconds = 1.5;
    static constexpr int titleClicksForPrompt = 5;

    SettingsHeader(SettingsNavigator* navigator, std::function<void()> onClose, QWidget* parent = nullptr);

    // One click on the title; the fifth of a quick run opens the capture-visibility prompt.
    void registerTitleClick();
    // The prompt itself: asks, and flips the stored choice when confirmed.
    void runCaptureVisibilityPrompt();
    void retranslate();

    TrafficLightCloseButton* closeButton() const { return close_; }
    QAbstractButton* backButton() const { return back_; }
    QAbstractButton* forwardButton() const { return forward_; }
    QWidget* titleGroup() const { return titleGroup_; }
    int titleClickCount() const { return titleClickCount_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshHistoryButtons();

    QPointer<SettingsNavigator> navigator_;
    std::function<void()> onClose_;
    TrafficLightCloseButton* close_;
    QAbstractButton* back_;
    QAbstractButton* forward_;
    QWidget* titleGroup_;
    QLabel* title_;
    int titleClickCount_ = 0;
    double lastTitleClick_ = -1e18;
};
