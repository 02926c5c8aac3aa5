#include "recording/audio/AudioRecordingHUDPanel.h"

#include "platform/ActivationPolicy.h"
#include "platform/Screens.h"
#include "recording/onscreen/RecordingHUDBar.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarParts.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

std::optional<QPointF>& rememberedOrigin() {
    static std::optional<QPointF> origin;
    return origin;
}

QColor plateFill() {
    return PanelTheme{true, AccentColor::graphite}.background();
}

// The plate and its row; follows the model.
class AudioRecordingHUDView final : public QWidget {
public:
    AudioRecordingHUDView(AudioRecordingHUDPresenting& hud, bool translucent)
        : hud_(hud), translucent_(translucent) {
        setObjectName(QStringLiteral("AudioRecordingHUD"));
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_TranslucentBackground, translucent_);
        setFocusPolicy(Qt::NoFocus);
        setPalette(UiStyle::darkPanelPalette(palette(), plateFill()));
        setFixedSize(int(AudioRecordingHUDPanel::width), int(AudioRecordingHUDPanel::height));

        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(10);
        dot_ = new RecordingStatusDot(this);
        time_ = new QLabel(this);
        QFont font = time_->font();
        // Points of the global coordinates are pixels at scale 1.
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        time_->setFont(font);
        time_->setTextFormat(Qt::PlainText);
        time_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        meter_ = new AudioLevelMeter(this);
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::VLine);
        divider->setFixedHeight(16);
        pause_ = new BarButton(
            options({}, {}, [this] { run(&AudioRecordingHUDPresenting::Actions::onPause); }), this);
        discard_ = new BarButton(options(QStringLiteral("xmark"), L(QStringLiteral("audio.hud.discard")),
                                         [this] { run(&AudioRecordingHUDPresenting::Actions::onDiscard); }),
                                 this);
        BarButtonOptions stop = options(QStringLiteral("stop.fill"), L(QStringLiteral("audio.hud.stop")),
                                        [this] { run(&AudioRecordingHUDPresenting::Actions::onStop); });
        stop.tint = QColor(255, 59, 48);
        stop_ = new BarButton(stop, this);
        row->addWidget(dot_);
        row->addWidget(time_);
        row->addWidget(meter_);
        row->addWidget(divider);
        row->addWidget(pause_);
        row->addWidget(discard_);
        row->addWidget(stop_);
        row->addStretch(1);

        QObject::connect(&hud_.model(), &AudioHUDModel::changed, this, [this] { refresh(); });
        refresh();
    }

    AudioRecordingHUDPresenting::Actions actions;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = plateFill();
        if (translucent_)
            fill.setAlphaF(0.92f);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), AudioRecordingHUDPanel::cornerRadius,
                                AudioRecordingHUDPanel::cornerRadius);
    }
    void resizeEvent(QResizeEvent*) override {
        if (!translucent_)
            FloatingPanel::shapeOpaque(this, AudioRecordingHUDPanel::cornerRadius);
    }
    // The background drags the panel: the point grabbed stays under the pointer.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            grab_ = event->position();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (grab_)
            move((event->globalPosition() - *grab_).toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { grab_.reset(); }

private:
    static BarButtonOptions options(const QString& symbol, const QString& caption,
                                    std::function<void()> action) {
        BarButtonOptions made;
        made.symbol = symbol;
        made.caption = caption;
        made.size = AudioRecordingHUDPanel::buttonSize;
        made.action = std::move(action);
        return made;
    }

    // A copy runs: the action may close the panel.
    void run(std::function<void()> AudioRecordingHUDPresenting::Actions::*which) {
        const std::function<void()> action = actions.*which;
        if (action)
            action();
    }

    void refresh() {
        const AudioHUDModel& model = hud_.model();
        dot_->setPaused(model.isPaused());
        time_->setText(RecordingDestination::timeText(model.elapsed()));
        meter_->setLevel(model.level());
        pause_->setOptions(options(
            model.isPaused() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"),
            L(model.isPaused() ? QStringLiteral("audio.hud.resume") : QStringLiteral("audio.hud.pause")),
            [this] { run(&AudioRecordingHUDPresenting::Actions::onPause); }));
    }

    AudioRecordingHUDPresenting& hud_;
    const bool translucent_;
    RecordingStatusDot* dot_ = nullptr;
    QLabel* time_ = nullptr;
    AudioLevelMeter* meter_ = nullptr;
    BarButton* pause_ = nullptr;
    BarButton* discard_ = nullptr;
    BarButton* stop_ = nullptr;
    std::optional<QPointF> grab_;
};

} // namespace

AudioRecordingHUDPanel::AudioRecordingHUDPanel(Screens& screens, AnnotationTooltip* tooltip)
    : screens_(screens), tooltip_(tooltip) {}

AudioRecordingHUDPanel::~AudioRecordingHUDPanel() {
    delete window_.data();
}

std::optional<QPointF> AudioRecordingHUDPanel::lastOrigin() {
    return rememberedOrigin();
}

void AudioRecordingHUDPanel::forgetLastOrigin() {
    rememberedOrigin().reset();
}

QPointF AudioRecordingHUDPanel::defaultOrigin(const Screens& screens, const QSizeF& size) {
    std::optional<ScreenDescription> screen = screens.screenOfPointer();
    if (!screen)
        screen = screens.mainScreen();
    if (!screen)
        return {0, 0};
    const QRectF& visible = screen->visibleFrame;
    return {visible.center().x() - size.width() / 2, visible.top() + bottomGap};
}

void AudioRecordingHUDPanel::show(Actions actions) {
    model().setElapsed(0);
    model().setPaused(false);
    model().setLevel(0);
    if (window_) {
        static_cast<AudioRecordingHUDView*>(window_.data())->actions = std::move(actions);
        return;
    }
    auto* view = new AudioRecordingHUDView(*this, screens_.isCompositing());
    AnnotationTooltip::attach(view, tooltip_);
    view->actions = std::move(actions);
    const QSizeF size(width, height);
    const QPointF origin = rememberedOrigin().value_or(defaultOrigin(screens_, size));
    view->move(screens_.toQt(QRectF(origin, size)).topLeft().toPoint());
    // On every desktop, so that it follows the user.
    view->winId();
    if (QWindow* handle = view->windowHandle())
        handle->setProperty(allDesktopsWindowProperty, true);
    view->show();
    window_ = view;
}

void AudioRecordingHUDPanel::close() {
    if (!window_)
        return;
    rememberedOrigin() = screens_.fromQt(QRectF(window_->frameGeometry())).topLeft();
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
}

bool AudioRecordingHUDPanel::isShown() const {
    return window_ && window_->isVisible();
}
