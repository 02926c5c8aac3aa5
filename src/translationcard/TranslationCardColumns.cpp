// The horizontal layout's columns: the panel that frames each column (title strip, rounded
// box, hover-only pin and copy row) and the translation column's body, which shows the
// selected engine's state or its editable translation.
#include "shared/localization/Localization.h"
#include "translationcard/CardTextEditor.h"
#include "translationcard/TranslationCardParts.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace TranslationCardParts {

namespace {

using Kind = TranslationResultModel::EngineStatus::Kind;

// A state's content, padded 8 and kept at the top leading corner.
QWidget* padded(QWidget* content, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    content->setParent(frame);
    column->addWidget(content);
    column->addStretch(1);
    return frame;
}

} // namespace

QString statusKey(const std::optional<TranslationResultModel::EngineStatus>& status) {
    if (!status)
        return QStringLiteral("none");
    switch (status->kind) {
    case Kind::needsPack:
        return QStringLiteral("pack:") + status->source.value_or(QStringLiteral("?")) + u'>' + status->text;
    case Kind::needsTarget:
        return QStringLiteral("target:") + status->text;
    case Kind::failed:
        return QStringLiteral("failed:") + status->text;
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::running:
        return QStringLiteral("running");
    case Kind::ready:
        return QStringLiteral("ready");
    }
    return {};
}

QString runningText(int elapsedSeconds) {
    return elapsedSeconds < 2 ? L(QStringLiteral("annotation.translate.running"))
                              : L(QStringLiteral("annotation.translate.running.elapsed"), elapsedSeconds);
}

QWidget* packMissing(TranslationResultView& view, const QString& engineID,
                     const TranslationResultModel::EngineStatus& status, QWidget* parent) {
    auto* stack = new QWidget(parent);
    stack->setObjectName(QStringLiteral("packMissing"));
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString source =
        status.source ? TranslationResultView::languageName(*status.source) : QStringLiteral("?");
    QLabel* message = label(L(QStringLiteral("translate.error.packMissing"), source,
                              TranslationResultView::languageName(status.text)),
                            12, stack);
    message->setObjectName(QStringLiteral("packMessage"));
    message->setWordWrap(true);
    setColour(message, view.model().theme().fgSecondary());
    column->addWidget(message);
    QPushButton* download = smallButton(view, L(QStringLiteral("translate.pack.download")), stack);
    download->setObjectName(QStringLiteral("packDownload"));
    TranslationResultModel& model = view.model();
    QObject::connect(download, &QPushButton::clicked, stack,
                     [&model, engineID] { model.downloadPackAndRetry(engineID); });
    column->addWidget(download, 0, Qt::AlignLeft);
    return stack;
}

QWidget* failure(const QString& message, QWidget* parent) {
    // The engine's own words, never read as markup.
    QLabel* text = label(message, 12, parent);
    text->setObjectName(QStringLiteral("failure"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setColour(text, QColor(255, 59, 48));
    return text;
}

// Column panel

ColumnPanel::ColumnPanel(TranslationResultView& view, Column column, QWidget* title, QWidget* body,
                         QWidget* parent)
    : QWidget(parent), view_(view), column_(column) {
    const QString id = column == Column::source ? QStringLiteral("source") : QStringLiteral("translation");
    setObjectName(QStringLiteral("column-") + id);
    // The two columns share the width evenly, whatever their content asks for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    title->setParent(this);
    title->setFixedHeight(columnTitleHeight);
    stack->addWidget(title);

    box_ = new HoverPanel(view_, id, this);
    auto* inside = new QVBoxLayout(box_);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    body->setParent(box_);
    inside->addWidget(body, 1);
    actions_ = new ActionRow(view_, id, box_);
    TranslationResultModel& model = view_.model();
    using Copied = TranslationResultModel::CopiedColumn;
    if (column == Column::source) {
        buttons_ = addPinAndCopy(
            view_, *actions_, id, QStringLiteral("translate.card.pinSource"),
            QStringLiteral("translate.card.copySource"),
            [&model] { return model.copied() == Copied::source; },
            [&model](Qt::KeyboardModifiers) { model.pinText(Copied::source, false); },
            [&model] { model.copySource(); });
    } else {
        buttons_ = addPinAndCopy(
            view_, *actions_, id, QStringLiteral("translate.card.pin"), QStringLiteral("translate.card.copy"),
            [&model] { return model.copied() == Copied::translation; },
            [&model](Qt::KeyboardModifiers modifiers) {
                model.pinText(Copied::translation, modifiers.testFlag(Qt::AltModifier));
            },
            [&model] { model.copyTranslationText(); });
    }
    inside->addWidget(actions_);
    stack->addWidget(box_, 1);
}

void ColumnPanel::sync() {
    const TranslationResultModel& model = view_.model();
    const bool hasText = column_ == Column::source ? !model.sourceDraft().trimmed().isEmpty()
                                                   : model.translationText().has_value();
    buttons_.setHasText(hasText);
    buttons_.pin->update();
    buttons_.copy->update();
    actions_->sync();
    const PanelTheme& theme = model.theme();
    if (auto* title = findChild<QLabel*>(QStringLiteral("sourceTitle")))
        setColour(title, theme.fgSecondary());
    if (auto* edited = findChild<QLabel*>(QStringLiteral("sourceEdited"))) {
        edited->setVisible(model.sourceWasEdited());
        setColour(edited, theme.accent());
    }
    if (auto* line = parentWidget()->findChild<QWidget*>(QStringLiteral("columnDivider"))) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, theme.line());
        line->setPalette(palette);
    }
    box_->update();
}

// Translation column body

TranslationColumnBody::TranslationColumnBody(TranslationResultView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("translationColumnBody"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

QString TranslationColumnBody::bodyKey() const {
    const TranslationResultModel& model = view_.model();
    if (model.phase() == TranslationResultModel::Phase::recognizing)
        return QStringLiteral("recognizing");
    const QString id = model.selectedProviderID();
    const auto status = model.status(id);
    if (status && status->kind == Kind::running && model.drafts().value(id).isEmpty())
        return QStringLiteral("running:") + runningText(model.elapsedSeconds());
    if (!status || status->kind == Kind::running || status->kind == Kind::idle || status->kind == Kind::ready)
        return QStringLiteral("box:") + id;
    return statusKey(status) + u'@' + id;
}

void TranslationColumnBody::sync() {
    const QString key = bodyKey();
    if (key != key_) {
        key_ = key;
        retire(current_);
        current_ = nullptr;
        box_ = nullptr;
        TranslationResultModel& model = view_.model();
        const QString id = model.selectedProviderID();
        const auto status = model.status(id);
        if (key == QStringLiteral("recognizing")) {
            current_ =
                padded(statusLine(view_, L(QStringLiteral("annotation.ocr.running")), true, nullptr), this);
        } else if (key.startsWith(QStringLiteral("running:"))) {
            current_ = padded(statusLine(view_, runningText(model.elapsedSeconds()), true, nullptr), this);
        } else if (key.startsWith(QStringLiteral("box:"))) {
            box_ = new TranslationBox(view_, id, true, this);
            current_ = box_;
        } else if (status->kind == Kind::needsPack) {
            current_ = padded(packMissing(view_, id, *status, nullptr), this);
        } else if (status->kind == Kind::needsTarget) {
            current_ = padded(targetChooser(view_, id, status->text, nullptr), this);
        } else {
            current_ = padded(failure(status->text, nullptr), this);
        }
        column_->addWidget(current_, 1);
        current_->show();
    }
    if (box_)
        box_->sync();
}

} // namespace TranslationCardParts
