#include "capture/screenshot/ScreenshotHintPanelView.h"

#include "shared/localization/Localization.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The panel's fonts, made once: refreshes run on every overlay draw.
struct Fonts {
    QFont title = UiStyle::systemFont(11, QFont::DemiBold);
    QFont key = UiStyle::systemFont(10.5, QFont::Medium);
    QFont text = UiStyle::systemFont(11);
    QFont footer = UiStyle::systemFont(9.5);
    QFont chipLabel = UiStyle::systemFont(10.5, QFont::Medium);
    QFont chipKey = UiStyle::systemFont(9.5, QFont::DemiBold);
    QFontMetricsF titleMetrics{title}, keyMetrics{key}, textMetrics{text}, footerMetrics{footer},
        chipLabelMetrics{chipLabel}, chipKeyMetrics{chipKey};
};

const Fonts& fonts() {
    static const Fonts shared;
    return shared;
}

QSizeF measure(const QFontMetricsF& metrics, const QString& text) {
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QColor white(double alpha) {
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

constexpr double inset = 12;
constexpr double chipHeight = 24;
constexpr double chipGap = 3;
constexpr double groupGap = 9;
constexpr double rowGap = 5;

} // namespace

ScreenshotHintPanelView::ScreenshotHintPanelView(QWidget* parent)
    : QWidget(parent), opacity_(new EasedValue(this, 0, fadeInSeconds)) {
    // Clicks pass through to the overlay under the panel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    connect(opacity_, &EasedValue::settled, this, &ScreenshotHintPanelView::finishMove);
}

double ScreenshotHintPanelView::targetOpacity() const {
    return opacity_->target();
}

double ScreenshotHintPanelView::opacity() const {
    return opacity_->value();
}

QList<double> ScreenshotHintPanelView::modeChipWidths(const CaptureModeTarget& current,
                                                      const QString& currentLabel) {
    const Fonts& f = fonts();
    QList<double> widths;
    for (const CaptureModeShortcut& entry : CaptureModeShortcuts::all()) {
        double width =
            std::ceil(f.chipKeyMetrics.horizontalAdvance(HintPanelContent::chipKeyLabel(entry))) + 30;
        if (entry.target == current)
            width += std::ceil(f.chipLabelMetrics.horizontalAdvance(currentLabel)) + 4;
        widths.append(width);
    }
    return widths;
}

double ScreenshotHintPanelView::modeRowWidth(const QList<double>& chipWidths) {
    if (chipWidths.isEmpty())
        return 0;
    double width = chipGap * double(chipWidths.size() - 1);
    for (double chip : chipWidths)
        width += chip;
    // The chips that leave the overlay at once stand apart.
    if (CaptureModeShortcuts::immediateGroupStart())
        width += groupGap;
    return std::ceil(width);
}

ScreenshotHintPanelView::Layout ScreenshotHintPanelView::layoutFor(const HintPanelContent& content) {
    const Fonts& f = fonts();
    Layout layout;
    layout.titleSize = measure(f.titleMetrics, content.title);
    double widestKey = 0;
    for (const HintPanelContent::Row& row : content.rows) {
        layout.keySizes.append(measure(f.keyMetrics, row.key));
        layout.textSizes.append(measure(f.textMetrics, row.text));
        widestKey = std::max(widestKey, layout.keySizes.last().width());
    }
    layout.keyColumn = content.rows.isEmpty() ? 0 : widestKey + 10;
    layout.footer = L(QStringLiteral("hint.footer"));
    layout.footerSize = measure(f.footerMetrics, layout.footer);

    QList<double> chipWidths;
    if (content.modes) {
        const auto shortcut = CaptureModeShortcuts::shortcutFor(*content.modes);
        chipWidths = modeChipWidths(*content.modes, shortcut ? L(shortcut->titleKey) : QString());
    }
    const bool chips = !chipWidths.isEmpty();

    double contentWidth =
        std::max({layout.titleSize.width(), modeRowWidth(chipWidths), layout.footerSize.width()});
    double rowsHeight = 0;
    for (qsizetype i = 0; i < content.rows.size(); ++i) {
        contentWidth = std::max(contentWidth, layout.textSizes[i].width() + 8 + layout.keyColumn);
        rowsHeight += std::max(layout.keySizes[i].height() + 4, layout.textSizes[i].height());
    }
    double height = layout.titleSize.height() + 20 + (chips ? 31 : 0);
    if (!content.rows.isEmpty())
        height += (chips ? 17 : 7) + rowsHeight + rowGap * double(content.rows.size() - 1);
    layout.frameSize = {std::ceil(contentWidth + 2 * inset),
                        std::ceil(height + layout.footerSize.height() + 7)};

    if (chips) {
        const auto groupStart = CaptureModeShortcuts::immediateGroupStart();
        const double bottom = layout.frameSize.height() - 10 - layout.titleSize.height() - 7 - chipHeight;
        double x = groupStart == 0 ? inset + groupGap : inset;
        for (qsizetype i = 0; i < chipWidths.size(); ++i) {
            if (i > 0)
                x += chipGap + (groupStart == int(i) ? groupGap : 0);
            layout.modeChipRects.append({x, bottom, chipWidths[i], chipHeight});
            x += chipWidths[i];
        }
    }
    return layout;
}

void ScreenshotHintPanelView::apply(const HintPanelContent& content) {
    if (content == content_ && !size().isEmpty())
        return;
    content_ = content;
    layout_ = layoutFor(content);
    ++layoutPasses_;
    resize(int(layout_.frameSize.width()), int(layout_.frameSize.height()));
    update();
}

namespace {

// Painting in the panel's y-up layout space.
class UpPainter {
public:
    UpPainter(QPainter& painter, double height) : p(painter), h(height) {}

    QRectF rect(const QRectF& up) const {
        return {up.x(), h - up.y() - up.height(), up.width(), up.height()};
    }
    // Text whose box of the font's height has its bottom-left corner at the point.
    void text(const QFont& font, const QFontMetricsF& metrics, const QColor& color, const QPointF& bottomLeft,
              const QString& string) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(QPointF(bottomLeft.x(), h - bottomLeft.y() - metrics.height() + metrics.ascent()), string);
    }
    void fillRounded(const QRectF& up, double radius, const QColor& color) {
        QPainterPath path;
        path.addRoundedRect(rect(up), radius, radius);
        p.fillPath(path, color);
    }

    QPainter& p;
    double h;
};

void drawChip(UpPainter& up, const CaptureModeShortcut& entry, const QRectF& chip, bool isCurrent) {
    const Fonts& f = fonts();
    const QColor tint = isCurrent ? white(1) : white(0.7);
    if (isCurrent)
        up.fillRounded(chip, 6, white(0.2));
    // The glyph is centred in a 14 × 16 box at the chip's left.
    if (SymbolIcons::isKnown(entry.symbol))
        SymbolIcons::paint(up.p, up.rect({chip.left() + 6, chip.center().y() - 8, 14, 16}), entry.symbol, 13,
                           tint);
    double x = chip.left() + 6 + 14;
    if (isCurrent) {
        x += 4;
        const QString label = L(entry.titleKey);
        up.text(f.chipLabel, f.chipLabelMetrics, tint,
                {x, chip.center().y() - f.chipLabelMetrics.height() / 2}, label);
        x += std::ceil(f.chipLabelMetrics.horizontalAdvance(label));
    }
    up.text(f.chipKey, f.chipKeyMetrics, white(isCurrent ? 0.85 : 0.65),
            {x + 4, chip.center().y() - f.chipKeyMetrics.height() / 2},
            HintPanelContent::chipKeyLabel(entry));
}

} // namespace

