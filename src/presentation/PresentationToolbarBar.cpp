#include "presentation/PresentationToolbarBar.h"

#include "editor/live/LiveAnnotationTool.h"
#include "liveeffects/LiveAnnotationToolbar.h"
#include "platform/KeyTable.h"
#include "presentation/PresentationToolbar.h"
#include "presentation/PresentationToolbarModel.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationEffect.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/ClickCounter.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/LiveAnnotationBackdrop.h"
#include "shared/ui/ScreenFrameHolder.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// The swatch whose square, grown by the hit margin, holds the point; where two grown squares
// meet, the nearer one.
std::optional<int> swatchIndexAt(const QList<QRectF>& squares, const QPointF& point) {
    const double m = PresentationToolbarBar::swatchHitMargin;
    std::optional<int> best;
    double bestDistance = 0;
    for (int i = 0; i < squares.size(); ++i) {
        if (!squares[i].adjusted(-m, -m, m, m).contains(point))
            continue;
        const QPointF d = squares[i].center() - point;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// A hairline between groups: across a row, along a column.
class BarDivider final : public QWidget {
public:
    explicit BarDivider(bool vertical) {
        const int length = int(PresentationToolbarBar::dividerLength);
        if (vertical)
            setFixedSize(length, 1);
        else
            setFixedSize(1, length);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), UiStyle::withOpacity(UiStyle::labelColor(this), 0.25));
    }
};

// Where the palette lies; the bar paints the swatches, whose rings reach past this area.
class PaletteArea final : public QWidget {
public:
    explicit PaletteArea(bool vertical) : vertical_(vertical) {
        setObjectName(QStringLiteral("palette"));
        setCursor(Qt::PointingHandCursor);
        const int count = int(PresentationToolbarModel::palette().size());
        const double d = PresentationToolbarBar::swatchDiameter;
        const double gap = PresentationToolbarBar::swatchSpacing;
        const double pad = PresentationToolbarBar::swatchPadding;
        if (vertical) {
            const int rows = (count + 1) / 2;
            setFixedSize(int(2 * d + gap), int(std::ceil(2 * pad + rows * d + std::max(0, rows - 1) * gap)));
        } else {
            setFixedSize(int(std::ceil(2 * pad + count * d + std::max(0, count - 1) * gap)), int(d));
        }
    }

    // Each swatch's square in this area's coordinates: rows of two in a column.
    QList<QRectF> squares() const {
        QList<QRectF> result;
        const double d = PresentationToolbarBar::swatchDiameter;
        const double gap = PresentationToolbarBar::swatchSpacing;
        const double pad = PresentationToolbarBar::swatchPadding;
        const int count = int(PresentationToolbarModel::palette().size());
        for (int i = 0; i < count; ++i) {
            if (vertical_) {
                const int row = i / 2;
                const int column = i % 2;
                // A last row of one is centred, as a stack centres it.
                const bool alone = column == 0 && i == count - 1;
                const double x = alone ? (width() - d) / 2 : column * (d + gap);
                result.append(QRectF(x, pad + row * (d + gap), d, d));
            } else {
                result.append(QRectF(pad + i * (d + gap), 0, d, d));
            }
        }
        return result;
    }

    std::function<void(int)> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const std::optional<int> index = swatchIndexAt(squares(), event->position());
        if (index && onClick)
            onClick(*index);
    }

private:
    bool vertical_;
};

// The mode button: symbol and, in a row, the mode's name on a rounded plate that turns the
// accent colour while drawing.
class ModeButton final : public QWidget {
public:
    static constexpr double symbolSize = 15;
    static constexpr double radius = 7;

    ModeButton(bool vertical, std::function<void()> action)
        : vertical_(vertical), action_(std::move(action)) {
        setObjectName(QStringLiteral("mode"));
        setFocusPolicy(Qt::NoFocus);
        new HoverSensor(this, [this](bool inside, std::optional<QRectF> frame) {
            AnnotationTooltip* tooltip = AnnotationTooltip::of(this);
            if (!tooltip)
                return;
            if (!inside) {
                tooltip->cancel();
                return;
            }
            tooltip->show(L(PresentationToolbarBar::modeHelpKey(mode_)), frame,
                          vertical_ ? AnnotationTooltip::Placement::beside
                                    : AnnotationTooltip::Placement::above);
        });
        setMode(LiveDrawing::off);
    }

