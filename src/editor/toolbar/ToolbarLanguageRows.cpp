// The text-recognition and translate rows of the toolbar's second line.
#include "core/translation/TranslationLanguagePolicy.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "editor/toolbar/ToolbarRow.h"
#include "editor/toolbar/ToolbarTexts.h"
#include "editor/toolbar/TranslateRowServices.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using Line = AnnotationToolbar::SecondLine;
using TranslateCase = AnnotationEditorController::TranslateState::Case;

namespace {

const QColor feedbackGreen(0x34, 0xC7, 0x59);
const QColor failureRed(0xFF, 0x3B, 0x30);

// A one-line status text, at most `maximumWidth` wide, cut in the middle when longer.
class StatusLabel final : public QLabel {
public:
    StatusLabel(int maximumWidth, QWidget* parent) : QLabel(parent), maximumWidth_(maximumWidth) {
        setFont(UiStyle::systemFont(11));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setStatus(const QString& status, const QColor& color) {
        if (status == text() && color == color_)
            return;
        color_ = color;
        setText(status);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        return {std::min(fontMetrics().horizontalAdvance(text()) + 1, maximumWidth_), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(color_);
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, width());
        painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

private:
    int maximumWidth_;
    QColor color_;
};

// The targets offered for a text already in the target language, one small button
// each, titled with the language's name.
class TargetChoices final : public QWidget {
public:
    TargetChoices(const QStringList& codes, const std::function<void(const QString&)>& choose,
                  QWidget* parent)
        : QWidget(parent), codes_(codes) {
        setObjectName(QStringLiteral("targetChoices"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (const QString& code : codes) {
            auto* button = new QPushButton(LanguageDisplayName::of(code), this);
            button->setObjectName(QStringLiteral("target-") + code);
            button->setFont(UiStyle::systemFont(11));
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QPushButton::clicked, this, [choose, code] { choose(code); });
            row->addWidget(button);
        }
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    const QStringList& codes() const { return codes_; }

private:
    QStringList codes_;
};

BarButtonOptions plainButton(const QString& symbol, const QString& caption, std::function<void()> action) {
    BarButtonOptions options;
    options.symbol = symbol;
    options.caption = caption;
    options.action = std::move(action);
    return options;
}

} // namespace

void AnnotationToolbar::buildOcrRow() {
    auto* row = static_cast<ToolbarRow*>(rowWidget(Line::ocr));
    ocrStatus_ = new StatusLabel(10000, row);
    row->addItem(ocrStatus_);
    ocrCopyButton_ = new BarButton(plainButton(QStringLiteral("doc.on.doc"), {}, {}), row);
    row->addItem(ocrCopyButton_);
}

void AnnotationToolbar::buildTranslateRow() {
    auto* row = static_cast<ToolbarRow*>(rowWidget(Line::translate));
    // Every status is a sentence to read whole, language names and engine included, in any
    // language; the bound keeps an engine's own long message short of the display.
    translateStatus_ = new StatusLabel(640, row);
    row->addItem(translateStatus_);
    redoButton_ = new BarButton(plainButton(QStringLiteral("arrow.clockwise"), {}, {}), row);
    row->addItem(redoButton_);
    copyTranslationsButton_ = new BarButton(plainButton(QStringLiteral("doc.on.doc"), {}, {}), row);
    row->addItem(copyTranslationsButton_);
    BarMenuButtonOptions engines;
    engines.symbol = QStringLiteral("cpu");
    engines.entries = [this] { return engineMenuEntries(); };
    engineMenu_ = new BarMenuButton(std::move(engines), row);
    row->addItem(engineMenu_);
    BarMenuButtonOptions targets;
    targets.symbol = QStringLiteral("globe");
    targets.entries = [this] { return targetMenuEntries(); };
    targetMenu_ = new BarMenuButton(std::move(targets), row);
    row->addItem(targetMenu_);
    packButton_ = new BarButton(plainButton(QStringLiteral("arrow.down.circle"), {}, {}), row);
    row->addItem(packButton_);
}

QString AnnotationToolbar::translateCaption() const {
    QString key = QStringLiteral("annotation.translate");
    if (controller_.translation().hasTranslations())
        key = controller_.translation().translationsHidden() ? QStringLiteral("annotation.translate.show")
                                                             : QStringLiteral("annotation.translate.hide");
    return ToolbarTexts::captioned(L(key),
                                   ToolbarTexts::keyHint(ToolbarTexts::Keys::t, ToolbarTexts::Keys::shift));
}

QString AnnotationToolbar::ocrStatusText() const {
    return ToolbarTexts::ocrStatusText(controller_.translation().ocrState());
}

QString AnnotationToolbar::translateStatusText() const {
    return ToolbarTexts::translateStatusText(controller_.translation().translateState(),
                                             controller_.translateElapsedSeconds());
}

QString AnnotationToolbar::currentTargetLanguage() const {
    if (controller_.translation().translateState().state == TranslateCase::ready) {
        for (const auto& element : controller_.document().elements)
            if (const auto* block = element.kind.blockPayload())
                return block->targetLanguage;
    }
    return translation_->targetLanguage();
}

QList<BarMenuEntry> AnnotationToolbar::engineMenuEntries() const {
    QList<BarMenuEntry> entries;
    const QString current = controller_.translateProviderID();
    for (const auto& configuration : translation_->providers()) {
        const bool usable = translation_->isUsable(configuration);
        QString title = configuration.displayName([](const QString& key) { return L(key); });
        if (!usable)
            title += L(QStringLiteral("translate.engine.unconfigured"));
        const bool checked = configuration.id == current;
        entries.append({title, checked, usable || checked, [this, configuration] {
                            controller_.translation().switchTranslateProvider(configuration);
                        }});
    }
    return entries;
}

QList<BarMenuEntry> AnnotationToolbar::targetMenuEntries() const {
    QList<BarMenuEntry> entries;
    const QString target = currentTargetLanguage();
    for (const auto& code : translation_->offeredLanguages())
        entries.append({LanguageDisplayName::of(code), code == target, true,
                        [this, code] { controller_.translation().retranslate(code); }});
    const bool isDefault = TranslationLanguagePolicy::isSameLanguage(target, translation_->targetLanguage());
    entries.append({L(QStringLiteral("translate.target.setDefault"), LanguageDisplayName::of(target)), false,
                    !isDefault, [this, target] { translation_->makeDefaultTarget(target); }});
    return entries;
}

void AnnotationToolbar::refreshOcrRow() {
    static_cast<StatusLabel*>(ocrStatus_)->setStatus(ocrStatusText(), UiStyle::secondaryLabelColor(this));
    auto options =
        plainButton(ocrCopiedFeedback_ ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                    L(QStringLiteral("annotation.ocr.copyAll")), [this] { copyAllRecognizedText(); });
    if (ocrCopiedFeedback_)
        options.tint = feedbackGreen;
    ocrCopyButton_->setOptions(std::move(options));
    static_cast<ToolbarRow*>(rowWidget(Line::ocr))->relayout();
}

void AnnotationToolbar::copyAllRecognizedText() {
    const auto copy = controller_.onCopyAllRecognizedText;
    if (!copy || !copy())
        return;
    ocrCopiedFeedback_ = true;
    refresh();
    // Each copy clears the mark 2 seconds after itself; a later copy does not extend it.
    QPointer<AnnotationToolbar> self(this);
    Platform::scheduler().schedule(copyFeedbackSeconds, [self] {
        if (!self)
            return;
        self->ocrCopiedFeedback_ = false;
        self->refresh();
    });
}

void AnnotationToolbar::copyTranslations() {
    if (!controller_.translation().copyTranslations(*clipboard_))
        return;
    translationCopiedFeedback_ = true;
    refresh();
    QPointer<AnnotationToolbar> self(this);
    Platform::scheduler().schedule(copyFeedbackSeconds, [self] {
        if (!self)
            return;
        self->translationCopiedFeedback_ = false;
        self->refresh();
    });
}

void AnnotationToolbar::refreshTranslateRow() {
    auto* row = static_cast<ToolbarRow*>(rowWidget(Line::translate));
    const auto state = controller_.translation().translateState();

    const auto entry = controller_.translation().dictionary();
    const bool showsEntry = entry && state.state == TranslateCase::ready;
    if (!showsEntry || entry != shownEntry_) {
        delete dictionaryView_;
        dictionaryView_ = nullptr;
        shownEntry_.reset();
    }
    if (showsEntry && !dictionaryView_) {
        const auto pair = controller_.translation().lastTranslationPair();
        dictionaryView_ = translation_->dictionaryView(*entry, pair ? pair->source : std::nullopt, 300, row);
        row->insertItem(0, dictionaryView_);
        dictionaryView_->show();
        shownEntry_ = entry;
    }
    const bool failed =
        state.state == TranslateCase::needsLanguagePack || state.state == TranslateCase::failed;
    const bool needsTarget = state.state == TranslateCase::needsTarget;
    static_cast<StatusLabel*>(translateStatus_)
        ->setStatus(translateStatusText(), failed ? failureRed : UiStyle::secondaryLabelColor(this));
    translateStatus_->setVisible(!showsEntry);

    // A text already in the target: the languages the engine reaches, to choose one.
    QStringList codes;
    if (needsTarget) {
        const QString engineID = controller_.translateProviderID();
        for (const auto& configuration : translation_->providers())
            if (configuration.id == engineID)
                codes = translation_->suggestedTargets(configuration, state.source.value_or(QString()), 4);
    }
    auto* shownChoices = static_cast<TargetChoices*>(targetChoices_);
    if (!shownChoices || shownChoices->codes() != codes) {
        delete targetChoices_;
        targetChoices_ = nullptr;
        if (!codes.isEmpty()) {
            targetChoices_ = new TargetChoices(
                codes, [this](const QString& code) { controller_.translation().retranslate(code); }, row);
            row->insertItem(row->indexOf(translateStatus_) + 1, targetChoices_);
            targetChoices_->show();
        }
    }

    auto redo = plainButton(QStringLiteral("arrow.clockwise"), L(QStringLiteral("annotation.translate.redo")),
                            [this] { controller_.translation().translateNow(); });
    redo.enabled = state.state != TranslateCase::running;
    redoButton_->setOptions(std::move(redo));

    auto copy =
        plainButton(translationCopiedFeedback_ ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                    L(QStringLiteral("annotation.translate.copy")), [this] { copyTranslations(); });
    if (translationCopiedFeedback_)
        copy.tint = feedbackGreen;
    copyTranslationsButton_->setOptions(std::move(copy));
    copyTranslationsButton_->setVisible(controller_.translation().hasTranslations());

    BarMenuButtonOptions engines;
    engines.symbol = QStringLiteral("cpu");
    engines.caption = L(QStringLiteral("translate.engines"));
    engines.entries = [this] { return engineMenuEntries(); };
    engineMenu_->setOptions(std::move(engines));
    BarMenuButtonOptions targets;
    targets.symbol = QStringLiteral("globe");
    targets.caption = L(QStringLiteral("annotation.translate.target"));
    targets.entries = [this] { return targetMenuEntries(); };
    targetMenu_->setOptions(std::move(targets));

    const bool needsPack = state.state == TranslateCase::needsLanguagePack;
    if (needsPack) {
        auto pack = plainButton(QStringLiteral("arrow.down.circle"),
                                L(QStringLiteral("translate.pack.download.caption"),
                                  LanguageDisplayName::pair(state.source, state.target)),
                                [this] { controller_.translation().downloadLanguagePackAndRetry(); });
        pack.tint = UiStyle::accentColor(this);
        packButton_->setOptions(std::move(pack));
    }
    packButton_->setVisible(needsPack);
    row->relayout();
}
