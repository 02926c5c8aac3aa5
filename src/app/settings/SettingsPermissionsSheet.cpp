#include "app/settings/SettingsPermissionsSheet.h"

#include "app/settings/PermissionSnapshots.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {
const QColor green(52, 199, 89);
const QColor orange(255, 149, 0);

class Line final : public QWidget {
public:
    explicit Line(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setObjectName(QStringLiteral("divider"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), UiStyle::withOpacity(SettingsStyle::primary(this), 0.1));
    }
};

// A caption in a tinted capsule.
class Badge final : public QLabel {
public:
    explicit Badge(QWidget* parent) : QLabel(parent) {
        setFont(SettingsStyle::caption());
        setContentsMargins(8, 3, 8, 3);
    }
    void set(const QString& text, const QColor& color) {
        setText(text);
        color_ = color;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        SettingsStyle::paintCapsule(painter, rect(), UiStyle::withOpacity(color_, 0.14), Qt::transparent);
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    QColor color_;
};

class Symbol final : public QWidget {
public:
    explicit Symbol(QWidget* parent) : QWidget(parent) { setFixedSize(22, 18); }
    void set(const QString& symbol, const QColor& color) {
        symbol_ = symbol;
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, 16, color_);
    }

private:
    QString symbol_;
    QColor color_;
};
} // namespace

QString SettingsPermissionsSheet::badgeKey(const SystemPermissions::Row& row) {
    if (row.isGranted)
        return QStringLiteral("permission.granted");
    return isOptional(row.permission) ? QStringLiteral("permission.notGranted")
                                      : QStringLiteral("permission.required");
}

