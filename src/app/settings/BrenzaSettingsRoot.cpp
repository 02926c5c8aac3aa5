#include "app/settings/BrenzaSettingsRoot.h"

#include "app/settings/BrenzaSettingsSearchIndex.h"
#include "app/settings/BrenzaShortcutsPage.h"
#include "app/settings/SettingsAboutPage.h"
#include "app/settings/SettingsGeneralPage.h"
#include "diagnostics/SiblingApp.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/SettingsHeader.h"
#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsSearchField.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/settingsui/SettingsTabKeyCycler.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// One sidebar row: the section's symbol, its title, and the selection behind them.
class SidebarRow final : public SettingsPlainButton {
public:
    SidebarRow(SettingsSection section, QWidget* parent) : SettingsPlainButton(parent), section_(section) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(10, 6, 10, 6);
        line->setSpacing(8);
        line->addSpacing(18);
        title_ = new QLabel(this);
        title_->setFont(SettingsStyle::body());
        line->addWidget(title_, 1);
        SettingsHoverButtonStyle::apply(this, 8);
        retitle();
    }
    void retitle() { title_->setText(L(SettingsSections::titleKey(section_))); }
    void setSelected(bool selected) {
        if (selected == selected_)
            return;
        selected_ = selected;
        update();
    }
    bool selected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(UiStyle::withOpacity(SettingsStyle::accent(this), 0.16));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        SymbolIcons::paint(painter, QRectF(10, 0, 18, height()), SettingsSections::symbol(section_), 14,
                           SettingsStyle::primary(this), false, SettingsSections::symbolRotation(section_));
    }

private:
    SettingsSection section_;
    QLabel* title_;
    bool selected_ = false;
};

class Divider final : public QWidget {
public:
    Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), UiStyle::withOpacity(SettingsStyle::primary(this), 0.1));
    }
};

} // namespace

QList<SettingsSection> BrenzaSettingsRoot::sidebarSections() {
    return {SettingsSection::general,     SettingsSection::screenshot,   SettingsSection::recording,
            SettingsSection::audio,       SettingsSection::presentation, SettingsSection::pin,
            SettingsSection::translation, SettingsSection::shortcuts,    SettingsSection::about};
}

BrenzaSettingsRoot::BrenzaSettingsRoot(const SettingsRootContext& context, SettingsPageRegistry registry,
                                       SettingsDeepLinks* deepLinks, QWidget* parent)
    : QWidget(parent), context_(context), registry_(std::move(registry)),
      settings_(context.store ? context.store->load() : AppSettings{}),
      navigator_(new SettingsNavigator(deepLinks, this)), facts_(new SettingsPageFacts(this)) {
    setObjectName(QStringLiteral("brenzaSettingsRoot"));
    // This product's own pages, unless a feature registered its own.
    if (!registry_.page(SettingsSection::general))
        registry_.setPage(SettingsSection::general,
                          [](const SettingsPageContext& c) { return new SettingsGeneralPage(c); });
    if (!registry_.page(SettingsSection::about))
        registry_.setPage(SettingsSection::about,
                          [](const SettingsPageContext& c) { return new SettingsAboutPage(c); });
    if (!registry_.page(SettingsSection::shortcuts))
        registry_.setPage(SettingsSection::shortcuts,
                          [](const SettingsPageContext& c) { return new BrenzaShortcutsPage(c); });
    SettingsNavigator::provide(this, navigator_);
    binding_ =
        new SettingsBinding([this] { return settings_; },
                            [this](const std::function<void(AppSettings&)>& change) { edit(change); }, this);
    facts_->conflicts = context.conflicts;
    facts_->siblingIsRunning = context.siblingIsRunning;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new SettingsHeader(navigator_, [this] {
        if (context_.onClose)
            context_.onClose();
    });
    column->addWidget(header_);
    column->addWidget(new Divider(Qt::Horizontal, this));
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    column->addLayout(body, 1);

    auto* sidebar = new QWidget(this);
    sidebar_ = sidebar;
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 10, 0, 10);
    side->setSpacing(2);
    search_ = new SettingsSearchField(sidebar);
    auto* searchBox = new QHBoxLayout;
    searchBox->setContentsMargins(10, 0, 10, 6);
    searchBox->addWidget(search_);
    side->addLayout(searchBox);
    for (SettingsSection section : sidebarSections()) {
        auto* row = new SidebarRow(section, sidebar);
        row->setObjectName(toRawValue(section));
        connect(row, &QAbstractButton::clicked, this, [this, section] {
            navigator_->open({section, {}, {}, {}, {}});
        });
        auto* padded = new QHBoxLayout;
        padded->setContentsMargins(sidebarRowInset, 0, sidebarRowInset, 0);
        padded->addWidget(row);
        side->addLayout(padded);
        rows_.insert(section, row);
    }
    side->addStretch(1);
    fitSidebar();
    body->addWidget(sidebar);
    body->addWidget(new Divider(Qt::Vertical, this));
    content_ = new QStackedWidget(this);
    results_ = new SettingsSearchResults(content_);
    results_->onNavigate = [this](const SettingsTarget& target) {
        search_->setText(QString());
        navigator_->open(target);
    };
    content_->addWidget(results_);
    body->addWidget(content_, 1);

    connect(search_, &SettingsSearchField::textChanged, this, &BrenzaSettingsRoot::showContent);
    connect(navigator_, &SettingsNavigator::currentLocationChanged, this, &BrenzaSettingsRoot::showContent);
    // The owner applies the language after every saved change; only another table
    // makes the pages again, so that an edit keeps the page, its scroll and its focus.
    if (LocalizationManager* localization = context.localization) {
        textsSource_ = localization->tableSource();
        connect(localization, &LocalizationManager::languageChanged, this, [this, localization] {
            const QString source = localization->tableSource();
            if (source == textsSource_)
                return;
            textsSource_ = source;
            rebuildTexts();
        });
    }
    connect(facts_, &SettingsPageFacts::changed, this, [this] {
        if (isShowingResults())
            showContent();
    });
    applyTheme();
    showContent();
}

