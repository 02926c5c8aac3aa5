#pragma once
// Draws values from 0 to 1 as a row of rounded bars that fits the space it is given:
// the values are resampled to as many bars as fit, each bar centred vertically and as
// tall as the square root of its value allows.
#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

class WaveformView : public QWidget {
    Q_OBJECT
public:
    // The colour defaults to the desktop's accent colour.
    explicit WaveformView(QList<float> samples = {}, std::optional<QColor> color = std::nullopt,
                          double barWidth = 2, double spacing = 1, QWidget* parent = nullptr);

    void setSamples(QList<float> samples);
    const QList<float>& samples() const { return samples_; }
    void setColor(std::optional<QColor> color);

    static QList<float> resample(const QList<float>& samples, double width, double barWidth, double spacing);
    // The height of a bar of the value in a view of the height.
    static double barHeight(float value, double viewHeight);
    // The bars' rectangles for a view of the size.
    static QList<QRectF> barRects(const QList<float>& samples, const QSizeF& size, double barWidth,
                                  double spacing);

    QSize sizeHint() const override { return {120, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<float> samples_;
    std::optional<QColor> color_;
    double barWidth_;
    double spacing_;
};
