#include "translationcard/DictionaryEntryView.h"

#include "shared/localization/Localization.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "translation/WordSpeaker.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

const QString idleSymbol = QStringLiteral("speaker.wave.2");
const QString speakingSymbol = QStringLiteral("speaker.wave.2.fill");

QLabel* text(const QString& value, const QFont& font, const QColor& color, QWidget* parent,
             bool wraps = false, bool selectable = false) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(value);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Wrapped text takes the height its width needs, its first line at the top.
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFont italic(QFont font) {
    font.setItalic(true);
    return font;
}

// One line, cut at the end with an ellipsis when wider than the room it is given.
class ElidedLabel final : public QWidget {
public:
    ElidedLabel(QString text, const QFont& font, const QColor& color, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), color_(color) {
        setFont(font);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(text_);
    }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
    }
    QSize minimumSizeHint() const override {
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")), fontMetrics().height()};
    }
    const QString& fullText() const { return text_; }
    QString shownText() const { return fontMetrics().elidedText(text_, Qt::ElideRight, width()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(color_);
        painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    }

private:
    QString text_;
    QColor color_;
};

// The headword's speaker glyph in a square that reacts to clicks as a whole; filled and
// in the accent colour while the speaker says this word.
class SpeakButton final : public QAbstractButton {
public:
    SpeakButton(int size, QColor idle, QColor speaking, QWidget* parent)
        : QAbstractButton(parent), size_(size), idle_(std::move(idle)), speaking_(std::move(speaking)) {
        setCheckable(false);
        setFixedSize(size + 8, size + 8);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(L(QStringLiteral("dict.speak")));
        setAccessibleName(L(QStringLiteral("dict.speak")));
    }
    void setSpeaking(bool speaking) {
        if (speaking == isSpeaking_)
            return;
        isSpeaking_ = speaking;
        setAccessibleDescription(speaking ? QStringLiteral("speaking") : QString());
        update();
    }
    bool isSpeaking() const { return isSpeaking_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()), isSpeaking_ ? speakingSymbol : idleSymbol, size_,
                           isSpeaking_ ? speaking_ : idle_, isSpeaking_);
    }
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    int size_;
    QColor idle_;
    QColor speaking_;
    bool isSpeaking_ = false;
};

// The label "Bilingual" on a soft accent pill.
class BilingualButton final : public QAbstractButton {
public:
    BilingualButton(QColor ink, QColor fill, QWidget* parent)
        : QAbstractButton(parent), ink_(std::move(ink)), fill_(std::move(fill)) {
        setText(L(QStringLiteral("dict.bilingual")));
        setToolTip(L(QStringLiteral("dict.bilingual.help")));
        setFont(UiStyle::systemFont(10, QFont::Medium));
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()) + 12, fontMetrics().height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(pill, fill_);
        painter.setPen(ink_);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor ink_;
    QColor fill_;
};

// A small indeterminate progress indicator: a ring with a turning gap.
class BusyIndicator final : public QWidget {
public:
    BusyIndicator(QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) {
        setFixedSize(16, 16);
        setAccessibleName(L(QStringLiteral("dict.loading")));
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
        timer->start(80);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(color_, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -angle_ * 16, 270 * 16);
    }

private:
    QColor color_;
    int angle_ = 0;
};

QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* column(int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString slashed(const QString& value) {
    return QLatin1Char('/') + value + QLatin1Char('/');
}

} // namespace

DictionaryEntryView::DictionaryEntryView(const DictionaryEntry& entry, WordSpeaker& speaker, Options options,
                                         QWidget* parent)
    : QWidget(parent), entry_(entry), speaker_(speaker), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&speaker_, &WordSpeaker::speakingChanged, this, [this] {
        const bool speaking = speaker_.speaking() == entry_.headword;
        for (auto* button : findChildren<QAbstractButton*>(QStringLiteral("speak")))
            static_cast<SpeakButton*>(button)->setSpeaking(speaking);
    });
    rebuild();
}

void DictionaryEntryView::setTheme(const std::optional<PanelTheme>& theme) {
    options_.theme = theme;
    rebuild();
}

void DictionaryEntryView::setCompact(bool compact) {
    options_.compact = compact;
    rebuild();
}

void DictionaryEntryView::setDetectedLanguage(const std::optional<QString>& language) {
    options_.detectedLanguage = language;
}

void DictionaryEntryView::setTranslating(bool translating) {
    options_.isTranslating = translating;
    rebuild();
}