SettingsPermissionsSheet::SettingsPermissionsSheet(QWidget* parent,
                                                   const QList<SystemPermissions::Row>& known)
    : QDialog(parent), snapshots_(new PermissionSnapshots(this)), poll_(std::make_unique<ScheduledWork>()) {
    setObjectName(QStringLiteral("permissionsSheet"));
    setWindowTitle(L("privacy.permissions"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(width, height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new SettingsLabel(L("privacy.permissions"), SettingsLabel::Ink::primary, this);
    header->setFont(SettingsStyle::headline());
    header->setContentsMargins(20, 18, 20, 12);
    column->addWidget(header);
    column->addWidget(new Line(this));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    list_ = new QVBoxLayout(body);
    list_->setContentsMargins(20, 20, 20, 20);
    list_->setSpacing(14);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(new Line(this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->addStretch(1);
    done_ = new QPushButton(L("common.done"), this);
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(done_);
    column->addLayout(footer);
    if (known.isEmpty())
        for (TovraSystemPermission permission : SystemPermissions::visible())
            rows_.append({permission, false});
    else
        rows_ = known;
    build(!known.isEmpty());
    connect(snapshots_, &PermissionSnapshots::ready, this, &SettingsPermissionsSheet::apply);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            snapshots_->request();
    });
}

SettingsPermissionsSheet::~SettingsPermissionsSheet() {
    poll_->cancel();
}

void SettingsPermissionsSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    poll_->cancel();
    snapshots_->request();
    QPointer<SettingsPermissionsSheet> self(this);
    *poll_ = Platform::scheduler().repeat(refreshSeconds, [self] {
        if (self)
            self->snapshots_->request();
    });
}

void SettingsPermissionsSheet::hideEvent(QHideEvent* event) {
    poll_->cancel();
    QDialog::hideEvent(event);
}

QPushButton* SettingsPermissionsSheet::actionButton(const QString& id) const {
    return findChild<QPushButton*>(QStringLiteral("action-") + id);
}

QLabel* SettingsPermissionsSheet::stateBadge(const QString& id) const {
    return findChild<QLabel*>(QStringLiteral("badge-") + id);
}

QWidget* SettingsPermissionsSheet::featureBox(const QString& id) const {
    return findChild<QWidget*>(QStringLiteral("features-") + id);
}

int SettingsPermissionsSheet::dividerCount() const {
    int count = 0;
    for (int i = 0; i < list_->count(); ++i)
        if (QWidget* w = list_->itemAt(i)->widget(); w && w->objectName() == QStringLiteral("divider"))
            ++count;
    return count;
}

void SettingsPermissionsSheet::build(bool statesKnown) {
    QWidget* body = list_->parentWidget();
    auto* intro = new SettingsLabel(L("privacy.permissions.intro"), SettingsLabel::Ink::secondary, body);
    intro->setFont(SettingsStyle::caption());
    intro->setWordWrap(true);
    list_->addWidget(intro);
    bool first = true;
    for (const SystemPermissions::Row& row : rows_) {
        if (!first)
            list_->addWidget(new Line(body));
        first = false;
        const QString id = row.id();
        auto* entry = new QWidget(body);
        entry->setObjectName(QStringLiteral("row-") + id);
        auto* stack = new QVBoxLayout(entry);
        stack->setContentsMargins(0, 4, 0, 4);
        stack->setSpacing(8);
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        auto* symbol = new Symbol(entry);
        symbol->setObjectName(QStringLiteral("symbol-") + id);
        line->addWidget(symbol, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(6);
        auto* name = new SettingsLabel(title(row.permission), SettingsLabel::Ink::primary, entry);
        name->setFont(SettingsStyle::system(13, QFont::Medium));
        titleLine->addWidget(name);
        if (isOptional(row.permission)) {
            auto* tag = new Badge(entry);
            tag->setObjectName(QStringLiteral("optional-") + id);
            tag->set(L("permission.optional"), SettingsStyle::secondary(this));
            tag->setContentsMargins(6, 1, 6, 1);
            titleLine->addWidget(tag);
        }
        titleLine->addStretch(1);
        texts->addLayout(titleLine);
        auto* usage =
            new SettingsLabel(usageDescription(row.permission), SettingsLabel::Ink::secondary, entry);
        usage->setFont(SettingsStyle::caption());
        usage->setWordWrap(true);
        texts->addWidget(usage);
        line->addLayout(texts, 1);
        line->addSpacing(12);
        auto* badge = new Badge(entry);
        badge->setObjectName(QStringLiteral("badge-") + id);
        badge->setVisible(statesKnown);
        line->addWidget(badge, 0, Qt::AlignTop);
        auto* action = new QPushButton(entry);
        action->setObjectName(QStringLiteral("action-") + id);
        action->setAutoDefault(false);
        action->setVisible(statesKnown);
        line->addWidget(action, 0, Qt::AlignTop);
        stack->addLayout(line);
        // Where the desktop has no settings page to open, what the user does instead.
        auto* howTo = new SettingsLabel(howToGrant(row.permission), SettingsLabel::Ink::primary, entry);
        howTo->setObjectName(QStringLiteral("howTo-") + id);
        howTo->setFont(SettingsStyle::caption());
        howTo->setWordWrap(true);
        howTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
        howTo->setContentsMargins(32, 0, 0, 0);
        howTo->hide();
        stack->addWidget(howTo);
        const TovraSystemPermission permission = row.permission;
        connect(action, &QPushButton::clicked, this, [this, permission, id, action, howTo] {
            if (requestAccessAndOpenSettings(permission))
                return;
            panesMissing_.append(id);
            action->hide();
            howTo->show();
        });

        auto* disclosure = new QToolButton(entry);
        disclosure->setText(L("permission.enables"));
        disclosure->setCheckable(true);
        disclosure->setAutoRaise(true);
        disclosure->setArrowType(Qt::RightArrow);
        disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        disclosure->setFont(SettingsStyle::system(10, QFont::DemiBold));
        auto* features = new QWidget(entry);
        features->setObjectName(QStringLiteral("features-") + id);
        auto* featureColumn = new QVBoxLayout(features);
        featureColumn->setContentsMargins(32, 4, 0, 0);
        featureColumn->setSpacing(4);
        for (const QString& feature : featureList(row.permission)) {
            auto* item = new SettingsLabel(QStringLiteral("\u2713  ") + feature,
                                           SettingsLabel::Ink::secondary, features);
            item->setFont(SettingsStyle::caption());
            item->setWordWrap(true);
            featureColumn->addWidget(item);
        }
        auto* pane = new SettingsLabel(L("permission.settingsLabel", settingsPaneName(row.permission)),
                                       SettingsLabel::Ink::tertiary, features);
        pane->setFont(SettingsStyle::caption2());
        featureColumn->addWidget(pane);
        if (requiresRelaunch(row.permission)) {
            auto* note =
                new SettingsLabel(L("permission.relaunchNote"), SettingsLabel::Ink::tertiary, features);
            note->setFont(SettingsStyle::caption2());
            note->setObjectName(QStringLiteral("relaunch-") + id);
            featureColumn->addWidget(note);
        }
        features->hide();
        connect(disclosure, &QToolButton::toggled, features, [features, disclosure](bool open) {
            features->setVisible(open);
            disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        });
        auto* indent = new QHBoxLayout;
        indent->setContentsMargins(32, 0, 0, 0);
        indent->addWidget(disclosure);
        indent->addStretch(1);
        stack->addLayout(indent);
        stack->addWidget(features);
        list_->addWidget(entry);
    }
    list_->addStretch(1);
    if (statesKnown)
        apply(rows_);
}

void SettingsPermissionsSheet::apply(const QList<SystemPermissions::Row>& rows) {
    // Rows keep their widgets (and whether they are expanded); only the states change.
    rows_ = rows;
    for (const SystemPermissions::Row& row : rows) {
        const QString id = row.id();
        auto* badge = static_cast<Badge*>(stateBadge(id));
        QPushButton* action = actionButton(id);
        auto* symbol = findChild<Symbol*>(QStringLiteral("symbol-") + id);
        if (!badge || !action || !symbol)
            continue;
        const QColor color = row.isGranted                ? green
                             : isOptional(row.permission) ? SettingsStyle::secondary(this)
                                                          : orange;
        badge->set(L(badgeKey(row)), color);
        badge->show();
        // Made before the sheet took the window's palette: its ink is set here with the rest.
        if (auto* tag = static_cast<Badge*>(findChild<QLabel*>(QStringLiteral("optional-") + id)))
            tag->set(L("permission.optional"), SettingsStyle::secondary(this));
        action->setText(row.isGranted ? L("permission.manage") : L("permission.grant"));
        action->setVisible(!panesMissing_.contains(id));
        symbol->set(iconName(row.permission), row.isGranted ? green : SettingsStyle::accent(this));
    }
}
