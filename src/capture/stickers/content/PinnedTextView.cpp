#include "capture/stickers/content/PinnedTextView.h"

#include "capture/stickers/PinnedImageSessionController.h"
#include "capture/stickers/PinnedStickerRanges.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The rounded panel behind the text. The theme is read where it is painted, as it travels
// down from whichever ancestor it was written on.
class TextBackdrop final : public QWidget {
public:
    std::function<void()> beforePaint;

protected:
    void paintEvent(QPaintEvent*) override {
        if (beforePaint)
            beforePaint();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PanelTheme::of(this).background());
        const double radius = PinnedImageAppearance::cornerRadius;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

} // namespace

PinnedTextView::PinnedTextView(PinnedImageSessionController& session, PinnedStickerContentCallbacks callbacks,
                               QWidget* parent)
    : PinnedStickerContentView(PinnedContentPayload::Kind::text, session, std::move(callbacks), true,
                               parent) {
    auto* backdrop = new TextBackdrop();
    auto* layout = new QVBoxLayout(backdrop);
    layout->setContentsMargins(
        int(PinnedTextLayoutMetrics::textHorizontalInset), int(PinnedTextLayoutMetrics::textVerticalInset),
        int(PinnedTextLayoutMetrics::textHorizontalInset), int(PinnedTextLayoutMetrics::textVerticalInset));
    editor_ = new QPlainTextEdit(backdrop);
    editor_->setObjectName(QStringLiteral("pinnedText"));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->document()->setDocumentMargin(0);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setPlainText(session.textContent());
    layout->addWidget(editor_);
    setContentWidget(backdrop);
    backdrop->beforePaint = [this] { applyColors(); };

    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (!editor_->isReadOnly() && !writingBack_)
            PinnedStickerContentView::session().setTextContent(editor_->toPlainText());
    });
    connect(&session, &PinnedImageSessionController::textContentChanged, this, [this](const QString& text) {
        if (editor_->toPlainText() == text)
            return;
        writingBack_ = true;
        editor_->setPlainText(text);
        writingBack_ = false;
    });
    connect(&session, &PinnedImageSessionController::textFontSizeChanged, this, [this] { applyFont(); });
    connect(&session, &PinnedImageSessionController::isCodeTextChanged, this, [this] { applyFont(); });
    connect(&session, &PinnedImageSessionController::isEditingTextChanged, this, [this] { applyMode(); });
    applyFont();
    applyMode();
    applyColors();
}

void PinnedTextView::applyFont() {
    const double size = session().textFontSize();
    QFont font = session().isCodeText() ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                        : UiStyle::systemFont(size);
    // One point is one device-independent pixel.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    editor_->setFont(font);
}

void PinnedTextView::applyMode() {
    const PinnedTextViewMode mode =
        session().isEditingText() ? PinnedTextViewMode::editing : PinnedTextViewMode::readOnly;
    editor_->setReadOnly(!isEditable(mode));
    // Read-only text is not even selectable; clicks go to the sticker.
    editor_->setTextInteractionFlags(isEditable(mode) ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    editor_->setFocusPolicy(isEditable(mode) ? Qt::StrongFocus : Qt::NoFocus);
    if (isEditable(mode)) {
        editor_->setFocus(Qt::OtherFocusReason);
        editor_->moveCursor(QTextCursor::End);
    } else if (editor_->hasFocus()) {
        editor_->clearFocus();
    }
}

void PinnedTextView::applyColors() {
    const PanelTheme theme = PanelTheme::of(this);
    if (appliedTheme_ == theme)
        return;
    appliedTheme_ = theme;
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.fgPrimary());
    palette.setColor(QPalette::Highlight, theme.accentSoft());
    palette.setColor(QPalette::HighlightedText, theme.fgPrimary());
    editor_->setPalette(palette);
}
