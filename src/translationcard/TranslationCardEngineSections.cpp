// The engines on a card: one collapsible section per engine in the vertical layout
// (header with grip, chevron, name, default badge and status badge; the body its status
// calls for), and one tab per engine over the horizontal layout's translation column.
#include "shared/localization/Localization.h"
#include "shared/ui/SymbolIcons.h"
#include "translationcard/CardDragControls.h"
#include "translationcard/TranslationCardParts.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace TranslationCardParts {

namespace {

using Kind = TranslationResultModel::EngineStatus::Kind;
const QColor systemOrange(255, 149, 0);

QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

QString localizedName(const TranslationProviderConfiguration& provider) {
    return provider.displayName([](const QString& key) { return L(key); });
}

// One symbol drawn at a fixed size in a fixed frame.
class SymbolMark : public QWidget {
public:
    SymbolMark(QString symbol, double side, QSize frame, std::function<QColor()> colour, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), side_(side), colour_(std::move(colour)) {
        setFixedSize(frame);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, side_, colour_());
    }

private:
    QString symbol_;
    double side_;
    std::function<QColor()> colour_;
};

class Dot : public QWidget {
public:
    Dot(std::function<QColor()> colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour)) {
        setFixedSize(4, 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    std::function<QColor()> colour_;
};

// The default engine's capsule.
class DefaultBadge : public QLabel {
public:
    DefaultBadge(TranslationResultView& view, QWidget* parent) : QLabel(parent), view_(view) {
        setObjectName(QStringLiteral("defaultBadge"));
        setTextFormat(Qt::PlainText);
        setText(L(QStringLiteral("translate.provider.default")));
        setFont(TranslationCardParts::font(8, QFont::DemiBold));
        setContentsMargins(4, 1, 4, 1);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(view_.model().theme().accentSoft());
            const double radius = height() / 2.0;
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        setColour(this, view_.model().theme().accent());
        QLabel::paintEvent(event);
    }

private:
    TranslationResultView& view_;
};

// The header row: a click anywhere but the grip opens or closes the section.
class SectionHeader : public QWidget {
public:
    SectionHeader(TranslationResultView& view, QString engineID, QWidget* parent)
        : QWidget(parent), view_(view), id_(std::move(engineID)) {
        setObjectName(QStringLiteral("header"));
        connect(&view_, &TranslationResultView::hoverChanged, this, qOverload<>(&QWidget::update));
    }
    QString hoverKey() const { return QStringLiteral("section-") + id_; }

protected:
    void enterEvent(QEnterEvent*) override { view_.setHoveredButton(hoverKey()); }
    void leaveEvent(QEvent*) override { view_.clearHoveredButton(hoverKey()); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            view_.model().toggleSection(id_);
    }
    void paintEvent(QPaintEvent*) override {
        if (view_.hoveredButton() != hoverKey())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(view_.model().theme().fgPrimary(), 0.06));
        painter.drawRoundedRect(QRectF(rect()), sectionCorner, sectionCorner);
    }

private:
    TranslationResultView& view_;
    QString id_;
};

QString badgeKey(const std::optional<TranslationResultModel::EngineStatus>& status) {
    if (!status)
        return QStringLiteral("none");
    switch (status->kind) {
    case Kind::idle:
        return QStringLiteral("none");
    case Kind::running:
        return QStringLiteral("running");
    case Kind::ready:
        return QStringLiteral("ready");
    case Kind::needsPack:
        return QStringLiteral("needsPack");
    case Kind::needsTarget:
        return QStringLiteral("needsTarget");
    case Kind::failed:
        return QStringLiteral("failed");
    }
    return {};
}

} // namespace

// Engine section

EngineSection::EngineSection(TranslationResultView& view, const TranslationProviderConfiguration& provider,
                             int index, QWidget* parent)
    : HoverPanel(view, provider.id, parent), provider_(provider), index_(index) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    header_ = new SectionHeader(view_, provider_.id, this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    TranslationResultView* owner = &view_;
    grip_ = new SymbolMark(
        QStringLiteral("line.3.horizontal"), 9, QSize(14, 18),
        [owner] { return owner->model().theme().fgTertiary(); }, header_);
    grip_->setObjectName(QStringLiteral("grip"));
    grip_->setToolTip(L(QStringLiteral("translate.provider.reorder")));
    row->addWidget(grip_);
    chevron_ = new QLabel(header_);
    chevron_->setObjectName(QStringLiteral("chevron"));
    row->addWidget(chevron_);
    name_ = label(localizedName(provider_), 10, header_, QFont::DemiBold);
    name_->setObjectName(QStringLiteral("name"));
    row->addWidget(name_);
    defaultBadge_ = new DefaultBadge(view_, header_);
    row->addWidget(defaultBadge_);
    row->addStretch(1);
    column_->addWidget(header_);
}

