#include "translationcard/TranslationResultView.h"

#include "core/translation/TranslationLanguagePolicy.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/ui/SymbolIcons.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/CardDragControls.h"
#include "translationcard/TranslationCardParts.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One header control: a symbol in a 24 x 22 frame on a plate that shows while hovered.
class CardHeaderButton : public QWidget {
public:
    CardHeaderButton(TranslationResultView& view, QString id, std::function<void()> action)
        : QWidget(&view), view_(view), id_(std::move(id)), action_(std::move(action)) {
        setObjectName(id_);
        setFixedSize(24, TranslationResultView::headerHeight);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
    }

    std::function<QString()> symbol;
    double symbolSide = 12;
    double rotation = 0;
    std::function<std::optional<QColor>()> tint;
    const TranslationResultModel* model = nullptr;

    bool isHovered() const { return view_.hoveredButton() == id_; }

protected:
    void enterEvent(QEnterEvent*) override { view_.setHoveredButton(id_); }
    void leaveEvent(QEvent*) override { view_.clearHoveredButton(id_); }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (action_)
            action_();
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = model->theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered()) {
            QColor plate = theme.fgPrimary();
            plate.setAlphaF(0.1f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(plate);
            painter.drawRoundedRect(QRectF(rect()), 5, 5);
        }
        QColor colour = isHovered() ? theme.fgPrimary() : theme.fgSecondary();
        if (tint)
            colour = tint().value_or(colour);
        SymbolIcons::paint(painter, QRectF(rect()), symbol(), symbolSide, colour, false, rotation);
    }

private:
    TranslationResultView& view_;
    QString id_;
    std::function<void()> action_;
};

} // namespace

TranslationResultView::TranslationResultView(TranslationResultModel& model, Services services,
                                             QWidget* parent)
    : QWidget(parent), model_(model), services_(std::move(services)) {
    setObjectName(QStringLiteral("TranslationResultView"));
    // Dragging the bare plate moves the card.
    background_ = new CardWindowDragHandle(this);
    background_->lower();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    auto* header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    titleStrip_ = new CardWindowDragHandle(header);
    titleStrip_->setShowsGrabCursor(true);
    auto* strip = new QHBoxLayout(titleStrip_);
    strip->setContentsMargins(0, 0, 8, 0);
    strip->setSpacing(8);
    titleIcon_ = new QLabel(titleStrip_);
    titleIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_ = new QLabel(titleStrip_);
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    strip->addWidget(titleIcon_);
    strip->addWidget(title_, 1);
    row->addWidget(titleStrip_, 1);

    auto* layoutButton = new CardHeaderButton(*this, QStringLiteral("layout"), [this] {
        model_.setLayout(TranslationCardLayouts::toggled(model_.layout()));
    });
    layoutButton->model = &model_;
    layoutButton->symbolSide = 11;
    layoutButton->symbol = [this] { return TranslationCardLayouts::switchSymbol(model_.layout()); };

    auto* languageButton = new CardHeaderButton(*this, QStringLiteral("target"), [this] {
        QMenu menu(this);
        fillLanguageMenu(menu);
        const QWidget* anchor = headerButton(QStringLiteral("target"));
        menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
    });
    languageButton->model = &model_;
    languageButton->symbol = [] { return QStringLiteral("globe"); };

    auto* keepButton = new CardHeaderButton(*this, QStringLiteral("keep"),
                                            [this] { model_.setKeptOnScreen(!model_.isKeptOnScreen()); });
    keepButton->model = &model_;
    keepButton->rotation = 45;
    keepButton->symbol = [this] {
        return model_.isKeptOnScreen() ? QStringLiteral("pin.fill") : QStringLiteral("pin");
    };
    keepButton->tint = [this]() -> std::optional<QColor> {
        if (model_.isKeptOnScreen())
            return model_.theme().vividAccent();
        return std::nullopt;
    };
    buttons_ = {layoutButton, languageButton, keepButton};
    for (QWidget* button : buttons_)
        row->addWidget(button);
    column->addWidget(header);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    content_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    cardContent_ = new TranslationCardParts::CardContent(*this, content_);
    contentColumn->addWidget(cardContent_);
    column->addWidget(content_, 1);

    grip_ = new CardResizeGrip(this);
    grip_->raise();

    connect(&model_, &TranslationResultModel::changed, this, &TranslationResultView::refresh);
    refresh();
}

