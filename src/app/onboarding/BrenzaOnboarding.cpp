#include "app/onboarding/BrenzaOnboarding.h"

#include "diagnostics/SystemPermissions.h"
#include "diagnostics/TovraSystemPermission.h"
#include "platform/PreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"
#include "shared/localization/TableFollower.h"
#include "shared/services/CaptureSaveFolder.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "shared/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QWindow>

namespace {
constexpr int windowWidth = 520;
constexpr int windowHeight = 560;

SettingsLabel* text(const QString& content, const QFont& font, SettingsLabel::Ink ink, QWidget* parent) {
    auto* label = new SettingsLabel(content, ink, parent);
    label->setFont(font);
    return label;
}

SettingsLabel* sectionHeading(const QString& title, QWidget* parent) {
    return text(title.toUpper(), SettingsStyle::system(11, QFont::DemiBold), SettingsLabel::Ink::secondary,
                parent);
}

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), UiStyle::withOpacity(SettingsStyle::primary(this), 0.1));
    }
};

// A symbol in a fixed colour.
class Glyph final : public QWidget {
public:
    Glyph(QString symbol, QColor color, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), color_(std::move(color)) {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, 16, color_, true);
    }

private:
    QString symbol_;
    QColor color_;
};

} // namespace

BrenzaOnboarding::BrenzaOnboarding(PreferencesStore& defaults, const Screens& screens,
                                   std::function<AppearanceMode()> appearance,
                                   PickerFactory makeSaveFolderPicker, LocalizationManager* localization)
    : defaults_(defaults), screens_(screens), appearance_(std::move(appearance)),
      makePicker_(std::move(makeSaveFolderPicker)), localization_(localization),
      alive_(std::make_shared<bool>(true)) {}

BrenzaOnboarding::~BrenzaOnboarding() {
    *alive_ = false;
    delete window_.data();
}

