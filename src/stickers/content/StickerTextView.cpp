#include "stickers/content/StickerTextView.h"

#include "shared/localization/Localization.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerTextContentTextView.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerSessionController.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

StickerCodeHighlighting::Provider& StickerCodeHighlighting::provider() {
    static Provider hook;
    return hook;
}

StickerTextView::StickerTextView(StickerSessionController& session, StickerContentCallbacks callbacks,
                                 const StickerContentContext& context, QWidget* parent)
    : StickerContentView(StickerPayload::Kind::text, session, std::move(callbacks), true, parent) {
    const QPointer<StickerSessionController> weakSession(&session);
    editor_ = new StickerTextContentTextView(context.screens, [weakSession]() -> StickerWindowFrame* {
        return weakSession ? weakSession->window() : nullptr;
    });
    editor_->setPlainText(session.textContent());
    editor_->setToolTip(L(QStringLiteral("sticker.hint.text1")) + L(QStringLiteral("sticker.hint.text2")) +
                        L(QStringLiteral("sticker.hint.textEdit")));
    setContentWidget(editor_);

    editor_->onEscape = [this] { StickerContentView::session().finishTextEditing(); };
    editor_->onFinishEditing = [this] { StickerContentView::session().finishTextEditing(); };
    editor_->onDoubleClick = [this] {
        if (!StickerContentView::session().isEditingText())
            StickerContentView::session().beginTextEditing();
    };
    // A free resize; the session folds the zoom into the font and takes the new size as base.
    editor_->onResizeEdge = [this](StickerResizeEdge edge, const QRectF& startFrame, const QPointF& start,
                                   const QPointF& current) {
        StickerContentView::session().resizeFrameFromEdge(startFrame, edge, start, current);
    };

    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (isEditable(editor_->mode()) && !writingBack_)
            StickerContentView::session().setTextContent(editor_->toPlainText());
    });
    connect(&session, &StickerSessionController::textContentChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::textFontSizeChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::isCodeTextChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::scaleChanged, this, [this] { sync(); });
    connect(&session, &StickerSessionController::isEditingTextChanged, this, [this] {
        applyMode();
        sync();
        update();
    });
    applyMode();
    sync();
}

StickerTextView::~StickerTextView() {
    if (highlightTask_)
        highlightTask_->disconnect();
}

bool StickerTextView::isDark() const {
    return PanelTheme::of(this).isDark;
}

QColor StickerTextView::labelColor() const {
    return PanelTheme::of(this).fgPrimary();
}

void StickerTextView::sync() {
    const StickerSessionController& state = session();
    // While the user types, the text view is the source of truth.
    const bool typing = isEditable(editor_->mode()) && editor_->hasFocus();
    if (!typing && editor_->toPlainText() != state.textContent()) {
        writingBack_ = true;
        editor_->setPlainText(state.textContent());
        writingBack_ = false;
        hasColours_ = false;
    }
    applyFont();
    applyColors();
    updateHighlight();
}

QFont StickerTextView::textFont(double size, bool isCode) {
    QFont font = isCode ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : UiStyle::systemFont(size);
    // One point is one device-independent pixel.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

double StickerTextView::fittingHeight(const QString& text, double fontSize, bool isCode, double width) {
    const QFont font = textFont(fontSize, isCode);
    const double lineWidth =
        std::max(1.0, width - 2 * std::lround(StickerTextLayoutMetrics::textHorizontalInset));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Paragraphs split as the text view's document splits them; each is laid out as the
    // view lays out a block.
    QTextDocument document;
    document.setPlainText(text);
    double lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            lines += line.height();
        }
        layout.endLayout();
    }
    return std::ceil(lines) + 1 + 2 * std::lround(StickerTextLayoutMetrics::textVerticalInset);
}

void StickerTextView::applyFont() {
    const double zoom = session().scale();
    const double size = session().textFontSize() * zoom;
    // Zoom magnifies the type and its insets.
    const QFont font = textFont(size, session().isCodeText());
    if (editor_->font() != font)
        editor_->setFont(font);
    const int horizontal = int(std::lround(StickerTextLayoutMetrics::textHorizontalInset * zoom));
    const int vertical = int(std::lround(StickerTextLayoutMetrics::textVerticalInset * zoom));
    const QMargins margins(horizontal, vertical, horizontal, vertical);
    editor_->setInsets(margins);
}

void StickerTextView::applyMode() {
    const StickerTextViewMode mode =
        session().isEditingText() ? StickerTextViewMode::editing : StickerTextViewMode::readOnly;
    editor_->setMode(mode);
    if (isEditable(mode)) {
        // On the next turn, once the window can take the keyboard.
        const QPointer<StickerTextContentTextView> editor(editor_);
        QTimer::singleShot(0, editor_, [editor] {
            if (!editor || !isEditable(editor->mode()) || editor->hasFocus())
                return;
            editor->setFocus(Qt::OtherFocusReason);
            editor->moveCursor(QTextCursor::End);
        });
        editor_->setFocus(Qt::OtherFocusReason);
        editor_->moveCursor(QTextCursor::End);
    } else {
        if (editor_->hasFocus())
            editor_->clearFocus();
        QTextCursor start = editor_->textCursor();
        start.movePosition(QTextCursor::Start);
        editor_->setTextCursor(start);
    }
}