BrenzaSettingsRoot::~BrenzaSettingsRoot() = default;

QAbstractButton* BrenzaSettingsRoot::sidebarRow(SettingsSection section) const {
    return rows_.value(section);
}

QWidget* BrenzaSettingsRoot::currentPage() const {
    return isShowingResults() ? nullptr : content_->currentWidget();
}

bool BrenzaSettingsRoot::isShowingResults() const {
    return content_->currentWidget() == results_;
}

void BrenzaSettingsRoot::willShow(const SettingsRootContext& context) {
    context_ = context;
    // Other windows (the armed recording bar, the tray) save settings too: start from
    // what is stored now, not from the copy of the last opening.
    if (context_.store) {
        const AppSettings stored = context_.store->load();
        if (stored != settings_) {
            settings_ = stored;
            emit binding_->changed();
        }
    }
    applyTheme();
    facts_->conflicts = context_.conflicts;
    facts_->siblingIsRunning = context_.siblingIsRunning;
    refreshFacts();
    if (!cycler_) {
        cycler_ = new SettingsTabKeyCycler(window(), [this](bool backwards) { cycleSection(backwards); });
        cycler_->install();
    }
    navigator_->setRootOnScreen(true);
    if (!preparingPages_) {
        // After the first paint, not before it.
        preparingPages_ = true;
        QTimer::singleShot(pagePreparationDelayMilliseconds, this,
                           &BrenzaSettingsRoot::prepareRemainingPages);
    }
}

void BrenzaSettingsRoot::prepareRemainingPages() {
    preparingPages_ = false;
    if (!isVisible())
        return;
    for (SettingsSection section : sidebarSections()) {
        const SettingsSection key = registry_.page(section) ? section : SettingsSection::general;
        if (pages_.value(key))
            continue;
        pageFor(section)->ensurePolished();
        preparingPages_ = true;
        QTimer::singleShot(0, this, &BrenzaSettingsRoot::prepareRemainingPages);
        return;
    }
}

void BrenzaSettingsRoot::didHide() {
    navigator_->setRootOnScreen(false);
}

void BrenzaSettingsRoot::refreshFacts() {
    bool moved = false;
    if (context_.conflictsProvider) {
        const QSet<HotkeyAction> now = context_.conflictsProvider();
        moved = moved || now != facts_->conflicts;
        facts_->conflicts = now;
    }
    if (context_.siblingProvider) {
        const bool now = context_.siblingProvider();
        moved = moved || now != facts_->siblingIsRunning;
        facts_->siblingIsRunning = now;
    }
    if (moved)
        emit facts_->changed();
}

