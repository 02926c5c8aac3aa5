#include "Gallery.h"

#include "platform/Platform.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarMenuButton.h"
#include "shared/ui/BarSplitButton.h"
#include "shared/ui/ScreenshotToast.h"
#include "shared/ui/UiStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {
// The rounded bar the floating toolbars put their buttons on.
class ToolbarPlate final : public QWidget {
public:
    explicit ToolbarPlate(QWidget* parent = nullptr) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 8);
        row->setSpacing(10);
    }
    void add(QWidget* control, const QString& caption) {
        static_cast<QHBoxLayout*>(layout())->addWidget(Gallery::captioned(control, caption), 0, Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        painter.fillPath(shape, dark ? QColor(0x30, 0x32, 0x3B) : QColor(Qt::white));
        painter.setPen(QPen(UiStyle::withOpacity(UiStyle::labelColor(this), 0.1), 1));
        painter.drawPath(shape);
    }
};

BarButtonOptions barButton(const char* symbol, const char* caption) {
    BarButtonOptions options;
    options.symbol = QString::fromLatin1(symbol);
    options.caption = QString::fromLatin1(caption);
    options.action = [] {};
    return options;
}

QWidget* barButtons() {
    auto* plate = new ToolbarPlate();
    QList<BarButton*> hovered;
    auto add = [&](BarButtonOptions options, const QString& caption, bool hover = false) {
        auto* button = new BarButton(std::move(options));
        plate->add(button, caption);
        if (hover)
            hovered.append(button);
    };
    add(barButton("pencil", "Draw"), QStringLiteral("Normal"));
    add(barButton("pencil", "Draw"), QStringLiteral("Hovered"), true);
    BarButtonOptions active = barButton("arrow.uturn.backward", "Undo");
    active.isActive = true;
    add(active, QStringLiteral("Active"));
    add(active, QStringLiteral("Active, hovered"), true);
    BarButtonOptions prominent = barButton("record.circle", "Record");
    prominent.prominent = true;
    add(prominent, QStringLiteral("Prominent"));
    BarButtonOptions tinted = barButton("record.circle", "Stop");
    tinted.prominent = true;
    tinted.tint = QColor(0xE5, 0x48, 0x4D);
    add(tinted, QStringLiteral("Tinted"));
    BarButtonOptions disabled = barButton("trash", "Delete");
    disabled.enabled = false;
    add(disabled, QStringLiteral("Disabled"));
    add(disabled, QStringLiteral("Disabled, hovered"), true);
    BarButtonOptions text = barButton("textformat", "Text");
    text.textGlyph = QStringLiteral("T");
    add(text, QStringLiteral("Text glyph"));
    BarButtonOptions rotated = barButton("pin", "Pin");
    rotated.iconRotationDegrees = 45;
    add(rotated, QStringLiteral("Rotated 45°"));
    BarButtonOptions small = barButton("magnifyingglass", "Zoom");
    small.size = 28;
    add(small, QStringLiteral("Size 28"));
    BarButtonOptions scaled = barButton("magnifyingglass", "Zoom");
    scaled.glyphScale = 1.3;
    add(scaled, QStringLiteral("Glyph ×1.3"));
    for (BarButton* button : hovered)
        Gallery::hover(button);
    return plate;
}

BarSplitButtonOptions split(bool active, bool enabled) {
    BarSplitButtonOptions options;
    options.symbol = QStringLiteral("video");
    options.caption = QStringLiteral("Camera");
    options.menuCaption = QStringLiteral("Camera options");
    options.isActive = active;
    options.enabled = enabled;
    options.action = [] {};
    options.menuAction = [](std::optional<QRectF>) {};
    return options;
}

QWidget* splitButtons() {
    auto* plate = new ToolbarPlate();
    plate->add(new BarSplitButton(split(false, true)), QStringLiteral("Normal"));
    auto* primary = new BarSplitButton(split(false, true));
    plate->add(primary, QStringLiteral("Main half hovered"));
    auto* chevron = new BarSplitButton(split(false, true));
    plate->add(chevron, QStringLiteral("Chevron hovered"));
    plate->add(new BarSplitButton(split(true, true)), QStringLiteral("Active"));
    auto* activeHovered = new BarSplitButton(split(true, true));
    plate->add(activeHovered, QStringLiteral("Active, chevron hovered"));
    plate->add(new BarSplitButton(split(false, false)), QStringLiteral("Disabled"));
    Gallery::hover(primary->primaryHalf());
    Gallery::hover(chevron->chevronHalf());
    Gallery::hover(activeHovered->chevronHalf());
    return plate;
}

