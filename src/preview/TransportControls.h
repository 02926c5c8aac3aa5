#pragma once
// The small controls of the transport bar: a plain symbol button and a mini slider.
#include <QAbstractButton>
#include <QWidget>

// A symbol in a square whose whole rectangle takes the click; no bezel.
class TransportButton : public QAbstractButton {
    Q_OBJECT
public:
    TransportButton(QString symbol, double side, double fontSize, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double side_;
    double fontSize_;
};

// A thin slider over 0...1 that reports the start and end of each drag.
class TransportSlider : public QWidget {
    Q_OBJECT
public:
    explicit TransportSlider(double width, QWidget* parent = nullptr);

    double value() const { return value_; }
    // Shows a value without reporting it.
    void setValue(double value);
    bool isEditing() const { return editing_; }
    QSize sizeHint() const override;

signals:
    void editingChanged(bool editing);
    // A value chosen by the user.
    void valueEdited(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double valueAt(double x) const;
    void edit(double x);

    double width_;
    double value_ = 0;
    bool editing_ = false;
};