void BrenzaOnboarding::show(std::function<void()> onOpenSettings) {
    if (!window_) {
        const std::weak_ptr<bool> alive = alive_;
        const auto complete = [this, alive] {
            if (alive.expired())
                return false;
            defaults_.setBool(completedKey, true);
            if (window_)
                window_->hide();
            return true;
        };
        window_ = new BrenzaOnboardingWindow(
            defaults_,
            [complete, onOpenSettings] {
                complete();
                if (onOpenSettings)
                    onOpenSettings();
            },
            [complete] { complete(); }, makePicker_);
        TableFollower::follow(localization_, window_, [window = window_.data()] { window->retranslate(); });
        applyAppearance(appearance_ ? appearance_() : AppearanceMode::system);
        WindowPlacement::centre(*window_, QSizeF(windowWidth, windowHeight), screens_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void BrenzaOnboarding::applyAppearance(AppearanceMode mode) {
    // The settings window's palette: the guide is drawn in its styles.
    if (window_)
        window_->setPalette(SettingsStyle::palette(resolvedIsDark(mode, SystemAppearance::isDark())));
}

BrenzaOnboardingWindow::BrenzaOnboardingWindow(PreferencesStore& defaults,
                                               std::function<void()> onOpenSettings,
                                               std::function<void()> onDone,
                                               const BrenzaOnboarding::PickerFactory& makePicker)
    : QWidget(nullptr, Qt::Window), onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("brenzaOnboarding"));
    const QString appName = BuildTarget::current().displayName();
    // Sets a text now, and again from retranslate().
    const auto keep = [this](std::function<void()> setText) {
        setText();
        texts_.push_back(std::move(setText));
    };
    keep([this, appName] { setWindowTitle(L("onboarding.title", appName)); });
    // No taller than its design, lower on a short display: the sections scroll.
    setFixedWidth(windowWidth);
    setMaximumHeight(windowHeight);
    resize(windowWidth, windowHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 26, 24, 18);
    headerColumn->setSpacing(8);
    if (!QApplication::windowIcon().isNull()) {
        auto* icon = new QLabel(header);
        icon->setPixmap(QApplication::windowIcon().pixmap(72, 72));
        icon->setAlignment(Qt::AlignHCenter);
        headerColumn->addWidget(icon);
    }
    auto* title =
        text(QString(), SettingsStyle::system(17, QFont::DemiBold), SettingsLabel::Ink::primary, header);
    keep([title, appName] { title->setText(L("onboarding.title", appName)); });
    title->setAlignment(Qt::AlignHCenter);
    headerColumn->addWidget(title);
    auto* subtitle = text(QString(), SettingsStyle::system(12), SettingsLabel::Ink::secondary, header);
    keep([subtitle] { subtitle->setText(L("onboarding.subtitle")); });
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setWordWrap(true);
    headerColumn->addWidget(subtitle);
    column->addWidget(header);
    column->addWidget(new Divider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(18);

    auto* permissionSection = new QWidget(body);
    permissions_ = new QVBoxLayout(permissionSection);
    permissions_->setContentsMargins(0, 0, 0, 0);
    permissions_->setSpacing(8);
    sections->addWidget(permissionSection);
    refreshPermissions();

    auto* shortcuts = new QVBoxLayout;
    shortcuts->setSpacing(8);
    auto* shortcutsHeading = sectionHeading(QString(), body);
    keep([shortcutsHeading] { shortcutsHeading->setText(L("onboarding.shortcuts").toUpper()); });
    shortcuts->addWidget(shortcutsHeading);
    const AppSettings settings = SettingsStore(defaults).load();
    const std::pair<QString, std::optional<GlobalHotkeyBinding>> rows[] = {
        {QStringLiteral("menu.screenshot"), settings.screenshotHotkey},
        {QStringLiteral("menu.record"), settings.recordingHotkey},
        {QStringLiteral("menu.recordAudio"), settings.audioRecordingHotkey},
        {QStringLiteral("menu.screenshotDelayed.plain"), settings.delayedScreenshotHotkey},
    };
    for (const auto& [nameKey, binding] : rows) {
        auto* line = new QHBoxLayout;
        auto* name = text(QString(), SettingsStyle::system(12), SettingsLabel::Ink::primary, body);
        keep([name, key = nameKey] { name->setText(L(key)); });
        line->addWidget(name);
        line->addStretch(1);
        if (binding) {
            const QString keys = GlobalHotKey::displayName(binding->keyCode, binding->modifierMask);
            line->addWidget(new KeyCapsule(keys, body));
            shortcutTexts_.append(keys);
        } else {
            auto* unset = text(QString(), SettingsStyle::caption(), SettingsLabel::Ink::secondary, body);
            line->addWidget(unset);
            const qsizetype index = shortcutTexts_.size();
            shortcutTexts_.append(QString());
            keep([this, unset, index] {
                unset->setText(L("onboarding.noShortcut"));
                shortcutTexts_[index] = unset->text();
            });
        }
        shortcuts->addLayout(line);
    }
    openShortcuts_ = new QPushButton(body);
    keep([this] { openShortcuts_->setText(L("onboarding.openShortcuts")); });
    openShortcuts_->setFlat(true);
    openShortcuts_->setAutoDefault(false);
    openShortcuts_->setCursor(Qt::PointingHandCursor);
    connect(openShortcuts_, &QPushButton::clicked, this, [onOpenSettings] { onOpenSettings(); });
    shortcuts->addWidget(openShortcuts_, 0, Qt::AlignLeft);
    sections->addLayout(shortcuts);

    auto* files = new QVBoxLayout;
    files->setSpacing(8);
    auto* filesHeading = sectionHeading(QString(), body);
    keep([filesHeading] { filesHeading->setText(L("onboarding.files").toUpper()); });
    files->addWidget(filesHeading);
    auto* folderLine = new QHBoxLayout;
    auto* folderName = text(QString(), SettingsStyle::system(12), SettingsLabel::Ink::primary, body);
    keep([folderName] { folderName->setText(L("capture.saveFolder")); });
    folderLine->addWidget(folderName);
    folderLine->addStretch(1);
    if (makePicker) {
        folderLine->addWidget(makePicker(body));
    } else {
        const QString folder =
            CaptureSaveFolder::captures().configuredURL(defaults, CaptureFileSystem::standard());
        auto* path = text(folder, SettingsStyle::system(12), SettingsLabel::Ink::secondary, body);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        folderLine->addWidget(path);
    }
    files->addLayout(folderLine);
    auto* filesNote = text(QString(), SettingsStyle::caption(), SettingsLabel::Ink::secondary, body);
    keep([filesNote] { filesNote->setText(L("onboarding.files.desc")); });
    filesNote->setWordWrap(true);
    files->addWidget(filesNote);
    sections->addLayout(files);
    sections->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(new Divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch(1);
    done_ = new QPushButton(this);
    keep([this] { done_->setText(L("onboarding.done")); });
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, [this] { onDone_(); });
    footer->addWidget(done_);
    column->addLayout(footer);

    // A permission granted in the desktop's settings shows once the user comes back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshPermissions();
    });
}