    void setMode(LiveDrawing mode) {
        mode_ = mode;
        const double side = vertical_ ? 7 : 10;
        double width = 2 * side + symbolSize;
        if (!vertical_)
            width += 5 + QFontMetricsF(textFont()).horizontalAdvance(text());
        setFixedSize(int(std::ceil(width)), int(PresentationToolbarBar::buttonSize));
        update();
    }
    LiveDrawing mode() const { return mode_; }
    QString text() const { return L(PresentationToolbarBar::modeTitleKey(mode_)); }

protected:
    static QFont textFont() { return UiStyle::systemFont(13, QFont::DemiBold); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool drawing = isDrawing(mode_);
        const QColor label = UiStyle::labelColor(this);
        const QColor accent = UiStyle::accentColor(this);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(plate, drawing ? accent : UiStyle::withOpacity(label, 0.1));
        const QColor foreground = drawing ? QColor(Qt::white) : label;
        const double side = vertical_ ? 7 : 10;
        const QRectF symbolRect(side, (height() - symbolSize) / 2, symbolSize, symbolSize);
        SymbolIcons::paint(painter, symbolRect, PresentationToolbarBar::modeSymbol(mode_), symbolSize,
                           foreground);
        if (vertical_)
            return;
        painter.setPen(foreground);
        painter.setFont(textFont());
        const QRectF textRect(symbolRect.right() + 5, 0, width() - symbolRect.right() - 5 - side, height());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
            tooltip->cancel();
        if (action_)
            action_();
    }

private:
    bool vertical_;
    std::function<void()> action_;
    LiveDrawing mode_ = LiveDrawing::off;
};

} // namespace

struct PresentationToolbarBar::Items {
    ModeButton* mode = nullptr;
    QList<std::pair<LiveAnnotationTool, BarButton*>> tools;
    PaletteArea* palette = nullptr;
    BarButton* undo = nullptr;
    BarButton* board = nullptr;
    BarButton* magnifier = nullptr;
    BarButton* effects = nullptr;
    BarButton* snapshot = nullptr;
    BarButton* exit = nullptr;
    QList<QWidget*> all;
    ClickCounter eraserClicks;
    bool clearOnRelease = false;
};

PresentationToolbarBar::PresentationToolbarBar(PresentationToolbarModel& model,
                                               PresentationToolbarActions actions,
                                               ScreenFrameHolder& effectsAnchor,
                                               ScreenFrameHolder& snapshotAnchor, QWidget* parent)
    : QWidget(parent), model_(&model), actions_(std::move(actions)), effectsAnchor_(effectsAnchor),
      snapshotAnchor_(snapshotAnchor), items_(std::make_unique<Items>()) {
    setObjectName(QStringLiteral("presentationToolbarBar"));
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(int(itemSpacing));
    rebuild();
    connect(&model, &PresentationToolbarModel::changed, this, [this] {
        if (model_ && model_->isVertical() != vertical_)
            rebuild();
        else
            refresh();
        // The plate below paints the swatches.
        if (parentWidget())
            parentWidget()->update();
    });
}

PresentationToolbarBar::~PresentationToolbarBar() = default;

QString PresentationToolbarBar::undoCaption() {
    return LiveAnnotationToolbar::undoCaption();
}

QString PresentationToolbarBar::magnifierCaption() {
    return L(QStringLiteral("present.bar.magnifier")) + QStringLiteral(" (Z)");
}

QString PresentationToolbarBar::effectsCaption(int offeredEffects) {
    return L(QStringLiteral("present.bar.effects")) + QStringLiteral(" (1\u2013%1)").arg(offeredEffects);
}

QString PresentationToolbarBar::snapshotCaption() {
    // The S key of the ANSI layout.
    constexpr quint32 sKey = 1;
    return L(QStringLiteral("present.menu.snapshot")) + QStringLiteral(" (") +
           GlobalHotKey::displayName(sKey, KeyTable::commandMask) + QStringLiteral(" / ") +
           GlobalHotKey::displayName(sKey, KeyTable::commandMask | KeyTable::shiftMask) + u')';
}

QString PresentationToolbarBar::boardSymbol(LiveAnnotationBackdrop backdrop) {
    return LiveAnnotationBackdrops::symbol(backdrop);
}