void ScreenshotHintPanelView::paintEvent(QPaintEvent*) {
    if (opacity_->value() <= 0)
        return;
    const Fonts& f = fonts();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity_->value());
    const double W = width(), H = height();
    UpPainter up(painter, H);

    QPainterPath background;
    background.addRoundedRect(QRectF(0, 0, W, H), 10, 10);
    painter.fillPath(background, QColor(0, 0, 0, qRound(0.72 * 255)));
    QPainterPath border;
    border.addRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 9.5, 9.5);
    painter.strokePath(border, QPen(white(0.08), 1));

    const double titleBottom = H - 10 - layout_.titleSize.height();
    up.text(f.title, f.titleMetrics, white(0.6), {inset, titleBottom}, content_.title);

    double y = titleBottom - 7;
    const auto& entries = CaptureModeShortcuts::all();
    if (content_.modes && !layout_.modeChipRects.isEmpty()) {
        const auto groupStart = CaptureModeShortcuts::immediateGroupStart();
        for (qsizetype i = 0; i < entries.size() && i < layout_.modeChipRects.size(); ++i) {
            const QRectF& chip = layout_.modeChipRects[i];
            if (groupStart && *groupStart != 0 && *groupStart == int(i))
                painter.fillRect(up.rect({chip.left() - 6.5, chip.top() + 5, 1, chip.height() - 10}),
                                 white(0.18));
            drawChip(up, entries[i], chip, entries[i].target == *content_.modes);
        }
        // QRectF's top() is the smaller y: in this y-up space, the chip's bottom edge.
        const double divider = layout_.modeChipRects.first().top() - 9;
        painter.fillRect(up.rect({inset, divider, W - 2 * inset, 1}), white(0.12));
        y = divider - 8;
    }

    for (qsizetype i = 0; i < content_.rows.size(); ++i) {
        const HintPanelContent::Row& row = content_.rows[i];
        const QSizeF key = layout_.keySizes[i], text = layout_.textSizes[i];
        const double rowHeight = std::max(key.height() + 4, text.height());
        const double bottom = y - rowHeight;
        up.text(f.text, f.textMetrics, white(0.85), {inset, bottom + (rowHeight - text.height()) / 2},
                row.text);
        if (!row.key.isEmpty()) {
            const QRectF chip(W - inset - (key.width() + 10), bottom + (rowHeight - key.height() - 4) / 2,
                              key.width() + 10, key.height() + 4);
            up.fillRounded(chip, 4, white(0.14));
            up.text(f.key, f.keyMetrics, white(0.92), {chip.left() + 5, chip.top() + 2}, row.key);
        }
        y = bottom - rowGap;
    }

    up.text(f.footer, f.footerMetrics, white(0.4), {inset, 8}, layout_.footer);
}