void DictionaryEntryView::setOnRequestBilingual(std::function<void()> action) {
    options_.onRequestBilingual = std::move(action);
    rebuild();
}

void DictionaryEntryView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The desktop's colours are read when the view is built; a new palette builds it again.
    if (event->type() == QEvent::PaletteChange && !options_.theme && !rebuilding_)
        QTimer::singleShot(0, this, [this] { rebuild(); });
}

DictionaryEntryView::Colors DictionaryEntryView::colors() const {
    if (options_.theme) {
        const PanelTheme& theme = *options_.theme;
        return {theme.fgPrimary(), theme.fgSecondary(), theme.fgTertiary(), theme.accent(),
                theme.accentSoft()};
    }
    const QColor secondary = UiStyle::secondaryLabelColor(this);
    const QColor accent = UiStyle::accentColor(this);
    return {UiStyle::labelColor(this), secondary, UiStyle::withOpacity(secondary, 0.7), accent,
            UiStyle::withOpacity(accent, 0.18)};
}

void DictionaryEntryView::rebuild() {
    rebuilding_ = true;
    delete layout();
    // Later, not now: the press that asks for the rebuild may come from one of them.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    const Colors palette = colors();
    if (options_.compact)
        buildCompact(palette);
    else
        buildFull(palette);
    rebuilding_ = false;
}

void DictionaryEntryView::buildCompact(const Colors& colors) {
    auto* line = row(6);
    line->setAlignment(Qt::AlignVCenter);
    line->addWidget(speakButton(10, colors), 0, Qt::AlignVCenter);
    if (!entry_.phonetics.isEmpty())
        line->addWidget(
            text(slashed(entry_.phonetics.first().value), UiStyle::serifFont(11), colors.secondary, this), 0,
            Qt::AlignVCenter);
    if (!entry_.senses.isEmpty()) {
        const auto& sense = entry_.senses.first();
        if (!sense.partOfSpeech.isEmpty())
            line->addWidget(
                text(sense.partOfSpeech, UiStyle::systemFont(10, QFont::Medium), colors.accent, this), 0,
                Qt::AlignVCenter);
        line->addWidget(new ElidedLabel(sense.translation.value_or(sense.definition), UiStyle::systemFont(11),
                                        colors.primary, this),
                        1, Qt::AlignVCenter);
    } else {
        line->addStretch(1);
    }
    setLayout(line);
}

