#include "liveeffects/LiveAnnotationToolbar.h"

#include "editor/live/LiveAnnotationToolbarModel.h"
#include "editor/live/LiveContextMenu.h"
#include "platform/KeyTable.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "platform/VirtualKeys.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AccessibleButton.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/ClickCounter.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveAnnotationBackdrop.h"
#include "shared/ui/PanelTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

using namespace VirtualKeys;

namespace {

constexpr double cornerRadius = 10;
const QString separator = QStringLiteral(" \u00B7 ");

// A 16 pt hairline between groups of the bar.
class BarDivider final : public QWidget {
public:
    BarDivider() { setFixedSize(1, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor line = Qt::white;
        line.setAlphaF(0.25f);
        painter.fillRect(rect(), line);
    }
};

// A colour of the palette: a 14 pt disc, ringed in the accent colour while it is the one in use.
// Screen readers see a button under the colour's name, checked while it is in use.
class ColorSwatch final : public QWidget, public AccessibleButton {
public:
    ColorSwatch(const RGBAColor& color, std::function<void()> action)
        : color_(color), action_(std::move(action)) {
        const int side = int(LiveAnnotationToolbar::swatchDiameter) + 8;
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(L(LiveContextMenu::colorTitleKey(color)));
    }
    std::optional<bool> accessibleChecked() const override { return selected_; }
    void setSelected(bool selected) {
        if (selected_ == selected)
            return;
        selected_ = selected;
        update();
    }
    bool isSelected() const { return selected_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF center = QRectF(rect()).center();
        const double r = LiveAnnotationToolbar::swatchDiameter / 2;
        QColor outline = Qt::white;
        outline.setAlphaF(0.35f);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(color_.toQColor());
        painter.drawEllipse(center, r, r);
        // The ring is always laid out, so selecting never moves anything.
        if (selected_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(PanelTheme::of(this).accent(), 2));
            painter.drawEllipse(center, r + 3, r + 3);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action_)
            action_();
    }

private:
    RGBAColor color_;
    std::function<void()> action_;
    bool selected_ = false;
};

// The row itself, on the dark glass of the recording chrome.
class AnnotationToolbarBar final : public QWidget {
public:
    AnnotationToolbarBar(LiveAnnotationToolbarModel& model, LiveAnnotationToolbar::Actions actions)
        : model_(&model), actions_(std::move(actions)) {
        setObjectName(QStringLiteral("recordingAnnotationToolbar"));
        // Light glyphs on the dark glass of the recording chrome, whatever the desktop's theme.
        const PanelTheme dark{true, PanelTheme::of(this).accentColor};
        PanelTheme::write(this, dark);
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, dark.fgPrimary());
        colors.setColor(QPalette::Highlight, dark.accent());
        setPalette(colors);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 5, 8, 5);
        row->setSpacing(int(LiveAnnotationToolbar::itemSpacing));
        for (LiveAnnotationTool tool : LiveAnnotationTools::recordingTools()) {
            auto* button = new BarButton(buttonOptions(
                LiveAnnotationTools::symbol(tool), LiveAnnotationToolbar::toolCaption(tool), [this, tool] {
                    if (actions_.onSelectTool)
                        actions_.onSelectTool(tool);
                }));
            button->setObjectName(QStringLiteral("tool.") + LiveAnnotationTools::titleKey(tool));
            if (tool == LiveAnnotationTool::eraser)
                button->installEventFilter(this);
            tools_.append({tool, button});
            row->addWidget(button);
        }
        row->addWidget(new BarDivider());
        for (const RGBAColor& color : LiveAnnotationToolbarModel::palette()) {
            auto* swatch = new ColorSwatch(color, [this, color] {
                if (actions_.onSelectColor)
                    actions_.onSelectColor(color);
            });
            swatches_.append({color, swatch});
            row->addWidget(swatch);
        }
        row->addWidget(new BarDivider());
        auto* undo = new BarButton(buttonOptions(QStringLiteral("arrow.uturn.backward"),
                                                 LiveAnnotationToolbar::undoCaption(), [this] {
                                                     if (actions_.onUndo)
                                                         actions_.onUndo();
                                                 }));
        undo->setObjectName(QStringLiteral("undo"));
        row->addWidget(undo);
        row->addWidget(new BarDivider());
        board_ = new BarButton(buttonOptions({}, LiveAnnotationToolbar::boardCaption(), [this] {
            if (actions_.onCycleBackdrop)
                actions_.onCycleBackdrop();
        }));
        board_->setObjectName(QStringLiteral("board"));
        row->addWidget(board_);