TranslationResultPanel* TranslationResultView::panel() const {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* card = qobject_cast<TranslationResultPanel*>(window);
        if (card && &card->model() == &model_)
            return card;
    }
    return nullptr;
}

QWidget* TranslationResultView::headerButton(const QString& id) const {
    for (QWidget* button : buttons_) {
        if (button->objectName() == id)
            return button;
    }
    return nullptr;
}

QString TranslationResultView::headerTitle(const TranslationResultModel& model) {
    switch (model.phase()) {
    case TranslationResultModel::Phase::recognizing:
        return L(QStringLiteral("translate.card.recognizing"));
    case TranslationResultModel::Phase::empty:
        return L(QStringLiteral("translate.error.noText"));
    case TranslationResultModel::Phase::ready:
        break;
    }
    if (!model.pairLabel().isEmpty())
        return model.pairLabel();
    if (model.isTranslatingAnything()) {
        if (model.elapsedSeconds() >= 2)
            return L(QStringLiteral("annotation.translate.running.elapsed"), model.elapsedSeconds());
        return L(QStringLiteral("translate.card.translating"));
    }
    // Nothing runs and nothing came back: a failure must not read as work under way.
    for (const auto& status : model.statuses())
        if (status.kind == TranslationResultModel::EngineStatus::Kind::failed)
            return L(QStringLiteral("translate.card.failed"));
    return L(QStringLiteral("translate.card.translating"));
}

QString TranslationResultView::currentTarget() const {
    const auto selected = model_.outputs().constFind(model_.selectedProviderID());
    if (selected != model_.outputs().constEnd())
        return selected->pair.target;
    if (model_.lastPair())
        return model_.lastPair()->target;
    if (services_.sessionTargetOverride) {
        if (const auto session = services_.sessionTargetOverride())
            return *session;
    }
    return model_.preferences().targetLanguage();
}

void TranslationResultView::fillLanguageMenu(QMenu& menu) {
    const QString target = currentTarget();
    const QColor tick = palette().color(QPalette::Text);
    for (const QString& code : TranslationPreferences::offeredLanguages) {
        QAction* action = menu.addAction(LanguageDisplayName::of(code, LanguageDisplayName::uiLocale()));
        action->setData(code);
        if (code == target)
            action->setIcon(
                QIcon(SymbolIcons::pixmap(QStringLiteral("checkmark"), 12, tick, devicePixelRatioF())));
        connect(action, &QAction::triggered, this, [this, code] { chooseLanguage(code); });
    }
    menu.addSeparator();
    QAction* makeDefault =
        menu.addAction(L(QStringLiteral("translate.target.setDefault"),
                         LanguageDisplayName::of(target, LanguageDisplayName::uiLocale())));
    makeDefault->setData(QStringLiteral("setDefault"));
    makeDefault->setEnabled(
        !TranslationLanguagePolicy::isSameLanguage(target, model_.preferences().targetLanguage()));
    connect(makeDefault, &QAction::triggered, this, [this, target] {
        model_.preferences().makeDefaultTarget(target);
        model_.dismissLanguageHint();
    });
}

TranslationResultView::Services TranslationResultView::Services::of(const TranslationCardServices& cards) {
    Services services;
    services.sessionTargetOverride = cards.sessionTargetOverride;
    services.setSessionTargetOverride = cards.setSessionTargetOverride;
    services.speaker = cards.speaker;
    services.isAvailable = cards.isAvailable;
    services.isReady = cards.isReady;
    return services;
}

