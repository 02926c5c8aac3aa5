#include "shared/settingsui/PanelAppearanceLegendPicker.h"

#include "shared/settingsui/SettingsHoverButtonStyle.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
class LegendCard final : public QAbstractButton {
public:
    LegendCard(AppearanceMode mode, QWidget* parent) : QAbstractButton(parent), mode_(mode) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::NoFocus);
        SettingsHoverButtonStyle::apply(this, 8);
    }
    void setSelected(bool selected) {
        selected_ = selected;
        update();
    }
    QSize sizeHint() const override {
        return {120, 8 + 34 + 8 + QFontMetrics(SettingsStyle::caption()).height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = SettingsStyle::accent(this);
        const QRectF shape = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setPen(selected_ ? QPen(UiStyle::withOpacity(accent, 0.75), 1.5)
                                 : QPen(UiStyle::withOpacity(SettingsStyle::primary(this), 0.14), 1));
        painter.setBrush(selected_ ? UiStyle::withOpacity(accent, 0.12)
                                   : SettingsStyle::controlBackground(this));
        painter.drawRoundedRect(shape, 8, 8);

        const QRectF preview(8, 8, width() - 16, 34);
        QPainterPath clip;
        clip.addRoundedRect(preview, 3, 3);
        painter.save();
        painter.setClipPath(clip);
        const auto pane = [&painter](const QRectF& r, const QColor& background, const QColor& line) {
            painter.fillRect(r, background);
            painter.setPen(Qt::NoPen);
            painter.setBrush(line);
            painter.drawRoundedRect(QRectF(r.left() + 6, r.top() + 6, 22, 3), 1.5, 1.5);
            painter.setBrush(UiStyle::withOpacity(line, 0.7));
            painter.drawRoundedRect(QRectF(r.left() + 6, r.top() + 12, 14, 3), 1.5, 1.5);
        };
        const QColor darkBackground = QColor::fromRgbF(0.1f, 0.11f, 0.13f);
        const QColor lightLine(0, 0, 0, 71);
        const QColor darkLine(255, 255, 255, 122);
        if (mode_ == AppearanceMode::system) {
            const double half = preview.width() / 2;
            pane(QRectF(preview.left(), preview.top(), half, preview.height()), Qt::white, lightLine);
            pane(QRectF(preview.left() + half, preview.top(), half, preview.height()), darkBackground,
                 darkLine);
        } else if (mode_ == AppearanceMode::light) {
            pane(preview, Qt::white, lightLine);
        } else {
            pane(preview, darkBackground, darkLine);
        }
        painter.restore();

        painter.setFont(SettingsStyle::caption());
        painter.setPen(SettingsStyle::primary(this));
        const QRectF line(8, preview.bottom() + 8, width() - 16,
                          QFontMetrics(SettingsStyle::caption()).height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, label(mode_));
        if (selected_)
            SymbolIcons::paint(painter,
                               QRectF(line.right() - line.height(), line.top(), line.height(), line.height()),
                               QStringLiteral("checkmark.circle.fill"), line.height() - 1, accent, true);
    }

private:
    AppearanceMode mode_;
    bool selected_ = false;
};
} // namespace

PanelAppearanceLegendPicker::PanelAppearanceLegendPicker(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (AppearanceMode mode : {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark}) {
        auto* card = new LegendCard(mode, this);
        card->setToolTip(label(mode));
        connect(card, &QAbstractButton::clicked, this, [this, mode] {
            setSelection(mode);
            emit chosen(mode);
        });
        row->addWidget(card);
        cards_.append(card);
    }
    setSelection(AppearanceMode::system);
}

QAbstractButton* PanelAppearanceLegendPicker::card(AppearanceMode mode) const {
    return cards_.value(static_cast<int>(mode));
}

void PanelAppearanceLegendPicker::setSelection(AppearanceMode mode) {
    selection_ = mode;
    for (int i = 0; i < cards_.size(); ++i)
        static_cast<LegendCard*>(cards_[i])->setSelected(i == static_cast<int>(mode));
}

void PanelAppearanceLegendPicker::retranslate() {
    for (int i = 0; i < cards_.size(); ++i) {
        cards_[i]->setToolTip(label(static_cast<AppearanceMode>(i)));
        cards_[i]->update();
    }
}
