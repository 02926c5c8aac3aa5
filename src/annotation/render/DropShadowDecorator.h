#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>

// A soft, layered drop shadow round a finished screenshot, on transparent margins,
// and the test whether an image already carries one.
namespace DropShadowDecorator {

struct Layer {
    double blurRadius = 0; // points
    double offsetY = 0;    // points, positive falls downward
    double opacity = 0;
    friend bool operator==(const Layer&, const Layer&) = default;
};

struct Insets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

struct Style {
    QList<Layer> layers;
    // Margins, in points, wide enough for every layer's shadow.
    Insets insets() const;
    static Style screenshot();
    friend bool operator==(const Style&, const Style&) = default;
};

// Null when the image is empty or the canvas cannot be made. Scales below 1 count as 1.
QImage decorate(const QImage& image, double scale, const Style& style = Style::screenshot());
// Empty when the data holds no image or any step fails.
QByteArray decoratePNG(const QByteArray& data, double scale, const Style& style = Style::screenshot());
bool looksDecorated(const QImage& image);

} // namespace DropShadowDecorator
