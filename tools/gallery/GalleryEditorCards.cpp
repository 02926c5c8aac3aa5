// Cards of the annotation editor's own controls: the adjustable glyph button and the
// colour panel.
#include "Gallery.h"

#include "platform/Platform.h"
#include "shared/ui/AdjustableGlyphButton.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/ColorPanelDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>

namespace {
AdjustableGlyphButtonOptions glyph(const char* symbol, const char* caption, bool active) {
    AdjustableGlyphButtonOptions options;
    options.symbol = QString::fromLatin1(symbol);
    options.caption = QString::fromLatin1(caption);
    options.isActive = active;
    options.hoverValue = [] { return std::optional<QString>(QStringLiteral("4")); };
    return options;
}

QWidget* glyphButtons() {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    AdjustableGlyphButton* rested = nullptr;
    for (const auto& [active, hovered, caption] :
         {std::tuple{false, false, "Off"}, std::tuple{false, true, "Off, hovered"},
          std::tuple{true, false, "On"}, std::tuple{true, true, "On, hovered"}}) {
        auto* button = new AdjustableGlyphButton(glyph("line.3.horizontal", "Dashed", active));
        row->addWidget(Gallery::captioned(button, QString::fromLatin1(caption)), 0, Qt::AlignTop);
        if (hovered) {
            Gallery::hover(button);
            rested = button;
        }
    }
    // The tooltip as it reads once the pointer has rested on the button.
    AnnotationTooltip tooltip(Platform::screens());
    tooltip.show(rested->tooltipText(true), QRectF(400, 400, 34, 34), AnnotationTooltip::Placement::above);
    auto* tip = new QLabel();
    tip->setPixmap(Gallery::snapshotOf(tooltip.panel()));
    tooltip.cancel();
    row->addWidget(Gallery::captioned(tip, QStringLiteral("Tooltip after resting")), 0, Qt::AlignTop);
    row->addStretch();
    return box;
}

QWidget* colorPanel(bool dark) {
    auto panel = ColorPanelDialog::system();
    panel->present(QColor::fromRgbF(0.0f, 0.48f, 1.0f));
    QColorDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QColorDialog*>(widget); found && found->isVisible())
            dialog = found;
    auto* shot = new QLabel();
    if (dialog) {
        dialog->setPalette(Gallery::palette(dark));
        Gallery::settle(100);
        shot->setPixmap(dialog->grab());
    }
    return Gallery::captioned(shot, QStringLiteral("Custom colour: no buttons, no opacity, continuous"));
}
} // namespace

QList<GalleryCard> Gallery::editorCards(bool dark) {
    return {
        {QStringLiteral("glyph-button"),
         card(dark, QStringLiteral("Adjustable glyph button"), glyphButtons())},
        {QStringLiteral("color-panel"), card(dark, QStringLiteral("Colour panel"), colorPanel(dark))},
    };
}
