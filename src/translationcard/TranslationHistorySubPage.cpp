#include "translationcard/TranslationHistorySubPage.h"

#include "platform/NotificationCenter.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsSearchField.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/UiStyle.h"
#include "translation/TranslationPreferences.h"
#include "translation/TranslationSystem.h"
#include "translationcard/TranslationHistoryList.h"
#include "translationcard/TranslationSettingsGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The clear button's label sits on a faint rounded plate, which is also its hit area.
class PlatedButton final : public SettingsPlainButton {
public:
    explicit PlatedButton(QWidget* parent) : SettingsPlainButton(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(plate, UiStyle::withOpacity(SettingsStyle::primary(this), 0.06));
    }
};

} // namespace

TranslationHistorySubPage::Services
TranslationHistorySubPage::Services::over(TranslationSystem& translation, NotificationCenter& notifications,
                                          TranslationHistoryRow::Services rows) {
    return {{translation.history(), translation.preferences()}, notifications, rows};
}

TranslationHistorySubPage::TranslationHistorySubPage(Services services, QWidget* parent)
    : QWidget(parent), services_(services), model_(services.model) {
    setObjectName(QStringLiteral("translationHistoryPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(makeHeader());
    column->addWidget(makePlaceholder(), 1);
    list_ = new TranslationHistoryList(
        [this](const TranslationHistoryEntry& entry, QWidget* parent) {
            const QString id = entry.id;
            return new TranslationHistoryRow(
                entry, [this, id] { model_.remove(id); }, services_.rows, parent);
        },
        this);
    list_->hide();
    column->addWidget(list_, 1);

    connect(&model_, &TranslationHistoryModel::allChanged, this, &TranslationHistorySubPage::refresh);
    connect(&model_, &TranslationHistoryModel::queryChanged, this, &TranslationHistorySubPage::showContent);
    connect(&model_, &TranslationHistoryModel::confirmClearChanged, this, [this] {
        if (model_.confirmClear())
            presentClearConfirmation();
    });
    // Every stored translation preference reloads the page while it is on screen.
    services_.notifications.observe(TranslationPreferences::didChange, this, [this](const QVariant&) {
        if (isVisible())
            model_.load();
    });
    refresh();
}

QWidget* TranslationHistorySubPage::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(4);
    auto* title = new InkedLabel(&SettingsStyle::primary, header);
    title->setFont(SettingsStyle::body());
    title->setText(L(QStringLiteral("translate.history.title")));
    titles->addWidget(title);
    subtitle_ = new InkedLabel(&SettingsStyle::secondary, header);
    subtitle_->setFont(SettingsStyle::caption());
    subtitle_->setObjectName(QStringLiteral("historySubtitle"));
    // The summary is one short line: it keeps its whole width.
    titles->addWidget(subtitle_);
    // The titles take the room the search field and the button leave, at least 12 points
    // away from them.
    row->addLayout(titles, 1);
    row->addSpacing(12);

    // 180 points where the page has the room; beside a summary that needs it (the settings
    // window's page is narrow), the search field gives way down to 120.
    search_ = new SettingsSearchField(header);
    search_->setMinimumWidth(120);
    search_->setMaximumWidth(180);
    connect(search_, &SettingsSearchField::textChanged, &model_, &TranslationHistoryModel::setQuery);
    row->addWidget(search_, 1, Qt::AlignTop);

    auto* clear = new PlatedButton(header);
    clear->setAccessibleName(L(QStringLiteral("translate.history.clear")));
    auto* label = new QHBoxLayout(clear);
    label->setContentsMargins(10, 7, 10, 7);
    label->setSpacing(5);
    auto* trash =
        new SettingsSymbolGlyph(QStringLiteral("trash"), 11, &SettingsStyle::secondary, QSize(13, 13), clear);
    trash->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(trash, 0, Qt::AlignVCenter);
    auto* text = new InkedLabel(&SettingsStyle::secondary, clear);
    text->setFont(SettingsStyle::system(13));
    text->setText(L(QStringLiteral("translate.history.clear")));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(text, 0, Qt::AlignVCenter);
    SettingsHoverButtonStyle::apply(clear, 8);
    connect(clear, &QAbstractButton::clicked, this, [this] { model_.setConfirmClear(true); });
    clear_ = clear;
    row->addWidget(clear_, 0, Qt::AlignTop);
    return header;
}

QWidget* TranslationHistorySubPage::makePlaceholder() {
    placeholder_ = new QWidget(this);
    auto* outer = new QVBoxLayout(placeholder_);
    outer->setContentsMargins(0, 40, 0, 40);
    outer->setSpacing(8);
    outer->addStretch(1);
    placeholderGlyph_ =
        new SettingsSymbolGlyph(QString(), 26, &SettingsStyle::tertiary, QSize(32, 32), placeholder_);
    outer->addWidget(placeholderGlyph_, 0, Qt::AlignHCenter);
    placeholderLabel_ = new InkedLabel(&SettingsStyle::secondary, placeholder_);
    placeholderLabel_->setFont(SettingsStyle::system(12));
    placeholderLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeholderLabel_->setWordWrap(true);
    outer->addWidget(placeholderLabel_);
    outer->addStretch(1);
    return placeholder_;
}

QString TranslationHistorySubPage::subtitleText() const {
    return subtitle_->text();
}

QString TranslationHistorySubPage::placeholderSymbol() const {
    return content_ == Content::list ? QString() : placeholderGlyph_->symbol();
}

QString TranslationHistorySubPage::placeholderText() const {
    return content_ == Content::list ? QString() : placeholderLabel_->text();
}

void TranslationHistorySubPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Coming on screen reads the store again; a window brought back from the task bar does not.
    if (!event->spontaneous())
        model_.load();
}