QString EngineSection::bodyKey() const {
    const TranslationResultModel& model = view_.model();
    if (!model.expanded().contains(provider_.id))
        return QStringLiteral("closed");
    const auto status = model.status(provider_.id);
    if (!status || status->kind == Kind::idle || status->kind == Kind::ready)
        return QStringLiteral("box");
    switch (status->kind) {
    case Kind::running:
        if (model.drafts().value(provider_.id).isEmpty())
            return QStringLiteral("running:") + runningText(model.elapsedSeconds());
        return QStringLiteral("box");
    default:
        return statusKey(status);
    }
}

void EngineSection::rebuildBody() {
    retire(body_);
    body_ = nullptr;
    box_ = nullptr;
    if (bodyKey_ == QStringLiteral("closed"))
        return;
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(divider(view_, body_));
    const auto status = view_.model().status(provider_.id);
    auto pad = [this, stack](QWidget* content) {
        auto* frame = new QWidget(body_);
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(8, 8, 8, 8);
        content->setParent(frame);
        inside->addWidget(content);
        inside->addStretch(1);
        stack->addWidget(frame);
        return frame;
    };
    if (bodyKey_ == QStringLiteral("box")) {
        box_ = new TranslationBox(view_, provider_.id, false, body_);
        stack->addWidget(box_);
    } else if (bodyKey_.startsWith(QStringLiteral("running:"))) {
        QWidget* line = pad(statusLine(view_, runningText(view_.model().elapsedSeconds()), true, nullptr));
        line->setObjectName(QStringLiteral("runningLine"));
        line->setFixedHeight(runningLineHeight);
    } else if (status->kind == Kind::needsPack) {
        pad(packMissing(view_, provider_.id, *status, nullptr));
    } else if (status->kind == Kind::needsTarget) {
        pad(targetChooser(view_, provider_.id, status->text, nullptr));
    } else {
        pad(failure(status->text, nullptr));
    }
    column_->addWidget(body_);
    body_->show();
}