void BrenzaSettingsRoot::edit(const std::function<void(AppSettings&)>& change) {
    AppSettings fresh = context_.store ? context_.store->load() : settings_;
    const AppSettings before = fresh;
    change(fresh);
    if (fresh == before) {
        if (fresh != settings_) {
            settings_ = fresh;
            applyTheme();
            emit binding_->changed();
        }
        return;
    }
    settings_ = fresh;
    if (context_.store)
        context_.store->save(settings_);
    applyTheme();
    emit settingsApplied(settings_);
    if (context_.onSettingsChanged)
        context_.onSettingsChanged(settings_);
    // Pages refresh after the owner applied the change, so they show its outcome
    // (a login item that could not be written).
    emit binding_->changed();
    // Registering the shortcuts again may have found new conflicts.
    refreshFacts();
}

void BrenzaSettingsRoot::applyTheme() {
    bool dark = false;
    switch (settings_.appearanceMode) {
    case AppearanceMode::system:
        dark = SystemAppearance::isDark();
        break;
    case AppearanceMode::light:
        dark = false;
        break;
    case AppearanceMode::dark:
        dark = true;
        break;
    }
    QWidget* host = window() ? window() : this;
    host->setPalette(SettingsStyle::palette(dark));
    setPalette(SettingsStyle::palette(dark));
    themed_ = dark;
    update();
}

void BrenzaSettingsRoot::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), SettingsStyle::windowBackground(this));
}

QList<SettingsSearchEntry> BrenzaSettingsRoot::searchEntries() const {
    return BrenzaSettingsSearchIndex::entries(registry_.featureEntries(), facts_->conflicts,
                                              facts_->siblingIsRunning, SiblingApp::displayName());
}

QWidget* BrenzaSettingsRoot::pageFor(SettingsSection section) {
    auto factory = registry_.page(section);
    const SettingsSection key = factory ? section : SettingsSection::general;
    if (QWidget* page = pages_.value(key))
        return page;
    const SettingsPageContext context{binding_, navigator_, context_.updater, facts_, window()};
    QWidget* page = factory ? factory(context) : registry_.page(SettingsSection::general)(context);
    content_->addWidget(page);
    pages_.insert(key, page);
    return page;
}

void BrenzaSettingsRoot::showContent() {
    const QString query = search_->text();
    if (!query.isEmpty()) {
        results_->showResults(query, searchEntries());
        content_->setCurrentWidget(results_);
    } else {
        content_->setCurrentWidget(pageFor(navigator_->selection()));
    }
    refreshSidebar();
}

void BrenzaSettingsRoot::refreshSidebar() {
    const bool searching = !search_->text().isEmpty();
    for (auto it = rows_.begin(); it != rows_.end(); ++it)
        static_cast<SidebarRow*>(it.value())->setSelected(!searching && it.key() == navigator_->selection());
}

void BrenzaSettingsRoot::cycleSection(bool backwards) {
    const QList<SettingsSection> sections = sidebarSections();
    const qsizetype position = sections.indexOf(navigator_->selection());
    if (position < 0) {
        navigator_->open({SettingsSection::general, {}, {}, {}, {}});
        return;
    }
    const qsizetype count = sections.size();
    const qsizetype next = (position + (backwards ? -1 : 1) + count) % count;
    navigator_->open({sections.at(next), {}, {}, {}, {}});
}

void BrenzaSettingsRoot::fitSidebar() {
    // 176 points, or as wide as the longest section title needs in this language.
    int widest = sidebarWidth;
    for (QAbstractButton* row : rows_)
        widest = std::max(widest, row->sizeHint().width() + 2 * sidebarRowInset);
    sidebar_->setFixedWidth(widest);
}

void BrenzaSettingsRoot::rebuildTexts() {
    // Pages are made again in the new language; the navigator, query and settings stay.
    for (auto it = pages_.begin(); it != pages_.end(); ++it)
        if (it.value()) {
            content_->removeWidget(it.value());
            it.value()->deleteLater();
        }
    pages_.clear();
    header_->retranslate();
    search_->retranslate();
    for (QAbstractButton* row : rows_)
        static_cast<SidebarRow*>(row)->retitle();
    fitSidebar();
    if (window())
        window()->setWindowTitle(L("settings.title"));
    showContent();
}
