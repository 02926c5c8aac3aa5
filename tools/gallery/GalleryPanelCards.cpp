#include "Gallery.h"

#include "shared/ui/PanelIconButton.h"
#include "shared/ui/PanelTabPillLabel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/PanelTooltipLabel.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "shared/ui/VerticalReorderList.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// A panel surface in the theme's background, as the settings window and the cards have.
class PanelSurface final : public QWidget {
public:
    explicit PanelSurface(QLayout* content) { setLayout(content); }

protected:
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = PanelTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(shape, theme.background());
        painter.setPen(QPen(theme.stroke(), 1));
        painter.drawPath(shape);
    }
};

QLabel* themedCaption(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(UiStyle::systemFont(10.5));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Captions inside a panel surface take the theme's secondary text colour.
void tintCaptions(QWidget* surface, const PanelTheme& theme) {
    for (QLabel* label : surface->findChildren<QLabel*>()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, theme.fgSecondary());
        label->setPalette(p);
    }
}

QWidget* column(QWidget* control, const QString& caption) {
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(control, 0, Qt::AlignHCenter);
    layout->addWidget(themedCaption(caption), 0, Qt::AlignHCenter);
    return box;
}

// A colour chip with its name.
class Swatch final : public QWidget {
public:
    Swatch(QString name, QBrush brush) : name_(std::move(name)), brush_(std::move(brush)) {
        setFixedSize(124, 58);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = PanelTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF chip(1, 1, width() - 2, 32);
        QPainterPath shape;
        shape.addRoundedRect(chip, 7, 7);
        painter.fillPath(shape, brush_);
        painter.setPen(QPen(theme.stroke(), 1));
        painter.drawPath(shape);
        painter.setPen(theme.fgSecondary());
        painter.setFont(UiStyle::systemFont(10));
        painter.drawText(QRectF(0, 36, width(), 20), Qt::AlignHCenter | Qt::AlignVCenter, name_);
    }

private:
    QString name_;
    QBrush brush_;
};

QWidget* themeSwatches(bool dark) {
    auto* grid = new QGridLayout();
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    const PanelTheme theme{dark, AccentColor::blue};
    const QList<std::pair<const char*, QColor>> neutrals = {
        {"background", theme.background()},
        {"backgroundSecondary", theme.backgroundSecondary()},
        {"card", theme.card()},
        {"fgPrimary", theme.fgPrimary()},
        {"fgSecondary", theme.fgSecondary()},
        {"fgTertiary", theme.fgTertiary()},
        {"stroke", theme.stroke()},
        {"line", theme.line()},
        {"tooltipBackground", theme.tooltipBackground()},
        {"searchHighlight", theme.searchHighlightBackground()},
        {"toastBackground", theme.toastBackground()},
        {"iconHover", theme.iconHover()},
        {"searchBackground", theme.searchBackground()},
        {"rowHover", theme.rowHover()},
    };
    int i = 0;
    for (const auto& [name, color] : neutrals) {
        grid->addWidget(new Swatch(QString::fromLatin1(name), color), i / 7, i % 7);
        ++i;
    }
    int row = 2;
    for (AccentColor accent : allCases<AccentColor>()) {
        const PanelTheme a{dark, accent};
        const QString n = toRawValue(accent);
        grid->addWidget(new Swatch(n + QStringLiteral(" accent"), a.accent()), row, 0);
        grid->addWidget(new Swatch(QStringLiteral("vividAccent"), a.vividAccent()), row, 1);
        grid->addWidget(new Swatch(QStringLiteral("accentInk"), a.accentInk()), row, 2);
        grid->addWidget(new Swatch(QStringLiteral("accentSoft"), a.accentSoft()), row, 3);
        grid->addWidget(new Swatch(QStringLiteral("accentLine"), a.accentLine()), row, 4);
        ++row;
    }
    i = 0;
    for (ClipKind kind : allCases<ClipKind>()) {
        grid->addWidget(
            new Swatch(toRawValue(kind) + QStringLiteral(" tile"), PanelTheme::tileGradient(kind)),
            row + i / 7, i % 7);
        ++i;
    }
    return new PanelSurface(grid);
}

PanelIconButtonOptions icon(const char* symbol, const char* tooltip = nullptr) {
    PanelIconButtonOptions options;
    options.systemName = QString::fromLatin1(symbol);
    if (tooltip)
        options.tooltip = QString::fromLatin1(tooltip);
    options.action = [] {};
    return options;
}