void ScreenshotHintPanelView::placeAtCorner() {
    if (!corner_ || !parentWidget())
        return;
    const QSizeF bounds = parentWidget()->size();
    const QPointF origin = HintPanelPlacement::origin(*corner_, bounds, size());
    // The overlay's view space is y-up; the widget's geometry is y-down.
    move(qRound(origin.x()), qRound(bounds.height() - origin.y() - height()));
}

void ScreenshotHintPanelView::fadeOut() {
    corner_.reset();
    pendingMove_.reset();
    if (opacity_->target() > 0)
        opacity_->animateTo(0, fadeOutSeconds);
}

void ScreenshotHintPanelView::finishMove(double value) {
    if (value > 0 || !pendingMove_)
        return;
    const HintPanelCorner target = *pendingMove_;
    pendingMove_.reset();
    // A later refresh may have chosen another corner, or hidden the panel, meanwhile.
    if (corner_ != target)
        return;
    placeAtCorner();
    opacity_->animateTo(1, moveFadeSeconds);
}

ScreenshotHintPanelView* ScreenshotHintPanelView::refresh(QWidget* overlay, ScreenshotHintPanelView* panel,
                                                          const std::optional<HintPanelState>& desired,
                                                          const QList<QRectF>& obstacles) {
    if (!desired) {
        if (panel)
            panel->fadeOut();
        return panel;
    }
    if (!panel) {
        panel = new ScreenshotHintPanelView(overlay);
        panel->show();
    }
    // Widgets added after the panel (toolbar, badge) would cover it.
    const QObjectList& siblings = overlay->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it) {
        if (!(*it)->isWidgetType())
            continue;
        if (*it != panel)
            panel->raise();
        break;
    }
    if (panel->state_ != desired) {
        panel->state_ = desired;
        panel->apply(HintPanelContent::contentFor(*desired));
    }
    const std::optional<HintPanelCorner> chosen =
        HintPanelPlacement::chooseCorner(overlay->size(), panel->size(), obstacles, panel->corner_);
    if (!chosen) {
        panel->fadeOut();
        return panel;
    }
    const bool moved = panel->corner_ && *panel->corner_ != *chosen && panel->opacity_->target() > 0;
    panel->corner_ = chosen;
    if (panel->opacity_->target() <= 0) {
        panel->pendingMove_.reset();
        panel->placeAtCorner();
        panel->opacity_->animateTo(1, fadeInSeconds);
    } else if (!moved) {
        panel->placeAtCorner();
    } else {
        panel->pendingMove_ = chosen;
        panel->opacity_->animateTo(0, moveFadeSeconds);
    }
    return panel;
}
