#include "shared/settingsui/SettingsHeader.h"

#include "platform/ModalAlert.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/ProductIcon.h"
#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
// A history step: a symbol in a 24 x 22 box, dimmed while it cannot step.
class HistoryNavButton final : public QAbstractButton {
public:
    HistoryNavButton(QString symbol, QWidget* parent) : QAbstractButton(parent), symbol_(std::move(symbol)) {
        setFixedSize(24, 22);
        setFocusPolicy(Qt::NoFocus);
        SettingsHoverButtonStyle::apply(this, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor ink = isEnabled() ? SettingsStyle::primary(this)
                                       : UiStyle::withOpacity(SettingsStyle::secondary(this), 0.35);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, 13, ink);
    }

private:
    QString symbol_;
};

} // namespace

TrafficLightCloseButton::TrafficLightCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setToolTip(L("settings.close"));
}

bool TrafficLightCloseButton::hitButton(const QPoint& pos) const {
    // The 13 pt dot grown by 6 pt on every side.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= 12.5 * 12.5;
}

void TrafficLightCloseButton::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void TrafficLightCloseButton::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void TrafficLightCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(QRectF(rect()).center() - QPointF(6.5, 6.5), QSizeF(13, 13));
    painter.setPen(QPen(QColor(0, 0, 0, 38), 0.5));
    painter.setBrush(QColor(255, 95, 87));
    painter.drawEllipse(dot);
    if (hovered_) {
        const QColor ink(115, 14, 0, 230);
        painter.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = dot.center();
        painter.drawLine(c + QPointF(-2.4, -2.4), c + QPointF(2.4, 2.4));
        painter.drawLine(c + QPointF(-2.4, 2.4), c + QPointF(2.4, -2.4));
    }
}

SettingsWindowDragArea::SettingsWindowDragArea(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SettingsWindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    event->accept();
}

SettingsHeader::SettingsHeader(SettingsNavigator* navigator, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), navigator_(navigator), onClose_(std::move(onClose)) {
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 20, 8);
    row->setSpacing(12);
    close_ = new TrafficLightCloseButton(this);
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
    row->addWidget(close_);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(2);
    back_ = new HistoryNavButton(QStringLiteral("chevron.backward"), this);
    forward_ = new HistoryNavButton(QStringLiteral("chevron.forward"), this);
    pair->addWidget(back_);
    pair->addWidget(forward_);
    row->addLayout(pair);
    row->addWidget(new SettingsWindowDragArea(this), 1);

    titleGroup_ = new QWidget(this);
    auto* group = new QHBoxLayout(titleGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(8);
    group->addWidget(new ProductIcon(22, 16, titleGroup_));
    title_ = new QLabel(titleGroup_);
    title_->setFont(SettingsStyle::system(17));
    group->addWidget(title_);
    titleGroup_->installEventFilter(this);
    for (QWidget* child : titleGroup_->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (navigator_) {
        connect(back_, &QAbstractButton::clicked, navigator_, &SettingsNavigator::goBack);
        connect(forward_, &QAbstractButton::clicked, navigator_, &SettingsNavigator::goForward);
        connect(navigator_, &SettingsNavigator::historyFlagsChanged, this,
                &SettingsHeader::refreshHistoryButtons);
    }
    refreshHistoryButtons();
    retranslate();
}

void SettingsHeader::retranslate() {
    title_->setText(L("settings.title"));
    close_->setToolTip(L("settings.close"));
    back_->setToolTip(L("settings.back"));
    forward_->setToolTip(L("settings.forward"));
    titleGroup_->adjustSize();
    resizeEvent(nullptr);
}

void SettingsHeader::refreshHistoryButtons() {
    back_->setEnabled(navigator_ && navigator_->canGoBack());
    forward_->setEnabled(navigator_ && navigator_->canGoForward());
}

void SettingsHeader::resizeEvent(QResizeEvent*) {
    // The title group is centred over the whole row, in front of the drag area.
    const QSize size = titleGroup_->sizeHint();
    const int top = 14 + (30 - size.height()) / 2;
    titleGroup_->setGeometry((width() - size.width()) / 2, top, size.width(), size.height());
    titleGroup_->raise();
}

bool SettingsHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleGroup_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        registerTitleClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsHeader::registerTitleClick() {
    const double now = Platform::scheduler().now();
    titleClickCount_ = now - lastTitleClick_ < titleClickGapSeconds ? titleClickCount_ + 1 : 1;
    lastTitleClick_ = now;
    if (titleClickCount_ >= titleClicksForPrompt) {
        titleClickCount_ = 0;
        runCaptureVisibilityPrompt();
    }
}

void SettingsHeader::runCaptureVisibilityPrompt() {
    PreferencesStore& defaults = Platform::preferencesStore();
    const QString key = CaptureProcessVisibility::defaultsKey;
    const bool visible = defaults.boolForKey(key);
    // X11 cannot keep our windows out of other programs' captures: the choice decides
    // whether our panels show in our own captures.
    const AlertContent content{
        L("settings.captureDemo.title"),
        visible ? L("settings.captureDemo.disableMessage") : L("settings.captureDemo.enableMessage"),
        {visible ? L("settings.captureDemo.disable") : L("settings.captureDemo.enable"), L("common.cancel")},
        {}};
    if (Platform::modalAlert().run(content) == 0)
        defaults.setBool(key, !defaults.boolForKey(key));
}