void DictionaryEntryView::buildFull(const Colors& colors) {
    auto* body = column(8);

    auto* header = row(8);
    header->setAlignment(Qt::AlignVCenter);
    auto* headword = text(entry_.headword, UiStyle::systemFont(14, QFont::DemiBold), colors.primary, this);
    headword->setObjectName(QStringLiteral("headword"));
    header->addWidget(headword, 0, Qt::AlignVCenter);
    header->addWidget(speakButton(12, colors), 0, Qt::AlignVCenter);
    for (const auto& phonetic : entry_.phonetics) {
        auto* group = row(3);
        if (!phonetic.label.isEmpty())
            group->addWidget(
                text(phonetic.label, UiStyle::systemFont(9, QFont::Medium), colors.tertiary, this), 0,
                Qt::AlignVCenter);
        group->addWidget(
            text(slashed(phonetic.value), UiStyle::serifFont(12), colors.secondary, this, false, true), 0,
            Qt::AlignVCenter);
        header->addLayout(group);
    }
    header->addSpacing(4);
    header->addStretch(1);
    if (QWidget* control = bilingualControl(colors))
        header->addWidget(control, 0, Qt::AlignVCenter);
    body->addLayout(header);

    if (!entry_.forms.isEmpty()) {
        auto* forms = row(6);
        forms->setAlignment(Qt::AlignVCenter);
        for (const auto& form : entry_.forms) {
            auto* group = row(3);
            if (!form.label.isEmpty())
                group->addWidget(text(form.label, UiStyle::systemFont(9), colors.tertiary, this), 0,
                                 Qt::AlignVCenter);
            group->addWidget(
                text(form.value, UiStyle::systemFont(11, QFont::Medium), colors.secondary, this, false, true),
                0, Qt::AlignVCenter);
            forms->addLayout(group);
        }
        forms->addStretch(1);
        body->addLayout(forms);
    }

    const QFont partOfSpeechFont = UiStyle::systemFont(10, QFont::Medium);
    const QFont definitionFont = UiStyle::systemFont(12);
    // The part of speech sits on the definition's first baseline.
    const int baselineShift =
        qMax(0, QFontMetrics(definitionFont).ascent() - QFontMetrics(partOfSpeechFont).ascent());
    for (const auto& sense : entry_.senses) {
        auto* senseColumn = column(3);
        auto* headline = row(5);
        if (!sense.partOfSpeech.isEmpty()) {
            auto* partOfSpeech = text(sense.partOfSpeech, partOfSpeechFont, colors.accent, this);
            partOfSpeech->setContentsMargins(0, baselineShift, 0, 0);
            headline->addWidget(partOfSpeech, 0, Qt::AlignTop);
        }
        auto* texts = column(2);
        texts->addWidget(text(sense.definition, definitionFont, colors.primary, this, true));
        if (sense.translation && !echoes(*sense.translation, sense.definition))
            texts->addWidget(text(*sense.translation, definitionFont, colors.secondary, this, true));
        headline->addLayout(texts, 1);
        senseColumn->addLayout(headline);
        for (const auto& example : sense.examples) {
            auto* exampleColumn = column(1);
            exampleColumn->setContentsMargins(8, 0, 0, 0);
            exampleColumn->addWidget(
                text(example.text, italic(UiStyle::serifFont(11)), colors.secondary, this, true));
            if (example.translation && !echoes(*example.translation, example.text))
                exampleColumn->addWidget(
                    text(*example.translation, UiStyle::systemFont(11), colors.tertiary, this, true));
            senseColumn->addLayout(exampleColumn);
        }
        body->addLayout(senseColumn);
    }

    if (!entry_.phrases.isEmpty()) {
        auto* phrases = column(3);
        phrases->addWidget(text(L(QStringLiteral("dict.phrases")), UiStyle::systemFont(9, QFont::DemiBold),
                                colors.tertiary, this));
        for (const auto& phrase : entry_.phrases) {
            auto* phraseColumn = column(1);
            phraseColumn->addWidget(text(phrase.text, UiStyle::systemFont(11), colors.primary, this, true));
            if (phrase.translation && !echoes(*phrase.translation, phrase.text))
                phraseColumn->addWidget(
                    text(*phrase.translation, UiStyle::systemFont(11), colors.secondary, this, true));
            phrases->addLayout(phraseColumn);
        }
        body->addLayout(phrases);
    }
    body->addStretch(1);
    setLayout(body);
}

QWidget* DictionaryEntryView::speakButton(int size, const Colors& colors) {
    auto* button = new SpeakButton(size, colors.secondary, colors.accent, this);
    button->setObjectName(QStringLiteral("speak"));
    button->setSpeaking(speaker_.speaking() == entry_.headword);
    connect(button, &QAbstractButton::clicked, this,
            [this] { speaker_.toggle(entry_.headword, options_.detectedLanguage); });
    return button;
}

QWidget* DictionaryEntryView::bilingualControl(const Colors& colors) {
    if (options_.isTranslating) {
        auto* busy = new BusyIndicator(colors.secondary, this);
        busy->setObjectName(QStringLiteral("translating"));
        return busy;
    }
    if (!options_.onRequestBilingual)
        return nullptr;
    auto* button = new BilingualButton(colors.accent, colors.accentSoft, this);
    button->setObjectName(QStringLiteral("bilingual"));
    // The action may rebuild this view; it runs on a copy.
    connect(button, &QAbstractButton::clicked, this, [action = options_.onRequestBilingual] { action(); });
    return button;
}

QString DictionaryEntryView::normalized(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c.isSpace())
            continue;
        const char16_t code = c.unicode();
        if (code >= 0xFF01 && code <= 0xFF5E) {
            result.append(QChar(char16_t(code - 0xFEE0)));
            continue;
        }
        switch (code) {
        case 0xFFE0:
            result.append(QChar(0x00A2));
            break;
        case 0xFFE1:
            result.append(QChar(0x00A3));
            break;
        case 0xFFE2:
            result.append(QChar(0x00AC));
            break;
        case 0xFFE3:
            result.append(QChar(0x00AF));
            break;
        case 0xFFE4:
            result.append(QChar(0x00A6));
            break;
        case 0xFFE5:
            result.append(QChar(0x00A5));
            break;
        case 0xFFE6:
            result.append(QChar(0x20A9));
            break;
        default:
            result.append(c);
        }
    }
    return result;
}

bool DictionaryEntryView::echoes(const QString& a, const QString& b) {
    return normalized(a) == normalized(b);
}