QString PresentationToolbarBar::modeSymbol(LiveDrawing mode) {
    return isDrawing(mode) ? QStringLiteral("pencil.tip") : QStringLiteral("cursorarrow");
}

QString PresentationToolbarBar::modeTitleKey(LiveDrawing mode) {
    return isDrawing(mode) ? QStringLiteral("present.mode.annotating")
                           : QStringLiteral("present.mode.passthrough");
}

QString PresentationToolbarBar::modeHelpKey(LiveDrawing mode) {
    return isDrawing(mode) ? QStringLiteral("present.bar.mode.annotating")
                           : QStringLiteral("present.bar.mode.passthrough");
}

BarButton* PresentationToolbarBar::addButton(const QString& name, const QString& symbol,
                                             const QString& caption, std::function<void()> action) {
    BarButtonOptions options;
    options.symbol = symbol;
    options.caption = caption;
    options.size = buttonSize;
    options.action = std::move(action);
    auto* button = new BarButton(std::move(options), this);
    button->setObjectName(name);
    layout_->addWidget(button, 0, vertical_ ? Qt::AlignHCenter : Qt::AlignVCenter);
    items_->all.append(button);
    return button;
}

void PresentationToolbarBar::addDivider() {
    auto* divider = new BarDivider(vertical_);
    divider->setParent(this);
    layout_->addWidget(divider, 0, vertical_ ? Qt::AlignHCenter : Qt::AlignVCenter);
    items_->all.append(divider);
}