        QObject::connect(&model, &LiveAnnotationToolbarModel::toolChanged, this, [this] { refresh(); });
        QObject::connect(&model, &LiveAnnotationToolbarModel::colorChanged, this, [this] { refresh(); });
        QObject::connect(&model, &LiveAnnotationToolbarModel::backdropChanged, this, [this] { refresh(); });
        refresh();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = PanelTheme{true, PanelTheme::of(this).accentColor}.background();
        if (FloatingPanel::translucencyAvailable())
            fill.setAlphaF(0.92f);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The eraser's double click clears; the button's own clicks still select it.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const std::optional<int> count = eraserClicks_.pressEvent(*static_cast<QMouseEvent*>(event));
            if (count && *count == 2)
                clearOnRelease_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease && clearOnRelease_) {
            clearOnRelease_ = false;
            // After the button has handled the release (and selected the eraser).
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (actions_.onClear)
                        actions_.onClear();
                },
                Qt::QueuedConnection);
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    static BarButtonOptions buttonOptions(const QString& symbol, const QString& caption,
                                          std::function<void()> action) {
        BarButtonOptions options;
        options.symbol = symbol;
        options.caption = caption;
        options.size = LiveAnnotationToolbar::buttonSize;
        options.action = std::move(action);
        return options;
    }

    void refresh() {
        if (!model_)
            return;
        for (const auto& [tool, button] : std::as_const(tools_)) {
            BarButtonOptions options = button->options();
            options.isActive = model_->tool() == tool;
            button->setOptions(options);
        }
        const RGBAColor color = model_->color();
        for (const auto& [swatchColor, swatch] : std::as_const(swatches_))
            swatch->setSelected(swatchColor == color);
        BarButtonOptions options = board_->options();
        options.symbol = LiveAnnotationBackdrops::symbol(model_->backdrop());
        options.isActive = model_->backdrop() != LiveAnnotationBackdrop::none;
        board_->setOptions(options);
    }

    QPointer<LiveAnnotationToolbarModel> model_;
    LiveAnnotationToolbar::Actions actions_;
    QList<std::pair<LiveAnnotationTool, BarButton*>> tools_;
    QList<std::pair<RGBAColor, ColorSwatch*>> swatches_;
    BarButton* board_ = nullptr;
    ClickCounter eraserClicks_;
    bool clearOnRelease_ = false;
};

} // namespace

LiveAnnotationToolbar::LiveAnnotationToolbar(PanelWindows& windows, const Screens& screens,
                                             CaptureChromeRegistry& chrome, QWidget* owner,
                                             AnnotationTooltip* tooltip)
    : windows_(windows), screens_(screens), chrome_(chrome), tooltip_(tooltip), owner_(owner) {}

LiveAnnotationToolbar::~LiveAnnotationToolbar() {
    const QPointer<QWidget> panel = panel_;
    close();
    delete panel.data();
}

QString LiveAnnotationToolbar::toolCaption(LiveAnnotationTool tool) {
    QString caption = L(LiveAnnotationTools::titleKey(tool)) + QStringLiteral(" (") +
                      QString(LiveAnnotationTools::shortcutKey(tool)).toUpper() + u')';
    const QList<LiveAnnotationTool>& all = LiveAnnotationTools::allCases();
    if (all.indexOf(tool) < all.indexOf(LiveAnnotationTool::laser))
        caption += separator + L(QStringLiteral("present.bar.sizeHint"));
    else if (tool == LiveAnnotationTool::eraser)
        caption += separator + L(QStringLiteral("present.bar.eraserHint"));
    return caption;
}