void TranslationHistorySubPage::refresh() {
    subtitle_->setText(model_.subtitle());
    const bool listed = !model_.all().isEmpty();
    search_->setVisible(listed);
    clear_->setVisible(listed);
    showContent();
}

void TranslationHistorySubPage::showContent() {
    const QList<TranslationHistoryEntry> visible = model_.visible();
    if (model_.all().isEmpty()) {
        content_ = Content::emptyState;
        const bool recording = model_.historyEnabled();
        placeholderGlyph_->setSymbol(recording ? QStringLiteral("clock.arrow.circlepath")
                                               : QStringLiteral("eye.slash"),
                                     &SettingsStyle::tertiary);
        placeholderLabel_->setText(L(recording ? QStringLiteral("translate.history.empty")
                                               : QStringLiteral("translate.history.off")));
    } else if (visible.isEmpty()) {
        content_ = Content::noMatches;
        placeholderGlyph_->setSymbol(QStringLiteral("magnifyingglass"), &SettingsStyle::tertiary);
        placeholderLabel_->setText(L(QStringLiteral("translate.history.noMatches")));
    } else {
        content_ = Content::list;
    }
    list_->setEntries(content_ == Content::list ? visible : QList<TranslationHistoryEntry>{});
    // Before the store's first answer nothing is known: no "empty" placeholder yet.
    placeholder_->setVisible(content_ != Content::list && model_.loaded());
    list_->setVisible(content_ == Content::list);
}

void TranslationHistorySubPage::presentClearConfirmation() {
    if (confirmation_)
        return;
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(L(QStringLiteral("translate.history.clear.confirm")));
    box->setText(L(QStringLiteral("translate.history.clear.confirm")));
    QPushButton* clear =
        box->addButton(L(QStringLiteral("translate.history.clear")), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(L(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, clear] {
        const bool confirmed = box->clickedButton() == clear;
        confirmation_ = nullptr;
        model_.setConfirmClear(false);
        if (confirmed)
            model_.removeAll();
    });
    confirmation_ = box;
    box->open();
}
