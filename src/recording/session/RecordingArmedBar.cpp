#include "recording/session/RecordingArmedBar.h"

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "recording/session/RecordingArmedBarControls.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingArmedModel.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarParts.h"
#include "shared/ui/BarSplitButton.h"
#include "shared/ui/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

using namespace VirtualKeys;

namespace {

BarButtonOptions barButton(const QString& symbol, const QString& caption, std::function<void()> action) {
    return BarParts::buttonOptions(symbol, caption, RecordingArmedBar::buttonSize, std::move(action));
}

double rowWidth(const QList<QWidget*>& items, double spacing, int spacers) {
    double width = 0;
    for (QWidget* item : items)
        width += item->sizeHint().width();
    // A flexible space counts as an element between its neighbours.
    const qsizetype elements = items.size() + spacers;
    return width + spacing * double(std::max<qsizetype>(0, elements - 1)) +
           RecordingArmedBar::minimumSpacer * spacers;
}

void place(QWidget* item, double x, double rowTop, double rowHeight) {
    const QSize size = item->sizeHint();
    item->setGeometry(int(std::round(x)), int(std::round(rowTop + (rowHeight - size.height()) / 2)),
                      size.width(), size.height());
}
} // namespace

QString RecordingArmedBar::scaleLabel(int scale) {
    return scale == 2 ? QStringLiteral("2x") : QStringLiteral("1x");
}

QString RecordingArmedBar::countdownLabel(int seconds) {
    if (seconds == 0)
        return L(QStringLiteral("recording.settings.countdown.off"));
    return QString::number(seconds) + u's';
}

QString RecordingArmedBar::switchScreenshotCaption() {
    return L(QStringLiteral("record.bar.switchScreenshot")) + QStringLiteral(" (") +
           GlobalHotKey::displayName(rKey, KeyTable::commandMask) + u')';
}

QString RecordingArmedBar::cancelCaption() {
    return L(QStringLiteral("record.bar.cancel")) + QStringLiteral(" (") +
           GlobalHotKey::displayName(escapeKey, 0) + u')';
}

RecordingArmedBar::RecordingArmedBar(RecordingArmedModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("RecordingArmedBar"));
    RecordingArmedModel* m = &model_;

    format_ = new ArmedBarSegments(
        {QStringLiteral("MP4"), QStringLiteral("GIF")}, formatPickerWidth,
        [m] { return m->format() == RecordingFormat::gif ? 1 : 0; },
        [m](int index) { m->setFormat(index == 1 ? RecordingFormat::gif : RecordingFormat::mp4); }, this);
    format_->setAccessibleName(L(QStringLiteral("capture.rec.format")));
    pin_ = new BarButton(barButton({}, L(QStringLiteral("record.bar.pinAfter")), {}), this);
    if (actions_.onSwitchToScreenshot)
        switch_ = new BarButton(barButton(QStringLiteral("camera"), switchScreenshotCaption(),
                                          BarParts::ifSet(actions_.onSwitchToScreenshot)),
                                this);
    cancel_ = new BarButton(
        barButton(QStringLiteral("xmark"), cancelCaption(), BarParts::ifSet(actions_.onCancel)), this);
    start_ = new StartRecordingButton(mainRowHeight, BarParts::ifSet(actions_.onStart), this);

    const auto picker = [this](const QString& symbol, const QString& caption, std::function<int()> get,
                               std::function<void(int)> set, QList<int> values,
                               std::function<QString(int)> label) {
        return new IconValuePicker(IconValuePicker::Options{symbol, caption, std::move(get), std::move(set),
                                                            std::move(values), std::move(label)},
                                   this);
    };
    const auto number = [](int value) { return QString::number(value); };
    const QString speed = QStringLiteral("speedometer");
    fps_ = picker(
        speed, L(QStringLiteral("recording.settings.fps")), [m] { return m->fps(); },
        [m](int v) { m->setFps(v); }, fpsValues(), number);
    gifFPS_ = picker(
        speed, L(QStringLiteral("recording.settings.gifFps")), [m] { return m->gifFPS(); },
        [m](int v) { m->setGifFPS(v); }, gifFPSValues(), number);
    scale_ = picker(
        QStringLiteral("arrow.up.left.and.arrow.down.right"), L(QStringLiteral("recording.settings.scale")),
        [m] { return m->scale(); }, [m](int v) { m->setScale(v); }, scaleValues(), &scaleLabel);
    countdown_ = picker(
        QStringLiteral("timer"), L(QStringLiteral("recording.settings.countdown")),
        [m] { return m->countdown(); }, [m](int v) { m->setCountdown(v); }, countdownValues(),
        &countdownLabel);
    dividerEffects_ = new BarDivider(RecordingArmedBar::dividerHeight, this);

    const auto toggle = [this](const QString& symbol, std::optional<QString> active, const QString& caption,
                               std::function<bool()> get, std::function<void(bool)> set) {
        return new CompactToggle(
            CompactToggle::Options{symbol, std::move(active), caption, std::move(get), std::move(set)}, this);
    };
    cursor_ = toggle(
        QStringLiteral("cursorarrow"), std::nullopt, L(QStringLiteral("recording.settings.cursor")),
        [m] { return m->showsCursor(); }, [m](bool on) { m->setShowsCursor(on); });
    for (RecordingEffect effect : RecordingEffectsController::offered())
        effects_.insert(effect, toggle(
                                    RecordingEffectsController::symbol(effect), std::nullopt,
                                    RecordingEffectsController::title(effect),
                                    [m, effect] { return m->effect(effect); },
                                    [m, effect](bool on) { m->setEffect(effect, on); }));
    camera_ = new BarSplitButton({}, this);
    dividerAudio_ = new BarDivider(RecordingArmedBar::dividerHeight, this);
    systemAudio_ = toggle(
        QStringLiteral("speaker.wave.2"), QStringLiteral("speaker.wave.2.fill"),
        L(QStringLiteral("record.bar.systemAudio")), [m] { return m->systemAudio(); },
        [m](bool on) { m->setSystemAudio(on); });
    mic_ = toggle(
        QStringLiteral("mic"), QStringLiteral("mic.fill"), L(QStringLiteral("record.bar.mic")),
        [m] { return m->mic(); }, [m](bool on) { m->setMic(on); });

    const auto refreshOn = [this](auto signal) { connect(&model_, signal, this, [this] { refresh(); }); };
    refreshOn(&RecordingArmedModel::formatChanged);
    refreshOn(&RecordingArmedModel::pinAfterGIFChanged);
    refreshOn(&RecordingArmedModel::fpsChanged);
    refreshOn(&RecordingArmedModel::gifFPSChanged);
    refreshOn(&RecordingArmedModel::scaleChanged);
    refreshOn(&RecordingArmedModel::countdownChanged);
    refreshOn(&RecordingArmedModel::showsCursorChanged);
    refreshOn(&RecordingArmedModel::systemAudioChanged);
    refreshOn(&RecordingArmedModel::micChanged);
    refreshOn(&RecordingArmedModel::cameraChanged);
    refreshOn(&RecordingArmedModel::hasCameraChanged);
    refreshOn(&RecordingArmedModel::effectsChanged);

    ToolbarDragModifier::apply(this, actions_.onDrag, actions_.onDragEnded);
    refresh();
}

