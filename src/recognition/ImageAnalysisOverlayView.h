#pragma once
#include "platform/ImageAnalysis.h"

#include <QWidget>
#include <optional>

// Selectable text and codes over a shown image. It lies on top of the image view
// (transparent where nothing is drawn); a drag selects words in reading order, a
// click on a code selects its payload, and the copy key copies the selection.
class ImageAnalysisOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit ImageAnalysisOverlayView(QWidget* parent = nullptr);

    // None clears what the overlay shows, and its selection.
    void setAnalysis(const std::optional<ImageAnalysis>& analysis);
    const std::optional<ImageAnalysis>& analysis() const { return analysis_; }

    // Where the image is drawn inside the overlay; the whole overlay by default.
    void setImageRect(const std::optional<QRectF>& rect);
    // Outlines every selectable word and code.
    void setSelectableItemsHighlighted(bool highlighted);
    bool selectableItemsHighlighted() const { return highlighted_; }

    bool hasActiveTextSelection() const;
    // Words of one line joined by blanks, lines by line feeds; a selected code gives its payload.
    QString selectedText() const;
    // Selects the words from one index to another (reading order), both included.
    void selectWords(int first, int last);
    void clearSelection();

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF imageRect() const;
    QRectF viewRect(const QRectF& normalizedBox) const;
    std::optional<int> wordAt(const QPointF& point, bool nearest) const;
    std::optional<int> codeAt(const QPointF& point) const;

    std::optional<ImageAnalysis> analysis_;
    std::optional<QRectF> imageRect_;
    bool highlighted_ = false;
    std::optional<int> anchor_;
    std::optional<int> active_;
    std::optional<int> selectedCode_;
};
