#pragma once
// Puts the scroll-capture heads-up bar on screen in a glass panel centred 12 points below
// the region, or above it when there is no room below, kept 8 points inside the visible
// area of the region's display.
#include "scroll/ScrollCaptureBar.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <optional>

class AnnotationTooltip;
class CaptureChromeRegistry;
class Screens;
class ScrollCaptureBarModel;

class ScrollCaptureBarPanel {
public:
    static constexpr double gap = 12;
    static constexpr double edgeMargin = 8;
    static constexpr double cornerRadius = 10;

    // `screens` outlives the panel.
    // The tooltip shows the help text of the bar's buttons (none shows nothing).
    ScrollCaptureBarPanel(Screens& screens, CaptureChromeRegistry& chrome,
                          AnnotationTooltip* tooltip = nullptr);
    ~ScrollCaptureBarPanel();
    ScrollCaptureBarPanel(const ScrollCaptureBarPanel&) = delete;
    ScrollCaptureBarPanel& operator=(const ScrollCaptureBarPanel&) = delete;

    // Builds and shows the bar next to the region (global screen coordinates); `model`
    // outlives the panel. Replaces a panel already shown.
    void show(const QRectF& region, ScrollCaptureBarModel& model, ScrollCaptureBar::Actions actions);
    // Harmless without a panel.
    void close();

    // The panel's glass on the screen; none while not shown.
    std::optional<QRectF> frame() const;
    QWidget* window() const { return panel_.data(); }
    ScrollCaptureBar* bar() const { return bar_.data(); }

    // The bar's origin (lower-left corner) for a bar of the size beside the region.
    static QPointF placement(const QSizeF& barSize, const QRectF& region, const QRectF& visible);
    // The visible frame of the first display that meets the region; the region itself when none does.
    static QRectF visibleArea(const Screens& screens, const QRectF& region);

private:
    Screens& screens_;
    CaptureChromeRegistry& chrome_;
    AnnotationTooltip* tooltip_;
    QPointer<QWidget> panel_;
    QPointer<ScrollCaptureBar> bar_;
    QRectF frame_;
};
