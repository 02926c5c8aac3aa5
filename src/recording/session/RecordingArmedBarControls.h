#pragma once
// The small controls that exist only on the armed recording bar: the red record button,
// an icon toggle, an icon-and-value menu and the format segments. Each draws its own hover
// highlight and shows its caption in the shared toolbar tooltip while hovered. Values are
// reached through a getter and a setter (the bar binds them to its model) and read anew
// at every paint.
#include "shared/ui/AccessibleButton.h"
#include "shared/ui/BarMenuButton.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class HoverSensor;

// A control whose only state is whether the pointer is over it.
class ArmedBarHoverControl : public QWidget {
public:
    bool isHovering() const { return hovering_; }

protected:
    explicit ArmedBarHoverControl(QWidget* parent);
    // Called when the pointer enters or leaves, after the flag changed.
    virtual void hoverChanged() {}

private:
    bool hovering_ = false;
};

// White record symbol and "Record" on a red rounded plate; a click closes the tooltip first.
class StartRecordingButton final : public ArmedBarHoverControl, public AccessibleButton {
public:
    static constexpr double cornerRadius = 6;
    static constexpr double insetX = 12;
    static constexpr double spacing = 5;
    static constexpr double hoverOpacity = 0.85;

    StartRecordingButton(double height, std::function<void()> action, QWidget* parent = nullptr);

    QString title() const { return title_; }
    // The plate's colour: red, a little lighter while hovered.
    static QColor fill(bool hovering);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverChanged() override { update(); }

private:
    double height_;
    std::function<void()> action_;
    QString title_;
    bool pressed_ = false;
};

// A 24-point square symbol that switches a flag: accent while on, secondary while off.
class CompactToggle final : public ArmedBarHoverControl, public AccessibleButton {
public:
    static constexpr double side = 24;
    static constexpr double cornerRadius = 5;
    static constexpr double hoverFillOpacity = 0.12;

    struct Options {
        QString symbol;
        // Shown while on; none keeps `symbol`.
        std::optional<QString> activeSymbol;
        QString caption;
        std::function<bool()> isOn;
        std::function<void(bool)> setOn;
    };

    explicit CompactToggle(Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    bool isOn() const { return options_.isOn && options_.isOn(); }
    QString shownSymbol() const;
    QColor glyphColor() const;
    QSize sizeHint() const override { return {int(side), int(side)}; }
    std::optional<bool> accessibleChecked() const override { return isOn(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverChanged() override { update(); }

private:
    Options options_;
    bool pressed_ = false;
};

// A symbol and the current value's label; a click pulls down a menu of the offered
// values, the current one checked. The highlight covers a 5-point margin round the
// 24-point label.
class IconValuePicker final : public ArmedBarHoverControl, public AccessibleButton {
public:
    static constexpr double labelHeight = 24;
    static constexpr double labelInsetX = 6;
    static constexpr double spacing = 3;
    static constexpr double margin = 5;
    static constexpr double cornerRadius = 5;
    static constexpr double hoverFillOpacity = 0.12;

    struct Options {
        QString symbol;
        QString caption;
        std::function<int()> selection;
        std::function<void(int)> select;
        QList<int> values;
        std::function<QString(int)> label;
    };
    using Presenter = std::function<void(QMenu& menu, const QPoint& qtTopLeft)>;

    explicit IconValuePicker(Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    // The label of the current value, whether or not it is offered.
    QString currentLabel() const;
    // One item per offered value, in order; only the current value's item is checked.
    QList<BarMenuEntry> menuEntries() const;
    // Pops the menu up under the picker (what a click does).
    void presentMenu();
    // How the menu is shown; by default modally at the point.
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverChanged() override { update(); }

private:
    Options options_;
    Presenter presenter_;
    bool pressed_ = false;
};

// Text segments side by side, one selected; choosing one reports its index. Screen readers
// see a panel under the widget's accessible name holding one radio button a segment, the
// selected one checked.
class ArmedBarSegments final : public QWidget {
public:
    static constexpr double height = 24;
    static constexpr double cornerRadius = 6;

    ArmedBarSegments(QStringList titles, double width, std::function<int()> selected,
                     std::function<void(int)> choose, QWidget* parent = nullptr);

    const QStringList& titles() const { return titles_; }
    // -1 when none is selected.
    int selectedIndex() const { return selected_ ? selected_() : -1; }
    QRectF segmentRect(int index) const;
    // What a click on the segment does.
    void choose(int index);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList titles_;
    double width_;
    std::function<int()> selected_;
    std::function<void(int)> choose_;
    int pressed_ = -1;
};
