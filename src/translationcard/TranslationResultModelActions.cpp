// Dictionary lookups, copying, pinning and the text size of a card.
#include "translationcard/TranslationCardGeometry.h"
#include "translationcard/TranslationResultModel.h"

#include "core/translation/WordLookup.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationPreferences.h"

#include <QPointer>

void TranslationResultModel::lookUpWord() {
    lookUp(sourceDraft_, false);
}

void TranslationResultModel::lookUpTranslatedWord() {
    lookUp(dictionaryTranslation(), true);
}

void TranslationResultModel::lookUp(const QString& text, bool target) {
    std::optional<CancellationToken>& task = target ? targetDictionaryTask_ : dictionaryTask_;
    if (task)
        task->cancel();
    task.reset();
    if (!WordLookup::word(text) || !services_.dictionaryEntry) {
        std::optional<DictionaryEntry>& entry = target ? targetDictionary_ : dictionary_;
        if (entry) {
            entry.reset();
            emit changed();
        }
        return;
    }
    CancellationToken token;
    task = token;
    QPointer<TranslationResultModel> self(this);
    services_.dictionaryEntry(text, [self, token, text, target](std::optional<DictionaryEntry> answer) {
        if (!self || token.isCancelled())
            return;
        // A lookup started for a text that has changed since never lands.
        const QString now = target ? self->dictionaryTranslation() : self->sourceDraft_;
        if (now != text)
            return;
        (target ? self->targetDictionary_ : self->dictionary_) = std::move(answer);
        emit self->changed();
    });
}

void TranslationResultModel::requestBilingualDictionary() {
    if (!dictionary_ || isLoadingBilingual_ || !services_.bilingualEntry)
        return;
    std::optional<QString> targetLanguage;
    if (const auto selected = output())
        targetLanguage = selected->pair.target;
    else if (lastPair_)
        targetLanguage = lastPair_->target;
    else if (services_.sessionTargetOverride)
        targetLanguage = services_.sessionTargetOverride();
    if (!targetLanguage)
        targetLanguage = services_.preferences->targetLanguage();
    isLoadingBilingual_ = true;
    emit changed();
    const DictionaryEntry entry = *dictionary_;
    const auto configuration = services_.preferences->provider(selectedProviderID_);
    QPointer<TranslationResultModel> self(this);
    services_.bilingualEntry(
        entry, *targetLanguage, configuration, [self](std::optional<DictionaryEntry> answer) {
            if (!self)
                return;
            self->isLoadingBilingual_ = false;
            if (answer && self->dictionary_ && self->dictionary_->headword == answer->headword)
                self->dictionary_ = std::move(answer);
            emit self->changed();
        });
}

// Copying

void TranslationResultModel::copySource() {
    const QString text = sourceDraft_.trimmed();
    if (text.isEmpty())
        return;
    if (actions_.copyText)
        actions_.copyText(text);
    flashCopied(CopiedColumn::source);
}

void TranslationResultModel::flashCopied(CopiedColumn column) {
    copied_ = column;
    emit changed();
    QPointer<TranslationResultModel> self(this);
    services_.scheduler->schedule(copiedSeconds, [self, column] {
        if (self && self->copied_ == column) {
            self->copied_.reset();
            emit self->changed();
        }
    });
}

void TranslationResultModel::copyTranslation(const QString& engineID) {
    const QString text = drafts_.value(engineID).trimmed();
    if (text.isEmpty())
        return;
    if (actions_.copyText)
        actions_.copyText(text);
    copiedEngineID_ = engineID;
    emit changed();
    QPointer<TranslationResultModel> self(this);
    services_.scheduler->schedule(copiedSeconds, [self, engineID] {
        if (self && self->copiedEngineID_ == engineID) {
            self->copiedEngineID_.reset();
            emit self->changed();
        }
    });
}

void TranslationResultModel::copyTranslationText() {
    const auto text = translationText();
    if (!text)
        return;
    if (actions_.copyText)
        actions_.copyText(*text);
    flashCopied(CopiedColumn::translation);
}

// Pinning

void TranslationResultModel::pinText(CopiedColumn column, bool bilingual) {
    const QString source = sourceDraft_.trimmed();
    if (column == CopiedColumn::source) {
        pin(source);
        return;
    }
    const QString translation = translationDraft().trimmed();
    pin(bilingual && !source.isEmpty() ? source + QStringLiteral("\n\n") + translation : translation);
}

void TranslationResultModel::pinTranslation(const QString& engineID, bool bilingual) {
    const QString source = sourceDraft_.trimmed();
    const QString translation = drafts_.value(engineID).trimmed();
    pin(bilingual && !source.isEmpty() ? source + QStringLiteral("\n\n") + translation : translation);
}

void TranslationResultModel::pin(const QString& text) {
    if (text.isEmpty())
        return;
    StickerTextPayload payload;
    payload.text = text;
    payload.title = L(QStringLiteral("translate.sticker.title"));
    payload.isCode = false;
    const QRectF anchor(screenRect_.x(), screenRect_.y() - pinAnchorOffset,
                        std::max(screenRect_.width(), pinAnchorMinimumWidth), 0);
    if (actions_.pin)
        actions_.pin(StickerPayload(payload), anchor);
    if (!isKeptOnScreen_)
        onDismiss();
}

// Text size

void TranslationResultModel::setFontSize(double size) {
    const double value = TranslationCardTextSize::clamped(size);
    if (value == fontSize_)
        return;
    fontSize_ = value;
    services_.preferences->setCardFontSize(value);
    emit changed();
}

void TranslationResultModel::scrollFontSize(double delta) {
    const auto scroll = TranslationCardTextSize::scrollSteps(scrollRemainder_, delta);
    scrollRemainder_ = scroll.remainder;
    if (scroll.steps != 0)
        setFontSize(TranslationCardTextSize::stepped(fontSize_, scroll.steps));
}
