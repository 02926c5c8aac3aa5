#include "translationcard/TranslationHistoryRow.h"

#include "clipboard/OwnClipboard.h"
#include "platform/Scheduler.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/UiStyle.h"
#include "translationcard/RegionTranslating.h"
#include "translationcard/TranslationHistoryModel.h"
#include "translationcard/TranslationSettingsGlyphs.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int lineLimit = 4;
constexpr int horizontalInset = 12;
constexpr int verticalInset = 9;
constexpr int lineSpacing = 5;
constexpr int stripSpacing = 8;
constexpr int buttonWidth = 20;
constexpr int buttonHeight = 18;
constexpr int buttonSpacing = 2;
constexpr int stripWidth = 3 * buttonWidth + 2 * buttonSpacing;
constexpr int wordMarkSide = 11;

QFont textFont() {
    return SettingsStyle::system(12);
}
QFont metaFont() {
    return SettingsStyle::system(10);
}
int metaHeight() {
    return std::max(QFontMetrics(metaFont()).height(), wordMarkSide);
}

struct Line {
    qsizetype start = 0;
    QString text;
};

// The text's lines at the width, at most one past the limit, each with its offset.
QList<Line> wrappedLines(const QString& text, const QFont& font, int width) {
    QList<Line> result;
    const int lineWidth = std::max(1, width - 1);
    qsizetype offset = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            result.append({offset, QString()});
        } else if (QFontMetrics(font).horizontalAdvance(paragraph) <= lineWidth) {
            // Most entries are short: one line, no layout to make.
            result.append({offset, paragraph});
        } else {
            QTextLayout layout(paragraph, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid() && result.size() <= lineLimit;
                 line = layout.createLine()) {
                line.setLineWidth(lineWidth);
                result.append(
                    {offset + line.textStart(), paragraph.mid(line.textStart(), line.textLength())});
            }
            layout.endLayout();
        }
        if (result.size() > lineLimit)
            break;
        offset += paragraph.size() + 1;
    }
    return result;
}

int limitedHeight(const QString& text, const QFont& font, int width) {
    const auto count = std::clamp<qsizetype>(wrappedLines(text, font, width).size(), 1, lineLimit);
    return static_cast<int>(count) * QFontMetrics(font).lineSpacing();
}

// Selectable plain text of at most `lineLimit` lines; what does not fit ends the last
// line with an ellipsis. A text that fits is shown exactly as it is.
class LineLimitedLabel final : public InkedLabel {
public:
    LineLimitedLabel(const QString& text, Ink ink, QWidget* parent)
        : InkedLabel(std::move(ink), parent), full_(text) {
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setAlignment(Qt::AlignLeading | Qt::AlignTop);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setCursor(Qt::IBeamCursor);
        QLabel::setText(full_);
    }

    const QString& fullText() const { return full_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return limitedHeight(full_, font(), width); }
    QSize sizeHint() const override { return {80, heightForWidth(std::max(width(), 80))}; }
    QSize minimumSizeHint() const override { return {20, QFontMetrics(font()).lineSpacing()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        const QString shown = shownText(width());
        if (shown != text())
            QLabel::setText(shown);
        QLabel::resizeEvent(event);
    }
    void changeEvent(QEvent* event) override {
        InkedLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            updateGeometry();
    }

private:
    QString shownText(int width) const {
        const QList<Line> all = wrappedLines(full_, font(), width);
        if (all.size() <= lineLimit)
            return full_;
        QStringList shown;
        for (int i = 0; i < lineLimit - 1; ++i)
            shown.append(all.at(i).text.trimmed());
        // Everything from the last shown line on, on one line with an ellipsis at its end.
        const QString rest = full_.mid(all.at(lineLimit - 1).start).replace(u'\n', u' ').trimmed();
        shown.append(QFontMetrics(font()).elidedText(rest, Qt::ElideRight, std::max(1, width - 1)));
        return shown.join(u'\n');
    }

    QString full_;
};

} // namespace

