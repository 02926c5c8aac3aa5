#pragma once
#include <QWidget>
#include <functional>
#include <optional>

class PreferencesStore;

// The size badge once the editor is open: the size text and, with a label, a check
// box that switches the drop shadow of screenshots. It can be dragged; its owner
// moves it. Reports are in the parent's coordinates.
class RegionInfoBadgeView : public QWidget {
    Q_OBJECT
public:
    static constexpr double dragThreshold = 4;

    // The switch reads and writes the drop-shadow choice in the preferences.
    RegionInfoBadgeView(std::optional<QString> toggleLabel, PreferencesStore& preferences,
                        QWidget* parent = nullptr);

    QString sizeText;
    const std::optional<QString> toggleLabel;
    bool shadowOn = false;
    bool toggleHovered = false;
    std::function<void(bool)> onToggle;
    std::function<void(const QRectF&)> onDragMoved;
    std::function<void(const QPointF&)> onDragEnded;

    bool isDragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PreferencesStore& preferences_;
    std::optional<QPointF> dragStartPoint_;
    QRectF dragStartFrame_;
    bool dragging_ = false;
};