QWidget* iconButtons(const PanelTheme& theme) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(18, 56, 18, 14);
    row->setSpacing(18);
    QList<PanelIconButton*> hovered;
    auto add = [&](PanelIconButtonOptions options, const QString& caption, bool hover = false) {
        auto* button = new PanelIconButton(std::move(options));
        row->addWidget(column(button, caption), 0, Qt::AlignTop);
        if (hover)
            hovered.append(button);
    };
    add(icon("star", "Favourite"), QStringLiteral("Normal"));
    add(icon("doc.on.doc"), QStringLiteral("Hovered"), true);
    PanelIconButtonOptions selected = icon("star");
    selected.isSelected = true;
    add(selected, QStringLiteral("Selected"));
    add(selected, QStringLiteral("Selected, hovered"), true);
    PanelIconButtonOptions disabled = icon("trash");
    disabled.enabled = false;
    add(disabled, QStringLiteral("Disabled"));
    PanelIconButtonOptions rotated = icon("pin");
    rotated.iconRotationDegrees = 45;
    add(rotated, QStringLiteral("Rotated"));
    PanelIconButtonOptions tooltip = icon("doc.on.doc", "Copy");
    tooltip.tooltipShortcut = QStringLiteral("Ctrl+C");
    add(tooltip, QStringLiteral("Tooltip with shortcut"), true);
    PanelIconButtonOptions big = icon("gearshape");
    big.fontSize = 20;
    big.frameSize = 38;
    big.cornerRadius = 10;
    add(big, QStringLiteral("Frame 38"));
    row->addStretch();
    auto* surface = new PanelSurface(row);
    tintCaptions(surface, theme);
    PanelTheme::write(surface, theme);
    surface->setProperty("hoverOnShow", QVariant::fromValue(QList<QObject*>(hovered.begin(), hovered.end())));
    return surface;
}

// A tab strip whose pills the owner marks hovered or selected.
QWidget* tabPills(const PanelTheme& theme) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(18);
    auto add = [&](const char* symbol, bool selected, bool hovered, std::optional<QColor> tint,
                   const QString& caption) {
        auto* pill = new PanelTabPillLabel(QString::fromLatin1(symbol), selected);
        pill->setHovered(hovered);
        pill->setTint(tint);
        row->addWidget(column(pill, caption), 0, Qt::AlignTop);
    };
    add("photo", false, false, std::nullopt, QStringLiteral("Normal"));
    add("photo", false, true, std::nullopt, QStringLiteral("Hovered"));
    add("star", true, false, std::nullopt, QStringLiteral("Selected"));
    add("star", true, true, std::nullopt, QStringLiteral("Selected, hovered"));
    add("pin", true, false, QColor(0xE5, 0x48, 0x4D), QStringLiteral("Selected, tinted"));
    row->addStretch();
    auto* surface = new PanelSurface(row);
    tintCaptions(surface, theme);
    return surface;
}

QWidget* tooltipLabels(const PanelTheme& theme) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(18);
    row->addWidget(
        column(new PanelTooltipLabel(QStringLiteral("Pin to screen"), std::nullopt), QStringLiteral("Text")),
        0, Qt::AlignTop);
    row->addWidget(column(new PanelTooltipLabel(QStringLiteral("Search"), QStringLiteral("Ctrl+F")),
                          QStringLiteral("With shortcut")),
                   0, Qt::AlignTop);
    row->addWidget(column(new PanelTooltipLabel(QStringLiteral("Copy as plain text"), QString()),
                          QStringLiteral("Empty shortcut: no chip")),
                   0, Qt::AlignTop);
    row->addStretch();
    auto* surface = new PanelSurface(row);
    tintCaptions(surface, theme);
    return surface;
}

// A row of the engine list: a grip, a name and a note.
class EngineRow final : public QWidget {
public:
    explicit EngineRow(QString name, QString note) : name_(std::move(name)), note_(std::move(note)) {
        setFixedHeight(44);
        setMinimumWidth(300);
        grip_ = new QWidget(this);
        grip_->setGeometry(8, 8, 28, 28);
    }
    QWidget* grip() const { return grip_; }
    QSize sizeHint() const override { return {320, 44}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = PanelTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 8, 8);
        painter.fillPath(shape, theme.card());
        painter.setPen(QPen(theme.stroke(), 1));
        painter.drawPath(shape);
        SymbolIcons::paint(painter, QRectF(grip_->geometry()), QStringLiteral("line.3.horizontal"), 14,
                           theme.fgTertiary());
        painter.setPen(theme.fgPrimary());
        painter.setFont(UiStyle::systemFont(12.5, QFont::Medium));
        painter.drawText(QRectF(44, 0, width() - 54, height()), Qt::AlignVCenter | Qt::AlignLeft, name_);
        painter.setPen(theme.fgSecondary());
        painter.setFont(UiStyle::systemFont(11));
        painter.drawText(QRectF(44, 0, width() - 56, height()), Qt::AlignVCenter | Qt::AlignRight, note_);
    }

