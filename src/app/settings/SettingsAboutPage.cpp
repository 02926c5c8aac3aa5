#include "app/settings/SettingsAboutPage.h"

#include "app/settings/PanelSettingsUpdatesSection.h"
#include "app/settings/PermissionSnapshots.h"
#include "app/settings/SettingsPermissionsSheet.h"
#include "diagnostics/AppVersion.h"
#include "platform/DesktopFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/ProductIcon.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "shared/ui/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The summary capsule: all granted in green, or the count missing in orange.
class SummaryBadge final : public QLabel {
public:
    explicit SummaryBadge(QWidget* parent) : QLabel(parent) {
        setFont(SettingsStyle::caption());
        setContentsMargins(8 + 16, 3, 8, 3);
    }
    void set(int missing) {
        missing_ = missing;
        color_ = missing == 0 ? QColor(52, 199, 89) : QColor(255, 149, 0);
        setText(missing == 0 ? L("about.permissions.allGranted") : L("about.permissions.missing", missing));
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color_);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        SettingsStyle::paintCapsule(painter, rect(), UiStyle::withOpacity(color_, 0.13), Qt::transparent);
        SymbolIcons::paint(painter, QRectF(8, (height() - 11) / 2.0, 11, 11),
                           missing_ == 0 ? QStringLiteral("checkmark.circle.fill")
                                         : QStringLiteral("exclamationmark.triangle.fill"),
                           11, color_, true);
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    int missing_ = 0;
    QColor color_;
};

QPushButton* linkButton(const QUrl& url, QWidget* parent) {
    auto* button = new QPushButton(L("about.website.open"), parent);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [url] {
        // Only the product's own https addresses are opened.
        if (url.scheme() == QStringLiteral("https"))
            Platform::services().desktopFiles().openURL(url);
    });
    return button;
}
} // namespace

int SettingsAboutPage::missingCount(const QList<SystemPermissions::Row>& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const SystemPermissions::Row& row) {
        return !row.isGranted && !isOptional(row.permission);
    }));
}

SettingsAboutPage::SettingsAboutPage(const SettingsPageContext& context, QWidget* parent)
    : SettingsPageScroll(SettingsSection::about, parent), snapshots_(new PermissionSnapshots(this)) {
    const BuildTarget target = BuildTarget::current();
    auto* identity = new QWidget;
    auto* stack = new QVBoxLayout(identity);
    stack->setContentsMargins(0, 8, 0, 8);
    stack->setSpacing(10);
    stack->addWidget(new ProductIcon(56, 42, identity), 0, Qt::AlignHCenter);
    auto* name = new SettingsLabel(target.displayName(), SettingsLabel::Ink::primary, identity);
    name->setFont(SettingsStyle::system(17));
    stack->addWidget(name, 0, Qt::AlignHCenter);
    auto* version = new SettingsLabel(L("about.version", AppVersion::displayString()),
                                      SettingsLabel::Ink::secondary, identity);
    version->setFont(SettingsStyle::caption());
    stack->addWidget(version, 0, Qt::AlignHCenter);
    addGroup(identity);

    if (context.updater) {
        updates_ = new SettingsGroup(L("about.section.updates"), {}, SettingsAnchor::aboutUpdates);
        updates_->addRow(new PanelSettingsUpdatesSection(context.updater));
        addGroup(updates_);
    }
    links_ = new SettingsGroup(L("about.section.links"), {}, SettingsAnchor::aboutLinks);
    if (target.websiteLinkEnabled()) {
        website_ = linkButton(target.websiteURL(), nullptr);
        links_->addRow(new SettingsRow(L("about.website"), website_, L("about.website.desc")));
        links_->addRow(new SettingsRowDivider);
    }
    links_->addRow(new SettingsRow(L("about.privacy"), linkButton(target.privacyPolicyURL(), nullptr),
                                   L("about.privacy.desc")));
    addGroup(links_);

    if (target.systemPermissionsListed()) {
        permissions_ = new SettingsGroup(L("privacy.permissions"), {}, SettingsAnchor::aboutPermissions);
        auto* control = new QWidget;
        auto* line = new QHBoxLayout(control);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        badge_ = new SummaryBadge(control);
        // Unknown until the first snapshot: no summary rather than a wrong one.
        badge_->hide();
        line->addWidget(badge_);
        view_ = new QPushButton(L("about.permissions.view"), control);
        view_->setAutoDefault(false);
        line->addWidget(view_);
        // This product shows no global shortcut here: the note's argument is empty.
        permissions_->addRow(new SettingsRow(L("about.permissions.status"), control,
                                             L("privacy.permissions.hotkeyNote", QString())));
        addGroup(permissions_);
        connect(view_, &QPushButton::clicked, this, [this] {
            if (!sheet_)
                sheet_ = new SettingsPermissionsSheet(window(), snapshots_->latest());
            WindowPlacement::overParent(
                *sheet_, QSizeF(SettingsPermissionsSheet::width, SettingsPermissionsSheet::height));
            sheet_->open();
        });
        connect(snapshots_, &PermissionSnapshots::ready, this, &SettingsAboutPage::showRows);
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                snapshots_->request();
        });
    }
}

void SettingsAboutPage::showEvent(QShowEvent* event) {
    SettingsPageScroll::showEvent(event);
    if (permissions_)
        snapshots_->request();
}

void SettingsAboutPage::showRows(const QList<SystemPermissions::Row>& rows) {
    if (!badge_)
        return;
    static_cast<SummaryBadge*>(badge_)->set(missingCount(rows));
    badge_->show();
}
