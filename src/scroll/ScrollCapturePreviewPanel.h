#pragma once
// The narrow live preview beside the scroll-capture region: the model's preview picture
// fitted into a rounded plate, or a placeholder symbol while there is none. Takes no input.
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

class CaptureChromeRegistry;
class Screens;
class ScrollCaptureBarModel;

// The plate and its picture; repaints when the model changes.
class ScrollCapturePreviewView : public QWidget {
public:
    static constexpr double padding = 6;
    static constexpr double cornerRadius = 10;

    // `model` outlives the view.
    ScrollCapturePreviewView(ScrollCaptureBarModel& model, QWidget* parent = nullptr);

    // Where the picture of that size goes inside a view of that size: fitted, centred.
    static QRectF pictureRect(const QSizeF& viewSize, const QSizeF& pictureSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScrollCaptureBarModel& model_;
};

class ScrollCapturePreviewPanel {
public:
    static constexpr double width = 200;
    static constexpr double minimumHeight = 200;
    static constexpr double gap = 12;
    static constexpr double edgeMargin = 8;

    // `screens` outlives the panel.
    ScrollCapturePreviewPanel(Screens& screens, CaptureChromeRegistry& chrome);
    ~ScrollCapturePreviewPanel();
    ScrollCapturePreviewPanel(const ScrollCapturePreviewPanel&) = delete;
    ScrollCapturePreviewPanel& operator=(const ScrollCapturePreviewPanel&) = delete;

    // Builds and shows the preview beside the region (global screen coordinates); `model`
    // outlives the panel. Replaces a panel already shown.
    void show(const QRectF& region, ScrollCaptureBarModel& model);
    // Harmless without a panel.
    void close();

    std::optional<QRectF> frame() const;
    QWidget* window() const { return panel_.data(); }

    // The panel's height for the region in the visible frame.
    static double panelHeight(const QRectF& region, const QRectF& visible);
    // The panel's origin (lower-left corner): right of the region, else left of it, kept
    // inside the visible frame; centred on the region vertically.
    static QPointF placement(const QSizeF& panelSize, const QRectF& region, const QRectF& visible);

private:
    Screens& screens_;
    CaptureChromeRegistry& chrome_;
    QPointer<QWidget> panel_;
    QRectF frame_;
};