private:
    QString name_;
    QString note_;
    QWidget* grip_;
};

VerticalReorderList* engineList() {
    auto* list = new VerticalReorderList();
    const QList<std::pair<const char*, const char*>> engines = {{"On this computer", "Apertium"},
                                                                {"Cloud service", "needs a key"},
                                                                {"Dictionary", "offline"},
                                                                {"Second cloud service", "needs a key"}};
    for (const auto& [name, note] : engines) {
        auto* row = new EngineRow(QString::fromLatin1(name), QString::fromLatin1(note));
        list->addRow(row, row->grip());
    }
    list->onCommit = [list](int from, int to) { list->moveRow(from, to); };
    list->setFixedSize(320, 44 * 4);
    return list;
}

void send(QWidget* list, QWidget* grip, QEvent::Type type, QPointF listPos) {
    const QPointF global = list->mapToGlobal(listPos);
    QMouseEvent event(type, grip->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &event);
}

QWidget* reordering(const PanelTheme& theme) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(28);
    auto* idle = engineList();
    row->addWidget(column(idle, QStringLiteral("At rest")), 0, Qt::AlignTop);
    auto* dragging = engineList();
    row->addWidget(column(dragging, QStringLiteral("First row dragged down past two rows")), 0, Qt::AlignTop);
    row->addStretch();
    auto* surface = new PanelSurface(row);
    tintCaptions(surface, theme);
    // Drag the first row's grip 100 points down and hold it there.
    QWidget* grip = static_cast<EngineRow*>(dragging->row(0))->grip();
    send(dragging, grip, QEvent::MouseButtonPress, {20, 22});
    send(dragging, grip, QEvent::MouseMove, {20, 40});
    send(dragging, grip, QEvent::MouseMove, {20, 122});
    return surface;
}

QWidget* symbols(const PanelTheme& theme) {
    auto* grid = new QGridLayout();
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    int i = 0;
    for (const QString& symbol : SymbolIcons::allSymbols()) {
        auto* image = new QLabel();
        image->setPixmap(SymbolIcons::pixmap(symbol, 20, theme.fgPrimary(), 1));
        image->setFixedSize(20, 20);
        auto* name = themedCaption(symbol);
        name->setFont(UiStyle::systemFont(9.5));
        auto* cell = new QWidget();
        cell->setFixedWidth(118);
        auto* layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(4);
        layout->addWidget(image, 0, Qt::AlignHCenter);
        layout->addWidget(name, 0, Qt::AlignHCenter);
        grid->addWidget(cell, i / 8, i % 8);
        ++i;
    }
    auto* surface = new PanelSurface(grid);
    tintCaptions(surface, theme);
    return surface;
}
} // namespace

QList<GalleryCard> Gallery::panelCards(bool dark) {
    const PanelTheme theme{dark, AccentColor::blue};
    QList<GalleryCard> cards = {
        {QStringLiteral("panel-theme"), card(dark, QStringLiteral("Panel theme"), themeSwatches(dark))},
        {QStringLiteral("panel-icon-button"),
         card(dark, QStringLiteral("Panel icon button"), iconButtons(theme))},
        {QStringLiteral("panel-tab-pill"), card(dark, QStringLiteral("Tab pills"), tabPills(theme))},
        {QStringLiteral("panel-tooltip"),
         card(dark, QStringLiteral("Panel tooltip bubble"), tooltipLabels(theme))},
        {QStringLiteral("vertical-reorder"),
         card(dark, QStringLiteral("Vertical reordering"), reordering(theme))},
        {QStringLiteral("symbols"), card(dark, QStringLiteral("Named symbols"), symbols(theme))},
    };
    // Hovering needs the buttons laid out in their card, so it comes last.
    for (const GalleryCard& c : cards)
        for (QWidget* surface : c.widget->findChildren<QWidget*>())
            for (QObject* button : surface->property("hoverOnShow").value<QList<QObject*>>())
                hover(static_cast<QWidget*>(button));
    return cards;
}