QWidget* BrenzaOnboardingWindow::permissionRow(const QString& id) const {
    return findChild<QWidget*>(QStringLiteral("permission-") + id);
}

void BrenzaOnboardingWindow::refreshPermissions() {
    QWidget* section = permissions_->parentWidget();
    while (QLayoutItem* item = permissions_->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    relaunchNote_ = nullptr;
    permissions_->addWidget(sectionHeading(L("onboarding.permissions"), section));
    bool missing = false;
    for (const SystemPermissions::Row& row : SystemPermissions::snapshot()) {
        if (isOptional(row.permission))
            continue;
        auto* line = new QWidget(section);
        line->setObjectName(QStringLiteral("permission-") + row.id());
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        h->addWidget(row.isGranted
                         ? new Glyph(QStringLiteral("checkmark.circle.fill"), QColor(52, 199, 89), line)
                         : new Glyph(iconName(row.permission), QColor(255, 149, 0), line));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(text(title(row.permission), SettingsStyle::system(12, QFont::Medium),
                              SettingsLabel::Ink::primary, line));
        auto* usage = text(usageDescription(row.permission), SettingsStyle::caption(),
                           SettingsLabel::Ink::secondary, line);
        usage->setWordWrap(true);
        texts->addWidget(usage);
        h->addLayout(texts, 1);
        if (row.isGranted) {
            h->addWidget(
                text(L("onboarding.granted"), SettingsStyle::caption(), SettingsLabel::Ink::secondary, line));
        } else {
            missing = true;
            // Where the desktop has no settings page to open, the button gives way to what
            // the user does instead; that stays through later refreshes.
            const QString id = row.id();
            auto* howTo =
                text(howToGrant(row.permission), SettingsStyle::caption(), SettingsLabel::Ink::primary, line);
            howTo->setObjectName(QStringLiteral("howTo-") + id);
            howTo->setWordWrap(true);
            howTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texts->addWidget(howTo);
            auto* grant = new QPushButton(L("permission.grant"), line);
            grant->setAutoDefault(false);
            const bool withoutPane = panesMissing_.contains(id);
            howTo->setVisible(withoutPane);
            grant->setVisible(!withoutPane);
            const TovraSystemPermission permission = row.permission;
            connect(grant, &QPushButton::clicked, line, [this, permission, id, grant, howTo] {
                if (requestAccessAndOpenSettings(permission))
                    return;
                panesMissing_.append(id);
                grant->hide();
                howTo->show();
            });
            h->addWidget(grant);
        }
        permissions_->addWidget(line);
    }
    if (missing) {
        auto* note = text(L("permission.relaunchNote"), SettingsStyle::caption(),
                          SettingsLabel::Ink::secondary, section);
        note->setWordWrap(true);
        relaunchNote_ = note;
        permissions_->addWidget(note);
    }
}

void BrenzaOnboardingWindow::retranslate() {
    for (const std::function<void()>& setText : texts_)
        setText();
    refreshPermissions();
}

void BrenzaOnboardingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onDone_();
        return;
    }
    // As the window manager's close: hidden, and it greets again at the next launch.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BrenzaOnboardingWindow::mousePressEvent(QMouseEvent* event) {
    // The background moves the window.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void BrenzaOnboardingWindow::closeEvent(QCloseEvent* event) {
    // Kept for the menu's "show again"; the flag stays unset, so it greets again next launch.
    event->ignore();
    hide();
}

void BrenzaOnboardingWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), SettingsStyle::windowBackground(this));
}
