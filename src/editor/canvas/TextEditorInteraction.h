#pragma once
#include <QColor>
#include <QFont>
#include <QGraphicsTextItem>
#include <QSizeF>
#include <functional>
#include <optional>

// The text of the canvas's inline field. Qt's text control gives it the caret,
// selection, clipboard, undo and input-method composition; this item adds what a plain
// text item lacks: the element's outline and drop shadow, lines at a fixed pitch whose
// baselines sit at a fixed depth, a placeholder, plain-text-only input, and the keys
// that end editing. It knows nothing of the canvas and works in view points.
class TextEditorInteraction final : public QGraphicsTextItem {
    Q_OBJECT

public:
    struct Shadow {
        // View points with y pointing up, as styles store shadow offsets.
        QSizeF offset;
        double blur = 0;
        friend bool operator==(const Shadow&, const Shadow&) = default;
    };

    explicit TextEditorInteraction(QGraphicsItem* parent = nullptr);

    // Outline and shadow, painted under the text; the owner updates the item after changing them.
    double strokeWidth = 0; // view points; 0 = no outline
    QColor strokeColor = QColor::fromRgbF(1, 1, 1, 0.9f);
    std::optional<Shadow> shadow;
    void effectsChanged();

    // The field's font at a size in view points (fractional sizes are kept).
    void setFieldFont(const QString& family, bool bold, double viewPoints);
    double fontSize() const { return fontSize_; }
    // Ascender − descender + leading of the field's font, in view points.
    double lineHeight() const;
    double ascent() const;
    double widthOfLine(const QString& line) const;

    // Every line `pitch` tall with its baseline `baselineAscent` below the line's top.
    // Left alone while characters are being composed, as re-formatting would end the
    // composition.
    void applyLineMetrics(double pitch, double baselineAscent, Qt::Alignment alignment);
    std::optional<double> baselineAscent() const { return baselineAscent_; }
    // How far the document must move down so that the baselines land where they should.
    double baselineShift() const;

    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return placeholder_; }
    // The committed text, lines joined by "\n".
    QString string() const;
    // The text as it shows, characters still being composed included.
    QString displayedString() const;
    bool hasMarkedText() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Return and Tab end editing; Escape cancels; edits of the text and of a composition.
    std::function<void()> onCommit;
    std::function<void()> onCancel;
    std::function<void()> onTextChanged;
    std::function<void()> onCompositionEdited;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    bool sceneEvent(QEvent* event) override;

private:
    void insertPlainText(const QString& text);
    double inkOverhang() const;
    QPainterPath glyphOutlines() const;

    QString placeholder_;
    double fontSize_ = 12;
    std::optional<double> baselineAscent_;
    double pitch_ = 0;
    // True while the item re-formats its own text, which is no edit of the user's.
    bool formatting_ = false;
};
