#pragma once
// Turns a drag that starts anywhere on a toolbar, its buttons included, into a stream
// of translations, so that the owner can move the panel hosting the toolbar. The drag
// wins over the toolbar's controls once the pointer has moved 4 points with the button
// held: the control under the press then gets no click.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <functional>

class QWidget;

class ToolbarDragModifier : public QObject {
    Q_OBJECT
public:
    // Translation from the press (width rightwards, height downwards, in points), and
    // whether this is the first report of the drag.
    using OnDrag = std::function<void(QSizeF translation, bool isFirst)>;

    static constexpr double minimumDistance = 4;

    // Applies the modifier to the content and every widget inside it (also those added
    // later). Without onDrag nothing is attached and none is returned.
    static ToolbarDragModifier* apply(QWidget* content, OnDrag onDrag,
                                      std::function<void()> onDragEnded = {});

    bool isFirst() const { return isFirst_; }
    bool isDragging() const { return dragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolbarDragModifier(QWidget* content, OnDrag onDrag, std::function<void()> onDragEnded);
    void watch(QObject* object);
    void cancelPress();

    QWidget* content_;
    OnDrag onDrag_;
    std::function<void()> onDragEnded_;
    bool isFirst_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool cancelling_ = false;
    quint64 pressTimestamp_ = 0;
    QPointF pressGlobal_;
    QPointer<QWidget> pressed_;
};