void EngineSection::syncHeader() {
    const TranslationResultModel& model = view_.model();
    const PanelTheme& theme = model.theme();
    const bool open = model.expanded().contains(provider_.id);
    chevron_->setPixmap(
        SymbolIcons::pixmap(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 9,
                            theme.fgSecondary(), devicePixelRatioF()));
    chevron_->setProperty("symbol", open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    setColour(name_, theme.fgPrimary());
    defaultBadge_->setVisible(index_ == 0);

    const auto status = model.status(provider_.id);
    const QString key = badgeKey(status);
    if (key != statusBadgeKey_ || !statusBadge_) {
        retire(statusBadge_);
        statusBadgeKey_ = key;
        TranslationResultView* owner = &view_;
        if (key == QStringLiteral("running")) {
            statusBadge_ = new QWidget(header_);
            statusBadge_->setFixedSize(14, 14);
            auto* spinner = new Spinner(view_, 9, statusBadge_);
            spinner->move(2, 2);
        } else if (key == QStringLiteral("ready")) {
            statusBadge_ = new Dot([owner] { return owner->model().theme().accent(); }, header_);
        } else if (key == QStringLiteral("needsPack")) {
            statusBadge_ = new SymbolMark(
                QStringLiteral("arrow.down.circle"), 9, QSize(11, 11), [] { return systemOrange; }, header_);
        } else if (key == QStringLiteral("needsTarget")) {
            statusBadge_ = new SymbolMark(
                QStringLiteral("globe"), 9, QSize(11, 11),
                [owner] { return owner->model().theme().fgSecondary(); }, header_);
        } else if (key == QStringLiteral("failed")) {
            statusBadge_ = new SymbolMark(
                QStringLiteral("exclamationmark.triangle.fill"), 9, QSize(11, 11),
                [] { return systemOrange; }, header_);
        } else {
            statusBadge_ = new QWidget(header_);
            statusBadge_->setFixedSize(0, 0);
        }
        statusBadge_->setObjectName(QStringLiteral("badge-") + key);
        header_->layout()->addWidget(statusBadge_);
        statusBadge_->show();
    }
    header_->update();
    if (statusBadge_)
        statusBadge_->update();
}

void EngineSection::sync(int index, const TranslationProviderConfiguration& provider) {
    index_ = index;
    if (provider.id == provider_.id && !(provider == provider_)) {
        provider_ = provider;
        name_->setText(localizedName(provider_));
    }
    syncHeader();
    const QString key = bodyKey();
    if (key != bodyKey_ || (key != QStringLiteral("closed") && !body_)) {
        bodyKey_ = key;
        rebuildBody();
    }
    if (box_)
        box_->sync();
    update();
}

// Engine tabs

namespace {

class EngineTab : public QWidget {
public:
    EngineTab(TranslationResultView& view, TranslationProviderConfiguration provider, QWidget* parent)
        : QWidget(parent), view_(view), provider_(std::move(provider)) {
        setObjectName(QStringLiteral("tab-") + provider_.id);
        setCursor(Qt::ArrowCursor);
        connect(&view_, &TranslationResultView::hoverChanged, this, [this] { sync(); });
    }

    bool isSelected() const { return view_.model().selectedProviderID() == provider_.id; }
    bool isReady() const { return !view_.services().isReady || view_.services().isReady(provider_); }
    bool isHovered() const { return view_.hoveredButton() == QStringLiteral("tab-") + provider_.id; }
    QString name() const { return localizedName(provider_); }

    QColor fill() const {
        const PanelTheme& theme = view_.model().theme();
        if (isSelected())
            return theme.vividAccent();
        return withOpacity(theme.fgPrimary(), isHovered() ? 0.14 : 0.06);
    }
    QColor ink() const {
        const PanelTheme& theme = view_.model().theme();
        if (isSelected())
            return theme.accentInk();
        if (!isReady())
            return theme.fgTertiary();
        return isHovered() ? theme.fgPrimary() : theme.fgSecondary();
    }
    bool showsDot() const { return view_.model().hasResult(provider_.id); }

    void sync() {
        setToolTip(isReady() ? L(QStringLiteral("translate.card.tab.help"), name())
                             : L(QStringLiteral("translate.provider.notReady"), name()));
        setProperty("fill", fill());
        setProperty("ink", ink());
        setProperty("dot", showsDot());
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(
            TranslationCardParts::font(10, isSelected() ? QFont::DemiBold : QFont::Normal));
        const int text = metrics.horizontalAdvance(name());
        return {7 + text + (showsDot() ? 3 + 4 : 0) + 7, 3 + metrics.height() + 3};
    }

protected:
    void enterEvent(QEnterEvent*) override { view_.setHoveredButton(QStringLiteral("tab-") + provider_.id); }
    void leaveEvent(QEvent*) override { view_.clearHoveredButton(QStringLiteral("tab-") + provider_.id); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            view_.model().selectProvider(provider_);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill());
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        const QFont face = TranslationCardParts::font(10, isSelected() ? QFont::DemiBold : QFont::Normal);
        painter.setFont(face);
        painter.setPen(ink());
        const QFontMetrics metrics(face);
        const QRect text(7, 0, metrics.horizontalAdvance(name()), height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name());
        if (showsDot()) {
            const PanelTheme& theme = view_.model().theme();
            painter.setPen(Qt::NoPen);
            painter.setBrush(isSelected() ? withOpacity(theme.accentInk(), 0.7) : theme.accent());
            painter.drawEllipse(QRectF(text.right() + 4, height() / 2.0 - 2, 4, 4));
        }
    }

private:
    TranslationResultView& view_;
    TranslationProviderConfiguration provider_;
};

} // namespace

EngineTabs::EngineTabs(TranslationResultView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("engineTabs"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(4);
}

void EngineTabs::sync() {
    const auto providers = view_.model().providers();
    QStringList ids;
    for (const auto& provider : providers)
        ids.append(provider.id + u'\n' + localizedName(provider));
    if (ids != shownIDs_) {
        shownIDs_ = ids;
        while (QLayoutItem* item = row_->takeAt(0)) {
            retire(item->widget());
            delete item;
        }
        for (const auto& provider : providers)
            row_->addWidget(new EngineTab(view_, provider, this));
        // The free part of the strip moves the card.
        auto* handle = new CardWindowDragHandle(this);
        handle->setObjectName(QStringLiteral("tabsDragHandle"));
        handle->setShowsGrabCursor(true);
        handle->setFixedHeight(18);
        handle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row_->addWidget(handle, 1);
    }
    for (int i = 0; i < row_->count(); ++i) {
        if (QWidget* widget = row_->itemAt(i)->widget(); widget && widget->objectName().startsWith(u"tab-"))
            static_cast<EngineTab*>(widget)->sync();
    }
}

} // namespace TranslationCardParts