void PresentationToolbarBar::rebuild() {
    vertical_ = model_ && model_->isVertical();
    // The old items leave at once (one of them may be handling the event that got here) and
    // go once the event loop is back.
    for (QWidget* item : std::as_const(items_->all)) {
        layout_->removeWidget(item);
        item->hide();
        item->setParent(nullptr);
        item->deleteLater();
    }
    items_ = std::make_unique<Items>();
    layout_->setDirection(vertical_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    AnnotationTooltip::setPlacement(this, vertical_ ? AnnotationTooltip::Placement::beside
                                                    : AnnotationTooltip::Placement::above);
    const Qt::Alignment across = vertical_ ? Qt::AlignHCenter : Qt::AlignVCenter;
    const QPointer<PresentationToolbarBar> self(this);
    // Each item calls the owner's action as it is when clicked.
    auto call = [self](std::function<void()> PresentationToolbarActions::*action) {
        return [self, action] {
            if (self && self->actions_.*action)
                (self->actions_.*action)();
        };
    };

    items_->mode = new ModeButton(vertical_, call(&PresentationToolbarActions::toggleMode));
    items_->mode->setParent(this);
    layout_->addWidget(items_->mode, 0, across);
    items_->all.append(items_->mode);
    addDivider();

    for (LiveAnnotationTool tool : LiveAnnotationTools::allCases()) {
        BarButton* button = addButton(QStringLiteral("tool.") + LiveAnnotationTools::titleKey(tool),
                                      LiveAnnotationTools::symbol(tool),
                                      LiveAnnotationToolbar::toolCaption(tool), [self, tool] {
                                          if (self && self->actions_.selectTool)
                                              self->actions_.selectTool(tool);
                                      });
        if (tool == LiveAnnotationTool::eraser)
            button->installEventFilter(this);
        items_->tools.append({tool, button});
    }
    addDivider();

    items_->palette = new PaletteArea(vertical_);
    items_->palette->setParent(this);
    items_->palette->onClick = [self](int index) {
        const QList<RGBAColor>& palette = PresentationToolbarModel::palette();
        if (self && self->actions_.selectColor && index >= 0 && index < palette.size())
            self->actions_.selectColor(palette.at(index));
    };
    layout_->addWidget(items_->palette, 0, across);
    items_->all.append(items_->palette);
    addDivider();

    items_->undo = addButton(QStringLiteral("undo"), QStringLiteral("arrow.uturn.backward"), undoCaption(),
                             call(&PresentationToolbarActions::undo));
    addDivider();
    items_->board =
        addButton(QStringLiteral("board"), boardSymbol(LiveAnnotationBackdrop::none),
                  L(QStringLiteral("present.bar.board")), call(&PresentationToolbarActions::cycleBackdrop));
    items_->magnifier = addButton(QStringLiteral("magnifier"), QStringLiteral("plus.magnifyingglass"),
                                  magnifierCaption(), call(&PresentationToolbarActions::toggleMagnifier));
    items_->effects = addButton(QStringLiteral("effects"), QStringLiteral("sparkles"),
                                effectsCaption(int(PresentationEffects::offered().size())), [self] {
                                    if (self && self->actions_.presentEffectsMenu)
                                        self->actions_.presentEffectsMenu(self->effectsAnchor_.screenFrame());
                                });
    effectsAnchor_.view = items_->effects;
    items_->snapshot =
        addButton(QStringLiteral("snapshot"), QStringLiteral("camera"), snapshotCaption(), [self] {
            if (self && self->actions_.presentSnapshotMenu)
                self->actions_.presentSnapshotMenu(self->snapshotAnchor_.screenFrame());
        });
    snapshotAnchor_.view = items_->snapshot;
    addDivider();
    items_->exit = addButton(QStringLiteral("exit"), QStringLiteral("xmark"), {},
                             call(&PresentationToolbarActions::close));
    // Children made after the bar came on screen show only when told.
    for (QWidget* item : std::as_const(items_->all))
        item->show();
    refresh();
    adjustSize();
    update();
}

void PresentationToolbarBar::refresh() {
    if (!model_)
        return;
    const PresentationToolbarModel& model = *model_;
    if (items_->mode->mode() != model.mode())
        items_->mode->setMode(model.mode());
    auto update = [](BarButton* button, auto change) {
        BarButtonOptions options = button->options();
        change(options);
        button->setOptions(std::move(options));
    };
    for (const auto& [tool, button] : std::as_const(items_->tools))
        update(button, [&, tool = tool](BarButtonOptions& o) {
            o.isActive = model.tool() == tool;
            o.toggles = true;
        });
    update(items_->undo, [&](BarButtonOptions& o) { o.enabled = model.hasInk(); });
    update(items_->board, [&](BarButtonOptions& o) {
        o.symbol = boardSymbol(model.backdrop());
        o.isActive = model.backdrop() != LiveAnnotationBackdrop::none;
        o.toggles = true;
    });
    update(items_->magnifier, [&](BarButtonOptions& o) {
        o.isActive = model.magnifier();
        o.toggles = true;
    });
    update(items_->effects, [&](BarButtonOptions& o) {
        o.isActive = model.effectsOn();
        o.toggles = true;
    });
    update(items_->exit,
           [&](BarButtonOptions& o) { o.caption = PresentationToolbar::exitCaption(model.exitHotkey()); });
    QWidget::update();
}

QList<QRectF> PresentationToolbarBar::swatchRects() const {
    QList<QRectF> rects;
    if (!items_->palette)
        return rects;
    const QPointF offset = items_->palette->geometry().topLeft();
    for (const QRectF& square : static_cast<PaletteArea*>(items_->palette)->squares())
        rects.append(square.translated(offset));
    return rects;
}

void PresentationToolbarBar::paintSwatches(QPainter& painter, const QPointF& offset) const {
    if (!model_)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<RGBAColor>& palette = PresentationToolbarModel::palette();
    QList<QRectF> rects = swatchRects();
    for (QRectF& rect : rects)
        rect.translate(offset);
    const QColor accent = UiStyle::accentColor(this);
    const QColor outline = UiStyle::withOpacity(UiStyle::labelColor(this), 0.35);
    for (int i = 0; i < rects.size() && i < palette.size(); ++i) {
        const QRectF square = rects[i];
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette[i].toQColor());
        painter.drawEllipse(square);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(outline, 1));
        painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
        // The ring is always there, only its width changes: choosing never moves anything.
        if (palette[i] == model_->color()) {
            painter.setPen(QPen(accent, 2));
            painter.drawEllipse(square.adjusted(-3, -3, 3, 3));
        }
    }
    painter.restore();
}

bool PresentationToolbarBar::eventFilter(QObject* watched, QEvent* event) {
    // The eraser's double click clears; its two clicks still select the eraser.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const std::optional<int> count = items_->eraserClicks.pressEvent(*static_cast<QMouseEvent*>(event));
        if (count && *count == 2)
            items_->clearOnRelease = true;
    } else if (event->type() == QEvent::MouseButtonRelease && items_->clearOnRelease) {
        items_->clearOnRelease = false;
        const QPointer<PresentationToolbarBar> self(this);
        // After the button has handled the release (and selected the eraser).
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && self->actions_.clear)
                    self->actions_.clear();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}
