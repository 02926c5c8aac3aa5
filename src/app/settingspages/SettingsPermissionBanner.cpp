#include "app/settingspages/SettingsPermissionBanner.h"

#include "platform/SerialQueue.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QColor orange(0xff, 0x95, 0x00);

// The rounded orange box the line sits on.
class BannerBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        QColor fill = orange;
        fill.setAlphaF(0.1);
        painter.fillPath(path, fill);
        QColor line = orange;
        line.setAlphaF(0.35);
        painter.setPen(QPen(line, 1));
        painter.drawPath(path);
    }
};

QPixmap warningSymbol() {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(9, 1.5);
    triangle.lineTo(17, 16);
    triangle.lineTo(1, 16);
    triangle.closeSubpath();
    painter.fillPath(triangle, orange);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 6.5), QPointF(9, 10.5));
    painter.drawPoint(QPointF(9, 13.5));
    return pixmap;
}
} // namespace

SettingsPermissionBanner::SettingsPermissionBanner(TovraSystemPermission permission,
                                                   std::function<bool()> check, QWidget* parent)
    : QWidget(parent), permission_(permission), check_(std::move(check)),
      queue_(std::make_unique<SerialQueue>(QStringLiteral("app.brenza.settings.permissionBanner"))) {
    if (!check_)
        check_ = [permission] { return ::isGranted(permission); };
    setObjectName(QStringLiteral("settingsPermissionBanner"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new BannerBox(this);
    outer->addWidget(box);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(10);
    auto* symbol = new QLabel(box);
    symbol->setPixmap(warningSymbol());
    line->addWidget(symbol, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* title = new QLabel(L(QStringLiteral("capture.permissionBanner.title"), ::title(permission)), box);
    QFont titleFont = SettingsStyle::body();
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    // "Permission “Screen Recording” is needed" runs longer than the page in some languages.
    title->setWordWrap(true);
    auto* usage = new QLabel(usageDescription(permission), box);
    usage->setFont(SettingsStyle::caption());
    usage->setWordWrap(true);
    usage->setForegroundRole(QPalette::PlaceholderText);
    // Where the desktop has no settings page to open, what the user does instead.
    auto* howTo = new QLabel(howToGrant(permission), box);
    howTo->setObjectName(QStringLiteral("howTo"));
    howTo->setFont(SettingsStyle::caption());
    howTo->setWordWrap(true);
    howTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    howTo->hide();
    column->addWidget(title);
    column->addWidget(usage);
    column->addWidget(howTo);
    line->addLayout(column, 1);
    line->addSpacing(12);
    auto* grant = new QPushButton(L(QStringLiteral("permission.grant")), box);
    grant->setObjectName(QStringLiteral("grantButton"));
    connect(grant, &QPushButton::clicked, this, [this, grant, howTo] {
        if (!requestAccessAndOpenSettings(permission_)) {
            grant->hide();
            howTo->show();
        }
        checkNow();
    });
    line->addWidget(grant, 0, Qt::AlignVCenter);
    // Hidden, not merely empty: a shown banner of no height would still take the page's
    // spacing above the first group.
    setVisible(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && watching_)
            checkNow();
    });
    if (QWidget* host = parentWidget()) {
        host->installEventFilter(this);
        if (host->isVisible())
            startWatching();
    }
}

SettingsPermissionBanner::~SettingsPermissionBanner() {
    poll_.cancel();
    // Runs what is queued; its answers are dropped with this object's posted events.
    queue_.reset();
}

void SettingsPermissionBanner::checkNow() {
    const std::function<bool()> check = check_;
    queue_->async([this, check] {
        const bool granted = check();
        QMetaObject::invokeMethod(
            this, [this, granted] { apply(granted); }, Qt::QueuedConnection);
    });
}

void SettingsPermissionBanner::waitForChecks() {
    queue_->sync([] {});
    QCoreApplication::sendPostedEvents(this);
}

void SettingsPermissionBanner::apply(bool granted) {
    granted_ = granted;
    setVisible(!granted);
    emit answered(granted);
}

void SettingsPermissionBanner::startWatching() {
    if (watching_)
        return;
    watching_ = true;
    checkNow();
    poll_ = Platform::scheduler().repeat(checkIntervalSeconds, [this] { checkNow(); });
}

void SettingsPermissionBanner::stopWatching() {
    watching_ = false;
    poll_.cancel();
}

bool SettingsPermissionBanner::event(QEvent* event) {
    // The banner is hidden while the permission is granted, so its own show and hide say
    // nothing about the page: the checks follow the page it sits on.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget()) {
        parentWidget()->removeEventFilter(this);
    } else if (event->type() == QEvent::ParentChange) {
        if (QWidget* host = parentWidget()) {
            host->installEventFilter(this);
            if (host->isVisible())
                startWatching();
            else
                stopWatching();
        } else {
            stopWatching();
        }
    }
    return QWidget::event(event);
}

bool SettingsPermissionBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Show)
            startWatching();
        else if (event->type() == QEvent::Hide)
            stopWatching();
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsPermissionBanner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A banner on screen without a page around it.
    if (!parentWidget())
        startWatching();
}

void SettingsPermissionBanner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!parentWidget())
        stopWatching();
}