QString TranslationResultView::languageName(const QString& code) {
    return LanguageDisplayName::of(code, LanguageDisplayName::uiLocale());
}

void TranslationResultView::chooseLanguage(const QString& code) {
    if (services_.setSessionTargetOverride)
        services_.setSessionTargetOverride(code);
    model_.dismissLanguageHint();
    model_.setOutputs({});
    model_.translateExpanded();
}

void TranslationResultView::commitReorder(int from, int to) {
    if (from == to)
        return;
    TranslationPreferences& preferences = model_.preferences();
    preferences.setProviders(TranslationProviderList::moved(preferences.providers(), from, to));
    // The card redraws in the new order at once, not at its next change.
    emit model_.changed();
}

void TranslationResultView::setHoveredButton(const std::optional<QString>& id) {
    if (hoveredButton_ == id)
        return;
    hoveredButton_ = id;
    for (QWidget* button : buttons_)
        button->update();
    emit hoverChanged();
}

void TranslationResultView::setHoveredPanel(const std::optional<QString>& id) {
    if (hoveredPanel_ == id)
        return;
    hoveredPanel_ = id;
    emit hoverChanged();
}

void TranslationResultView::clearHoveredPanel(const QString& id) {
    if (hoveredPanel_ == id)
        setHoveredPanel(std::nullopt);
}

void TranslationResultView::setSourceHeight(double height) {
    if (sourceHeight_ == height)
        return;
    sourceHeight_ = height;
    if (cardContent_)
        cardContent_->sync();
}

void TranslationResultView::setEngineHeight(const QString& engineID, double height) {
    if (engineHeights_.value(engineID, -1) == height)
        return;
    engineHeights_.insert(engineID, height);
    if (cardContent_)
        cardContent_->sync();
}

void TranslationResultView::clearHoveredButton(const QString& id) {
    // A late leave of one control does not clear the highlight the next one took.
    if (hoveredButton_ == id)
        setHoveredButton(std::nullopt);
}

void TranslationResultView::reportContentHeight(double height) {
    QPointer<TranslationResultView> self(this);
    QTimer::singleShot(0, this, [self, height] {
        if (!self)
            return;
        if (TranslationResultPanel* card = self->panel())
            card->fit(height);
    });
}

void TranslationResultView::refresh() {
    const PanelTheme theme = model_.theme();
    QPalette colours = title_->palette();
    colours.setColor(QPalette::WindowText, theme.fgPrimary());
    title_->setPalette(colours);
    title_->setText(headerTitle(model_));
    titleIcon_->setPixmap(
        SymbolIcons::pixmap(QStringLiteral("translate"), 12, theme.fgSecondary(), devicePixelRatioF()));
    buttons_[0]->setToolTip(L(TranslationCardLayouts::switchTooltipKey(model_.layout())));
    buttons_[1]->setToolTip(L(QStringLiteral("annotation.translate.target")));
    buttons_[2]->setToolTip(L(model_.isKeptOnScreen() ? QStringLiteral("translate.card.unkeep")
                                                      : QStringLiteral("translate.card.keep")));
    for (QWidget* button : buttons_)
        button->update();
    const int layout = static_cast<int>(model_.layout());
    if (lastLayout_ != -1 && layout != lastLayout_) {
        QPointer<TranslationResultView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->panel())
                self->panel()->applyLayoutChange();
        });
    }
    lastLayout_ = layout;
    if (cardContent_)
        cardContent_->sync();
    update();
}

void TranslationResultView::paintEvent(QPaintEvent*) {
    const PanelTheme theme = model_.theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QColor border = model_.isKeptOnScreen() ? theme.accent() : theme.stroke();
    if (model_.isKeptOnScreen())
        border.setAlphaF(0.6f);
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(theme.background());
    painter.drawRoundedRect(plate, cornerRadius, cornerRadius);
}

void TranslationResultView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    background_->setGeometry(rect());
    grip_->move(width() - CardResizeGrip::side - 3, height() - CardResizeGrip::side - 3);
}