void RecordingArmedBar::refresh() {
    const bool pinned = model_.pinAfterGIF();
    BarButtonOptions pin = barButton(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                                     L(QStringLiteral("record.bar.pinAfter")),
                                     [m = &model_] { m->setPinAfterGIF(!m->pinAfterGIF()); });
    pin.isActive = pinned;
    pin.toggles = true;
    pin.iconRotationDegrees = 45;
    pin_->setOptions(pin);

    // Without a camera device the switch shows off and says so; neither half acts.
    const bool hasCamera = model_.hasCamera();
    const bool camera = model_.camera() && hasCamera;
    BarSplitButtonOptions split;
    split.symbol = camera ? QStringLiteral("person.crop.circle.fill") : QStringLiteral("person.crop.circle");
    split.caption =
        L(hasCamera ? QStringLiteral("record.bar.camera") : QStringLiteral("record.bar.cameraUnavailable"));
    split.isActive = camera;
    split.enabled = hasCamera;
    split.size = cameraButtonSize;
    split.chevronWidth = cameraChevronWidth;
    split.action = [m = &model_] { m->setCamera(!m->camera()); };
    split.menuCaption = L(QStringLiteral("record.camera.menu"));
    // The chevron's frame is not passed on: the host anchors the menu at the bubble.
    split.menuAction = [f = actions_.onCameraMenu](std::optional<QRectF>) {
        if (f)
            f();
    };
    camera_->setOptions(split);

    // A GIF has its own frame rate and no sound.
    const bool movie = model_.format() == RecordingFormat::mp4;
    fps_->setVisible(movie);
    gifFPS_->setVisible(!movie);
    dividerAudio_->setVisible(movie);
    systemAudio_->setVisible(movie);
    mic_->setVisible(movie);

    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->updateGeometry();
        child->update();
    }
    updateGeometry();
    layoutRows();
}

QList<QWidget*> RecordingArmedBar::mainRow() const {
    QList<QWidget*> row{format_, pin_};
    if (switch_)
        row.append(switch_);
    row << cancel_ << start_;
    return row;
}

QList<QWidget*> RecordingArmedBar::parameterRow() const {
    QList<QWidget*> row;
    row << (model_.format() == RecordingFormat::mp4 ? fps_ : gifFPS_) << scale_ << countdown_
        << dividerEffects_ << cursor_;
    for (CompactToggle* effect : effects_)
        row << effect;
    row << camera_;
    if (model_.format() == RecordingFormat::mp4)
        row << dividerAudio_ << systemAudio_ << mic_;
    return row;
}

QSize RecordingArmedBar::sizeHint() const {
    const double main = rowWidth(mainRow(), mainSpacing, 1);
    const double parameters = rowWidth(parameterRow(), parameterSpacing, 1);
    return {int(std::ceil(2 * insetX + std::max(main, parameters))),
            int(std::ceil(2 * insetY + mainRowHeight + rowSpacing + parameterRowHeight))};
}

void RecordingArmedBar::layoutRows() {
    const double left = insetX;
    const double right = width() - insetX;

    // Main row: the format, pin and switch from the left; cancel and record from the right.
    const QList<QWidget*> main = mainRow();
    double x = left;
    for (QWidget* item : main.mid(0, main.size() - 2)) {
        place(item, x, insetY, mainRowHeight);
        x += item->sizeHint().width() + mainSpacing;
    }
    x = right;
    for (QWidget* item : {start_, static_cast<QWidget*>(cancel_)}) {
        x -= item->sizeHint().width();
        place(item, x, insetY, mainRowHeight);
        x -= mainSpacing;
    }

    // Parameter row from the left; the pickers' highlight reaches 5 points past the row.
    const double top = insetY + mainRowHeight + rowSpacing;
    x = left;
    for (QWidget* item : parameterRow()) {
        place(item, x, top, parameterRowHeight);
        x += item->sizeHint().width() + parameterSpacing;
    }
}

void RecordingArmedBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRows();
}

void RecordingArmedBar::mousePressEvent(QMouseEvent* event) {
    // The whole bar takes the press, between controls too: it starts a drag, never a
    // selection in the overlay below.
    event->accept();
}
