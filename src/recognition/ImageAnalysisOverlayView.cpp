#include "recognition/ImageAnalysisOverlayView.h"

#include "clipboard/OwnClipboard.h"
#include "clipboard/OwnClipboardWrite.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <limits>

ImageAnalysisOverlayView::ImageAnalysisOverlayView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
}

void ImageAnalysisOverlayView::setAnalysis(const std::optional<ImageAnalysis>& analysis) {
    analysis_ = analysis;
    anchor_.reset();
    active_.reset();
    selectedCode_.reset();
    emit selectionChanged();
    update();
}

void ImageAnalysisOverlayView::setImageRect(const std::optional<QRectF>& rect) {
    imageRect_ = rect;
    update();
}

void ImageAnalysisOverlayView::setSelectableItemsHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

bool ImageAnalysisOverlayView::hasActiveTextSelection() const {
    return analysis_ && ((anchor_ && active_) || selectedCode_);
}

QString ImageAnalysisOverlayView::selectedText() const {
    if (!analysis_)
        return {};
    if (selectedCode_)
        return analysis_->codes.value(*selectedCode_).payload;
    if (!anchor_ || !active_)
        return {};
    const int first = std::min(*anchor_, *active_);
    const int last = std::max(*anchor_, *active_);
    QString text;
    for (int i = first; i <= last && i < analysis_->words.size(); ++i) {
        const ImageAnalysis::Word& word = analysis_->words[i];
        if (i > first)
            text += analysis_->words[i - 1].lineIndex == word.lineIndex ? u' ' : u'\n';
        text += word.text;
    }
    return text;
}

void ImageAnalysisOverlayView::selectWords(int first, int last) {
    if (!analysis_ || analysis_->words.isEmpty())
        return;
    const int count = static_cast<int>(analysis_->words.size());
    anchor_ = std::clamp(first, 0, count - 1);
    active_ = std::clamp(last, 0, count - 1);
    selectedCode_.reset();
    emit selectionChanged();
    update();
}

void ImageAnalysisOverlayView::clearSelection() {
    if (!anchor_ && !active_ && !selectedCode_)
        return;
    anchor_.reset();
    active_.reset();
    selectedCode_.reset();
    emit selectionChanged();
    update();
}

QRectF ImageAnalysisOverlayView::imageRect() const {
    return imageRect_.value_or(QRectF(rect()));
}

// Normalized boxes have their origin at the lower-left corner; the view is y-down.
QRectF ImageAnalysisOverlayView::viewRect(const QRectF& box) const {
    const QRectF image = imageRect();
    return QRectF(image.left() + box.left() * image.width(),
                  image.top() + (1 - box.bottom()) * image.height(), box.width() * image.width(),
                  box.height() * image.height());
}

std::optional<int> ImageAnalysisOverlayView::wordAt(const QPointF& point, bool nearest) const {
    if (!analysis_)
        return std::nullopt;
    std::optional<int> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < analysis_->words.size(); ++i) {
        const QRectF box = viewRect(analysis_->words[i].normalizedBox);
        if (box.contains(point))
            return i;
        const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
        const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
        // Lines count more than columns, so a drag past a line's end stays on that line.
        const double distance = dx + 4 * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return nearest ? best : std::nullopt;
}

std::optional<int> ImageAnalysisOverlayView::codeAt(const QPointF& point) const {
    if (!analysis_)
        return std::nullopt;
    for (int i = 0; i < analysis_->codes.size(); ++i)
        if (viewRect(analysis_->codes[i].normalizedBox).contains(point))
            return i;
    return std::nullopt;
}

void ImageAnalysisOverlayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !analysis_) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF point = event->position();
    if (const auto code = codeAt(point)) {
        anchor_.reset();
        active_.reset();
        selectedCode_ = code;
    } else if (const auto word = wordAt(point, false)) {
        anchor_ = word;
        active_ = word;
        selectedCode_.reset();
    } else {
        anchor_.reset();
        active_.reset();
        selectedCode_.reset();
    }
    emit selectionChanged();
    update();
}

void ImageAnalysisOverlayView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !anchor_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const auto word = wordAt(event->position(), true);
    if (word && word != active_) {
        active_ = word;
        emit selectionChanged();
        update();
    }
}

void ImageAnalysisOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
}

void ImageAnalysisOverlayView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) && hasActiveTextSelection()) {
        const QString text = selectedText();
        if (!text.isEmpty())
            OwnClipboard::writeString(OwnClipboardWrite::transient, text);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll) && analysis_ && !analysis_->words.isEmpty()) {
        selectWords(0, static_cast<int>(analysis_->words.size()) - 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImageAnalysisOverlayView::paintEvent(QPaintEvent*) {
    if (!analysis_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlighted_) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
        painter.setBrush(QColor(255, 255, 255, 40));
        for (const ImageAnalysis::Word& word : analysis_->words)
            painter.drawRoundedRect(viewRect(word.normalizedBox).adjusted(-1, -1, 1, 1), 2, 2);
        painter.setPen(QPen(QColor(255, 204, 0), 2));
        painter.setBrush(Qt::NoBrush);
        for (const ImageAnalysis::Code& code : analysis_->codes)
            painter.drawRoundedRect(viewRect(code.normalizedBox).adjusted(-2, -2, 2, 2), 4, 4);
    }
    const QColor selection(0, 122, 255, 90);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selection);
    if (selectedCode_ && *selectedCode_ < analysis_->codes.size())
        painter.drawRoundedRect(viewRect(analysis_->codes[*selectedCode_].normalizedBox), 4, 4);
    if (anchor_ && active_) {
        const int first = std::min(*anchor_, *active_);
        const int last = std::max(*anchor_, *active_);
        for (int i = first; i <= last && i < analysis_->words.size(); ++i)
            painter.drawRect(viewRect(analysis_->words[i].normalizedBox).adjusted(-1, -1, 1, 1));
    }
}