QString LiveAnnotationToolbar::undoCaption() {
    return L(QStringLiteral("record.bar.annotateUndo")) + QStringLiteral(" (") +
           GlobalHotKey::displayName(zKey, KeyTable::commandMask) + u')';
}

QString LiveAnnotationToolbar::boardCaption() {
    return L(QStringLiteral("present.bar.board"));
}

QPointF LiveAnnotationToolbar::placement(const QSizeF& barSize, const QRectF& reference,
                                         const Screens& screens) {
    const double w = barSize.width();
    const double h = barSize.height();
    const std::optional<ScreenDescription> screen = screens.screenIntersecting(reference);
    const QRectF bounds = screen ? screen->visibleFrame : reference;
    // y grows upwards: a rectangle's y is its bottom edge.
    double y = reference.y() - h - gap;
    if (y < bounds.y() + 2)
        y = reference.y() + reference.height() + gap;
    double x = std::max(reference.x(), bounds.x() + gap);
    x = std::min(x, bounds.x() + bounds.width() - w - gap);
    return {x, y};
}

void LiveAnnotationToolbar::show(LiveAnnotationToolbarModel& model, const QRectF& reference,
                                 Actions actions) {
    if (panel_)
        return;
    auto* bar = new AnnotationToolbarBar(model, std::move(actions));
    AnnotationTooltip::attach(bar, tooltip_);
    // Unmanaged like the drawing overlay it belongs to, so that it stays in front of it and
    // of the programs below; it never takes the keyboard.
    windows_.prepare(*bar, PanelRole::overlay);
    windows_.setAcceptsFocus(*bar, false);
    // The drawing overlay, holding the pointer while it draws, lets go of it over the bar: a
    // tool's first click is the bar's, not a dot of ink.
    FocusableOverlayPanel::markAsButtonPanel(*bar);
    // The toolbar stays out of our own recordings unless the user lets our windows be seen.
    chrome_.add(bar);
    if (owner_)
        windows_.attach(*bar, owner_);
    bar->adjustSize();
    panel_ = bar;
    // Without a compositing manager the window is cut to its rounded shape.
    if (!windows_.isCompositing()) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(bar->rect()), cornerRadius, cornerRadius);
        windows_.setShape(*bar, QRegion(outline.toFillPolygon().toPolygon()), std::nullopt);
    }
    moveTo(placement(bar->size(), reference, screens_));
    windows_.showInFront(*bar);
}

void LiveAnnotationToolbar::moveTo(const QPointF& origin) {
    if (!panel_)
        return;
    const QRectF frame(origin, QSizeF(panel_->size()));
    windows_.setGeometry(*panel_, screens_.toQt(frame).toAlignedRect());
}

void LiveAnnotationToolbar::reposition(const QRectF& reference) {
    if (panel_)
        moveTo(placement(panel_->size(), reference, screens_));
}

void LiveAnnotationToolbar::setVisible(bool visible) {
    if (!panel_)
        return;
    if (visible)
        windows_.showInFront(*panel_);
    else
        windows_.hideFromScreen(*panel_);
}

bool LiveAnnotationToolbar::isVisible() const {
    return panel_ && panel_->isVisible();
}

QRectF LiveAnnotationToolbar::frame() const {
    return panel_ ? screens_.fromQt(QRectF(panel_->geometry())) : QRectF();
}

void LiveAnnotationToolbar::close() {
    if (!panel_)
        return;
    QWidget* panel = panel_;
    panel_ = nullptr;
    windows_.hideFromScreen(*panel);
    // Not taken out of the registry here: this runs from the destructor too, possibly after
    // the registry (the drawing controller is deleted later); the entry goes with the panel.
    panel->deleteLater();
}
