#pragma once
#include <QWidget>

// The application's icon in a square of `side` points; without one (no icon installed),
// the product's symbol drawn in the accent colour at `symbolSize`.
class ProductIcon final : public QWidget {
public:
    ProductIcon(int side, double symbolSize, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double symbolSize_;
};