QWidget* menuButton(bool dark) {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* plate = new ToolbarPlate();
    BarMenuButtonOptions options;
    options.symbol = QStringLiteral("ellipsis");
    options.caption = QStringLiteral("Translation engine");
    const auto entries = [] {
        return QList<BarMenuEntry>{
            {QStringLiteral("On this computer"), true, true, [] {}},
            {QStringLiteral("Cloud service"), false, true, [] {}},
            {QStringLiteral("Offline dictionary (not installed)"), false, false, [] {}}};
    };
    options.entries = entries;
    plate->add(new BarMenuButton(options), QStringLiteral("Menu button"));
    row->addWidget(plate, 0, Qt::AlignTop);

    // The menu as it opens under the button.
    BarMenuTarget target;
    QMenu menu;
    menu.setPalette(Gallery::palette(dark));
    BarMenuButton::buildMenu(menu, target, entries());
    menu.resize(menu.sizeHint());
    auto* shown = new QLabel();
    shown->setPixmap(menu.grab());
    row->addWidget(Gallery::captioned(shown, QStringLiteral("Its menu: checked, plain and disabled entries")),
                   0, Qt::AlignTop);
    row->addStretch();
    return box;
}

QWidget* floatingSnapshots(const QList<std::pair<QPixmap, QString>>& shots) {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    for (const auto& [pixmap, caption] : shots) {
        auto* image = new QLabel();
        image->setPixmap(pixmap);
        row->addWidget(Gallery::captioned(image, caption), 0, Qt::AlignTop);
    }
    row->addStretch();
    return box;
}

QWidget* tooltips() {
    AnnotationTooltip tooltip(Platform::screens());
    QList<std::pair<QPixmap, QString>> shots;
    for (const auto& [text, caption] :
         {std::pair{QStringLiteral("Arrow"), QStringLiteral("Above a control")},
          std::pair{QStringLiteral("Highlight  Shift+H"), QStringLiteral("Beside a control")},
          std::pair{QStringLiteral("Translate the selected region"), QStringLiteral("Long text")}}) {
        tooltip.show(text, QRectF(400, 400, 34, 34),
                     caption.startsWith(QLatin1String("Beside")) ? AnnotationTooltip::Placement::beside
                                                                 : AnnotationTooltip::Placement::above);
        shots.append({Gallery::snapshotOf(tooltip.panel()), caption});
    }
    tooltip.cancel();
    return floatingSnapshots(shots);
}

QWidget* toasts(bool dark) {
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(Gallery::palette(dark));
    QList<std::pair<QPixmap, QString>> shots;
    for (const auto& [text, caption] :
         {std::pair{QStringLiteral("Screenshot copied"), QStringLiteral("Confirmation")},
          std::pair{QStringLiteral("Could not save the recording: the disk is full"),
                    QStringLiteral("Failure")}}) {
        ScreenshotToast::show(text, 0.1);
        QWidget* panel = ScreenshotToast::panel();
        panel->setWindowOpacity(1);
        shots.append({Gallery::snapshotOf(panel), caption});
    }
    QApplication::setPalette(saved);
    return floatingSnapshots(shots);
}
} // namespace

QList<GalleryCard> Gallery::toolbarCards(bool dark) {
    return {
        {QStringLiteral("bar-button"), card(dark, QStringLiteral("Bar button"), barButtons())},
        {QStringLiteral("split-button"), card(dark, QStringLiteral("Split bar button"), splitButtons())},
        {QStringLiteral("menu-button"), card(dark, QStringLiteral("Menu bar button"), menuButton(dark))},
        {QStringLiteral("toolbar-tooltip"), card(dark, QStringLiteral("Toolbar tooltip"), tooltips())},
        {QStringLiteral("toast"), card(dark, QStringLiteral("Toast notice"), toasts(dark))},
    };
}