TranslationHistoryRow::TranslationHistoryRow(const TranslationHistoryEntry& entry,
                                             std::function<void()> onDelete, Services services,
                                             QWidget* parent)
    : QWidget(parent), entry_(entry), onDelete_(std::move(onDelete)), services_(services) {
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(lineSpacing);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(stripSpacing);
    source_ = new LineLimitedLabel(entry_.source, &SettingsStyle::primary, this);
    source_->setFont(textFont());
    top->addWidget(source_, 1, Qt::AlignTop);
    strip_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(strip_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(buttonSpacing);
    open_ = iconButton(QStringLiteral("macwindow"), L(QStringLiteral("translate.history.openCard")),
                       [this] { openCard(); });
    buttons->addWidget(open_);
    copy_ = iconButton(QStringLiteral("doc.on.doc"), L(QStringLiteral("translate.card.copy")),
                       [this] { copy(entry_.translation); });
    copyGlyph_ = copy_->findChild<SettingsSymbolGlyph*>();
    buttons->addWidget(copy_);
    delete_ = iconButton(QStringLiteral("trash"), L(QStringLiteral("common.delete")), [this] {
        if (onDelete_)
            onDelete_();
    });
    buttons->addWidget(delete_);
    QSizePolicy keepsRoom = strip_->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    strip_->setSizePolicy(keepsRoom);
    strip_->setFixedSize(stripWidth, buttonHeight);
    top->addWidget(strip_, 0, Qt::AlignTop);
    column->addLayout(top);

    translation_ = new LineLimitedLabel(entry_.translation, &SettingsStyle::secondary, this);
    translation_->setFont(textFont());
    column->addWidget(translation_);

    auto* metaLine = new QHBoxLayout;
    metaLine->setContentsMargins(0, 0, 0, 0);
    metaLine->setSpacing(6);
    if (entry_.isWord) {
        wordMark_ =
            new SettingsSymbolGlyph(QStringLiteral("character.book.closed"), 9, &SettingsStyle::tertiary,
                                    QSize(wordMarkSide, wordMarkSide), this);
        metaLine->addWidget(wordMark_, 0, Qt::AlignVCenter);
    }
    meta_ = new InkedLabel(&SettingsStyle::tertiary, this);
    meta_->setTextFormat(Qt::PlainText);
    meta_->setFont(metaFont());
    meta_->setFixedHeight(metaHeight());
    meta_->setText(TranslationHistoryModel::meta(entry_));
    meta_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    metaLine->addWidget(meta_, 1, Qt::AlignVCenter);
    column->addLayout(metaLine);
    // The texts are selectable, yet a double click or the context menu over them are the row's.
    for (QLabel* text : {source_, translation_, meta_}) {
        text->setContextMenuPolicy(Qt::NoContextMenu);
        text->installEventFilter(this);
    }

    setShowsDivider(false);
    refreshStrip();
}

QAbstractButton* TranslationHistoryRow::iconButton(const QString& symbol, const QString& tooltip,
                                                   std::function<void()> action) {
    auto* button = new SettingsPlainButton(strip_);
    button->setFixedSize(buttonWidth, buttonHeight);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* glyph = new SettingsSymbolGlyph(symbol, 10, &SettingsStyle::primary,
                                          QSize(buttonWidth, buttonHeight), button);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(glyph);
    SettingsHoverButtonStyle::apply(button, 5);
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

int TranslationHistoryRow::heightFor(const TranslationHistoryEntry& entry, int width, bool divider) {
    const int inner = width - 2 * horizontalInset;
    const int top =
        std::max(limitedHeight(entry.source, textFont(), inner - stripSpacing - stripWidth), buttonHeight);
    const int translation = limitedHeight(entry.translation, textFont(), inner);
    return 2 * verticalInset + top + lineSpacing + translation + lineSpacing + metaHeight() +
           (divider ? 1 : 0);
}

void TranslationHistoryRow::setShowsDivider(bool shows) {
    showsDivider_ = shows;
    // The divider's point sits below the row's own bottom inset.
    layout()->setContentsMargins(horizontalInset, verticalInset, horizontalInset,
                                 verticalInset + (shows ? 1 : 0));
    update();
}

bool TranslationHistoryRow::isStripVisible() const {
    return !strip_->isHidden();
}

QString TranslationHistoryRow::copySymbol() const {
    return copyGlyph_->symbol();
}

QString TranslationHistoryRow::sourceText() const {
    return static_cast<LineLimitedLabel*>(source_)->fullText();
}

QString TranslationHistoryRow::translationText() const {
    return static_cast<LineLimitedLabel*>(translation_)->fullText();
}

QString TranslationHistoryRow::metaText() const {
    return meta_->text();
}

bool TranslationHistoryRow::showsWordMark() const {
    return wordMark_ != nullptr;
}

void TranslationHistoryRow::fillContextMenu(QMenu& menu) {
    QPointer<TranslationHistoryRow> self(this);
    menu.addAction(L(QStringLiteral("translate.history.openCard")), this, [self] {
        if (self)
            self->openCard();
    });
    menu.addSeparator();
    menu.addAction(L(QStringLiteral("translate.card.copySource")), this, [self] {
        if (self)
            self->copy(self->entry_.source);
    });
    menu.addAction(L(QStringLiteral("translate.card.copy")), this, [self] {
        if (self)
            self->copy(self->entry_.translation);
    });
    menu.addSeparator();
    menu.addAction(L(QStringLiteral("common.delete")), this, [self] {
        if (self && self->onDelete_)
            self->onDelete_();
    });
}

void TranslationHistoryRow::copy(const QString& text) {
    // A write the clipboard refuses still shows the mark, as the copy was asked for.
    OwnClipboard::writeString(OwnClipboardWrite::derived, text, services_.clipboard);
    copied_ = entry_.id;
    refreshStrip();
    // Each copy clears the mark after its own wait: two quick copies end with the first's.
    QPointer<TranslationHistoryRow> self(this);
    services_.scheduler.schedule(copiedSeconds, [self] {
        if (!self)
            return;
        self->copied_.reset();
        self->refreshStrip();
    });
}

void TranslationHistoryRow::openCard() {
    services_.cards.present(entry_.source, entry_.translation,
                            TranslationLanguagePair{entry_.sourceLanguage, entry_.targetLanguage},
                            entry_.engine);
}

void TranslationHistoryRow::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QWidget::enterEvent(event);
}

void TranslationHistoryRow::leaveEvent(QEvent* event) {
    setHovering(false);
    QWidget::leaveEvent(event);
}

bool TranslationHistoryRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openCard();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TranslationHistoryRow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        openCard();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TranslationHistoryRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    fillContextMenu(menu);
    menu.exec(event->globalPos());
}

void TranslationHistoryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (hovering_)
        painter.fillRect(rect(), UiStyle::withOpacity(SettingsStyle::primary(this), 0.04));
    if (showsDivider_)
        painter.fillRect(QRectF(0, height() - 1, width(), 1),
                         UiStyle::withOpacity(SettingsStyle::primary(this), 0.1));
}

void TranslationHistoryRow::setHovering(bool hovering) {
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    refreshStrip();
    update();
}

void TranslationHistoryRow::refreshStrip() {
    const bool marked = copied_ == entry_.id;
    copyGlyph_->setSymbol(marked ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                          &SettingsStyle::primary);
    strip_->setVisible(hovering_ || marked);
}