void StickerTextView::applyColors() {
    const bool dark = isDark();
    if (appliedDark_ == dark)
        return;
    appliedDark_ = dark;
    const PanelTheme theme = PanelTheme::of(this);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.fgPrimary());
    palette.setColor(QPalette::Highlight, theme.accentSoft());
    palette.setColor(QPalette::HighlightedText, theme.fgPrimary());
    editor_->setPalette(palette);
}

bool StickerTextView::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ParentChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange) {
        const bool result = StickerContentView::event(event);
        applyColors();
        updateHighlight();
        return result;
    }
    return StickerContentView::event(event);
}

void StickerTextView::applyContentHidden(bool hidden) {
    // The text is not drawn, yet still takes the pointer.
    editor_->setContentHiddenForTransparentReveal(hidden);
    update();
}

void StickerTextView::paintEvent(QPaintEvent* event) {
    // The theme is read where it is painted, as it travels down from whichever ancestor it
    // was written on.
    if (appliedDark_ != isDark()) {
        applyColors();
        updateHighlight();
    }
    if (isContentHidden()) {
        StickerContentView::paintEvent(event);
        return;
    }
    const PanelTheme theme = PanelTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = StickerAppearance::cornerRadius;
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.background());
    painter.drawRoundedRect(card, radius, radius);
    const bool editing = session().isEditingText();
    if (editing) {
        painter.setBrush(UiStyle::withOpacity(theme.accent(), 0.08));
        painter.drawRoundedRect(card, radius, radius);
    }
    QPen border(editing ? UiStyle::withOpacity(theme.accent(), 0.9) : QColor::fromRgbF(0, 0, 0, 0.12f), 1);
    border.setCapStyle(Qt::FlatCap);
    border.setJoinStyle(Qt::MiterJoin);
    border.setMiterLimit(10);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, radius, radius);
}

void StickerTextView::resetColours() {
    QTextCursor all(editor_->document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(labelColor());
    all.mergeCharFormat(format);
    hasColours_ = false;
}

void StickerTextView::updateHighlight() {
    const StickerCodeHighlighting::Provider& provider = StickerCodeHighlighting::provider();
    if (!session().isCodeText() || !provider) {
        highlightTask_.reset();
        attempted_.reset();
        if (hasColours_)
            resetColours();
        return;
    }
    // Colours stay as they are while typing.
    if (isEditable(editor_->mode()))
        return;
    const QString text = editor_->toPlainText();
    bool alreadyColoured = false;
    if (!text.isEmpty()) {
        const QTextCharFormat first = editor_->document()->firstBlock().begin().fragment().charFormat();
        alreadyColoured =
            first.hasProperty(QTextFormat::ForegroundBrush) && first.foreground().color() != labelColor();
    }
    const HighlightKey key{text, isDark()};
    if (attempted_ == key && (attemptFailed_ || alreadyColoured))
        return;
    attempted_ = key;
    highlightTask_ = std::make_unique<QFutureWatcher<std::optional<StickerHighlightedText>>>();
    auto* watcher = highlightTask_.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, text] {
        if (highlightTask_.get() != watcher || watcher->isCanceled())
            return;
        // A stale result is dropped.
        if (editor_->toPlainText() != text)
            return;
        const std::optional<StickerHighlightedText> result =
            watcher->future().resultCount() > 0 ? watcher->result() : std::nullopt;
        if (result && result->length == text.size()) {
            attemptFailed_ = false;
            applyHighlight(*result);
        } else {
            attemptFailed_ = true;
        }
    });
    ++highlightRequests_;
    watcher->setFuture(provider(text, key.isDark));
}

void StickerTextView::applyHighlight(const StickerHighlightedText& result) {
    // One editing batch for every run.
    QTextCursor cursor(editor_->document());
    cursor.beginEditBlock();
    const QColor label = labelColor();
    qsizetype covered = 0;
    const auto paint = [&](qsizetype start, qsizetype length, const QColor& color) {
        if (length <= 0)
            return;
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(color);
        cursor.mergeCharFormat(format);
    };
    for (const StickerHighlightedText::Run& run : result.runs) {
        const qsizetype start = std::clamp<qsizetype>(run.start, covered, result.length);
        const qsizetype end = std::clamp<qsizetype>(run.start + run.length, start, result.length);
        paint(covered, start - covered, label);
        paint(start, end - start, run.color.value_or(label));
        covered = end;
    }
    paint(covered, result.length - covered, label);
    cursor.endEditBlock();
    hasColours_ = true;
}
