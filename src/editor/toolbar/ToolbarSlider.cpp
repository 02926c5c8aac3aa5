#include "editor/toolbar/ToolbarSlider.h"

#include "editor/toolbar/ToolbarTexts.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <cmath>

namespace {

// Set while a press on a knob is handled: Qt asks for the hint without naming the slider.
bool pressOnKnob = false;

// A press anywhere on the track moves the knob there at once (rather than paging).
class JumpStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // A press on the knob itself drags it from where it is, so it changes nothing.
        if (hint == SH_Slider_AbsoluteSetButtons)
            return pressOnKnob ? Qt::NoButton : Qt::LeftButton;
        // Qt drags a knob pressed on its own only on the paging path; off the knob there is no paging.
        if (hint == SH_Slider_PageSetButtons)
            return pressOnKnob ? Qt::LeftButton : Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Opens the gesture before the press moves the knob and closes it after the release.
class GestureSlider final : public QSlider {
public:
    GestureSlider(std::function<void()> onPress, std::function<void()> onRelease, QWidget* parent)
        : QSlider(Qt::Horizontal, parent), onPress_(std::move(onPress)), onRelease_(std::move(onRelease)) {
        static JumpStyle* style = new JumpStyle();
        setStyle(style);
        setFocusPolicy(Qt::NoFocus);
    }

    QPoint knobCenter() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            onPress_();
        QStyleOptionSlider option;
        initStyleOption(&option);
        const auto control =
            style()->hitTestComplexControl(QStyle::CC_Slider, &option, event->position().toPoint(), this);
        pressOnKnob = control == QStyle::SC_SliderHandle;
        QSlider::mousePressEvent(event);
        pressOnKnob = false;
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QSlider::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            onRelease_();
    }
    // The wheel would change the value outside any gesture; the canvas has its own.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    std::function<void()> onPress_;
    std::function<void()> onRelease_;
};

class ReadoutLabel final : public QLabel {
public:
    ReadoutLabel(std::function<void()> onDoubleClick, QWidget* parent)
        : QLabel(parent), onDoubleClick_(std::move(onDoubleClick)) {}

protected:
    // Single clicks do nothing but still belong to the read-out.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            onDoubleClick_();
        event->accept();
    }

private:
    std::function<void()> onDoubleClick_;
};

} // namespace

ToolbarSlider::ToolbarSlider(AnnotationEditorController& controller, Look look, QWidget* parent)
    : QWidget(parent), controller_(controller), look_(std::move(look)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    if (look_.icon) {
        icon_ = new QLabel(this);
        icon_->setFixedSize(14, 14);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        row->addSpacing(1); // icon to slider is 6 points, slider to read-out 5
        setIcon(*look_.icon);
    }
    slider_ = new GestureSlider([this] { beginInteraction(); }, [this] { endInteraction(); }, this);
    slider_->setRange(0, steps);
    slider_->setFixedWidth(static_cast<int>(look_.sliderWidth));
    row->addWidget(slider_, 0, Qt::AlignVCenter);
    readout_ = new ReadoutLabel([this] { resetToDefault(); }, this);
    readout_->setFixedWidth(static_cast<int>(look_.readoutWidth));
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Helvetica-metric digits are all one width, so the read-out does not jitter.
    QFont font = UiStyle::systemFont(10, QFont::Medium);
    readout_->setFont(font);
    QPalette palette = readout_->palette();
    palette.setColor(QPalette::WindowText, UiStyle::secondaryLabelColor(this));
    readout_->setPalette(palette);
    row->addWidget(readout_, 0, Qt::AlignVCenter);
    if (look_.tooltip)
        barTooltip(this, *look_.tooltip);

    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (showing_ || !binding_.write)
            return;
        // A copy: the write republishes the editor, which sets a new binding.
        const auto write = binding_.write;
        write(valueAt(position, binding_.range));
    });
}

void ToolbarSlider::setIcon(const QString& symbol) {
    if (!icon_ || symbol == iconSymbol_)
        return;
    iconSymbol_ = symbol;
    icon_->setPixmap(
        SymbolIcons::pixmap(symbol, 14, UiStyle::secondaryLabelColor(this), devicePixelRatioF()));
}

void ToolbarSlider::setBinding(Binding binding) {
    binding_ = std::move(binding);
    showValue();
}

QPoint ToolbarSlider::knobCenter() const {
    return static_cast<const GestureSlider*>(slider_)->knobCenter();
}

double ToolbarSlider::valueAt(int position, const AnnotationEditorController::Range& range) {
    const double fraction = std::clamp(position, 0, steps) / double(steps);
    return range.lowerBound + (range.upperBound - range.lowerBound) * fraction;
}

int ToolbarSlider::positionOf(double value, const AnnotationEditorController::Range& range) {
    const double span = range.upperBound - range.lowerBound;
    if (!std::isfinite(value) || !(span > 0))
        return 0;
    const double fraction = std::clamp((value - range.lowerBound) / span, 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * steps));
}

void ToolbarSlider::showValue() {
    if (!binding_.read)
        return;
    const double value = binding_.read();
    // The knob under the pointer stays where the pointer put it.
    if (!slider_->isSliderDown()) {
        showing_ = true;
        slider_->setValue(positionOf(value, binding_.range));
        showing_ = false;
    }
    const QString text = look_.readout == Readout::whole ? ToolbarTexts::cutReadout(value)
                                                         : ToolbarTexts::percentReadout(value);
    if (readout_->text() != text)
        readout_->setText(text);
}

void ToolbarSlider::beginInteraction() {
    if (interacting_)
        return;
    interacting_ = true;
    controller_.session().beginStyleGesture();
}

void ToolbarSlider::endInteraction() {
    if (!interacting_)
        return;
    interacting_ = false;
    controller_.session().endStyleGesture();
}

void ToolbarSlider::resetToDefault() {
    if (!binding_.write)
        return;
    const auto write = binding_.write;
    const double value = binding_.defaultValue;
    controller_.session().beginStyleGesture();
    write(value);
    controller_.session().endStyleGesture();
}
