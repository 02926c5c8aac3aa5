#pragma once
// The card's multi-line plain-text field: Return and keypad Enter submit (Shift breaks
// the line), a placeholder while empty, a fixed bottom inset, the height the text needs
// reported after layout, and a right gutter for the scroller only while the text overflows.
#include <QPlainTextEdit>
#include <QRectF>
#include <functional>

class QScrollBar;

class CardTextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    // Text container inset: horizontal, vertical.
    static constexpr int insetX = 4;
    static constexpr int insetY = 6;
    static constexpr int minimumReportWidth = 60;

    struct Config {
        QString text;
        double fontSize = 13;
        QString placeholder;
        double bottomInset = 0;
        bool takesFocus = false;
    };

    explicit CardTextEditor(const Config& config, QWidget* parent = nullptr);

    // Brings the field up to date; the text is replaced only when it differs, so the
    // selection survives an unchanged text.
    void apply(const Config& config);
    const QString& placeholder() const { return placeholder_; }
    double rightInset() const { return gutter_; }
    double bottomInset() const { return bottomInset_; }
    // The height the text needs (an empty field's placeholder, wrapped): used height plus
    // twice the vertical inset, whole points.
    double neededHeight() const;
    double lastReported() const { return lastReported_; }

    std::function<void(const QString&)> onChange;
    std::function<void()> onSubmit;
    std::function<void(double)> onHeightChange;

    // Re-evaluates the gutter and reports the height; called after every update.
    void applyScrollerGutter();
    void report();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyMargins();
    double textHeight() const;
    // Where the placeholder wraps, in the viewport.
    QRectF placeholderRect() const;

    QString placeholder_;
    double bottomInset_ = 0;
    double gutter_ = 0;
    double lastReported_ = -1;
    QScrollBar* gutterBar_ = nullptr;
};
