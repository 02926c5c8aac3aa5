#pragma once
// Small painted pieces of the translation settings rows: a symbol in one ink, the busy
// indicator that stands in while a check runs, a one-line label that elides in its
// middle, and the capsule badge of the default engine.
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>

// A symbol centred in a fixed frame; the ink is asked at each paint, so the glyph follows
// the palette.
class SettingsSymbolGlyph : public QWidget {
    Q_OBJECT
public:
    using Ink = std::function<QColor(const QWidget*)>;
    SettingsSymbolGlyph(const QString& symbol, double side, Ink ink, QSize frame, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol, Ink ink);
    QSize sizeHint() const override { return frame_; }
    QSize minimumSizeHint() const override { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double side_;
    Ink ink_;
    QSize frame_;
};

// The small spinning arc of a check in progress; it turns only while on screen.
class SettingsSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {14, 14}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
};

// Plain text on one line; what does not fit is elided in the middle.
class MiddleElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit MiddleElidedLabel(QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
};

// Small semibold text in the accent colour on a faint accent capsule.
class AccentCapsuleLabel : public QWidget {
    Q_OBJECT
public:
    explicit AccentCapsuleLabel(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A label whose text ink comes from a function of its parent's palette, asked again
// whenever that palette changes.
class InkedLabel : public QLabel {
    Q_OBJECT
public:
    using Ink = std::function<QColor(const QWidget*)>;
    explicit InkedLabel(Ink ink, QWidget* parent = nullptr);
    void setInk(Ink ink);

protected:
    void changeEvent(QEvent* event) override;

private:
    void reink();
    Ink ink_;
};

// A flat button that shows one symbol in the secondary ink of its parent's palette.
class SymbolToolButton : public QToolButton {
    Q_OBJECT
public:
    SymbolToolButton(const QString& symbol, const QString& tooltip, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    QString symbol_;
};
