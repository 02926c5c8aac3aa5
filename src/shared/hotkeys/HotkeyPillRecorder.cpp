#include "shared/hotkeys/HotkeyPillRecorder.h"

#include "shared/hotkeys/HotkeyCaptureMonitor.h"
#include "shared/hotkeys/HotkeyRecorderGroup.h"
#include "shared/localization/Localization.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

HotkeyPillRecorder::HotkeyPillRecorder(std::optional<GlobalHotkeyBinding> binding, QString id,
                                       HotkeyRecorderGroup* activeRecorder,
                                       std::optional<GlobalHotkeyBinding> defaultBinding, QWidget* parent)
    : QWidget(parent), binding_(binding), id_(std::move(id)), activeRecorder_(activeRecorder),
      defaultBinding_(defaultBinding), pill_(new QPushButton(this)), trailing_(new QToolButton(pill_)),
      error_(new QLabel(this)) {
    monitor_ = std::make_unique<HotkeyCaptureMonitor>(HotkeyCaptureMonitor::Bindings{
        [this] { return isRecording(); },
        [this](bool recording) { setRecording(recording); },
        [this](std::optional<GlobalHotkeyBinding> value) { setBinding(value); },
        [this](std::optional<QString> value) { setPreview(value); },
        [this](std::optional<QString> value) { setErrorMessage(value); },
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(pill_, 0, Qt::AlignRight);
    layout->addWidget(error_, 0, Qt::AlignRight);

    QFont font = pill_->font();
    font.setFamilies({QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    pill_->setFont(font);
    pill_->setMinimumWidth(100);
    pill_->setCursor(Qt::PointingHandCursor);
    trailing_->setAutoRaise(true);
    trailing_->setFixedSize(18, 18);
    trailing_->setCursor(Qt::PointingHandCursor);
    QFont caption = error_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    error_->setFont(caption);
    error_->setStyleSheet(QStringLiteral("color: orange;"));

    connect(pill_, &QPushButton::clicked, this, &HotkeyPillRecorder::toggle);
    connect(trailing_, &QToolButton::clicked, this, [this] {
        if (trailingControl() == TrailingControl::clear)
            clear();
        else if (trailingControl() == TrailingControl::reset)
            reset();
    });
    if (activeRecorder_)
        connect(activeRecorder_, &HotkeyRecorderGroup::activeRecorderChanged, this,
                &HotkeyPillRecorder::refresh);
    refresh();
}

HotkeyPillRecorder::~HotkeyPillRecorder() = default;

bool HotkeyPillRecorder::isRecording() const {
    return activeRecorder_ && activeRecorder_->activeRecorder() == id_;
}

void HotkeyPillRecorder::setRecording(bool recording) {
    if (activeRecorder_)
        activeRecorder_->setActiveRecorder(recording ? std::optional<QString>(id_) : std::nullopt);
}

void HotkeyPillRecorder::setBinding(const std::optional<GlobalHotkeyBinding>& binding) {
    if (binding == binding_)
        return;
    binding_ = binding;
    refresh();
    emit bindingChanged(binding_);
}

// Only a change redraws: drawing syncs the monitor, which clears the preview again.
void HotkeyPillRecorder::setPreview(const std::optional<QString>& preview) {
    if (preview == preview_)
        return;
    preview_ = preview;
    refresh();
}

void HotkeyPillRecorder::setErrorMessage(const std::optional<QString>& message) {
    if (message == errorMessage_)
        return;
    errorMessage_ = message;
    refresh();
}

QString HotkeyPillRecorder::pillText() const {
    if (isRecording())
        return preview_ ? *preview_ : L(QStringLiteral("hotkey.recording.short"));
    return binding_ ? binding_->displayName() : L(QStringLiteral("hotkey.notSet"));
}

HotkeyPillRecorder::TrailingControl HotkeyPillRecorder::trailingControl() const {
    if (isRecording())
        return TrailingControl::none;
    if (defaultBinding_)
        return binding_ == defaultBinding_ ? TrailingControl::clear : TrailingControl::reset;
    return binding_ ? TrailingControl::clear : TrailingControl::none;
}

void HotkeyPillRecorder::toggle() {
    setRecording(!isRecording());
    preview_.reset();
    errorMessage_.reset();
    refresh();
}

void HotkeyPillRecorder::clear() {
    setBinding(std::nullopt);
    setRecording(false);
    setErrorMessage(std::nullopt);
}

void HotkeyPillRecorder::reset() {
    setBinding(defaultBinding_);
    setRecording(false);
    setErrorMessage(std::nullopt);
}

void HotkeyPillRecorder::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTrailingButton();
}

// The trailing button sits 5 points inside the pill's trailing edge.
void HotkeyPillRecorder::placeTrailingButton() {
    trailing_->move(pill_->width() - trailing_->width() - 5, (pill_->height() - trailing_->height()) / 2);
}

// Brings the look and the keyboard monitor in line with the current state.
void HotkeyPillRecorder::refresh() {
    const bool recording = isRecording();
    monitor_->sync(recording);

    pill_->setText(pillText());
    pill_->setToolTip(L(QStringLiteral("hotkey.clickToEdit")));
    const QColor highlight = palette().color(QPalette::Highlight);
    const QString accent = highlight.name();
    const QString text =
        recording ? accent : (binding_ ? QStringLiteral("palette(text)") : QStringLiteral("gray"));
    const QString fill = recording ? QStringLiteral("rgba(%1, %2, %3, 0.14)")
                                         .arg(highlight.red())
                                         .arg(highlight.green())
                                         .arg(highlight.blue())
                                   : QStringLiteral("rgba(128, 128, 128, 0.1)");
    const QString outline = recording ? accent : QStringLiteral("rgba(128, 128, 128, 0.25)");
    // A style sheet set again re-polishes the pill even when it is the same: only a new look is set.
    const QString sheet = QStringLiteral("QPushButton { border-radius: 15px; padding: 6px 26px 6px 14px;"
                                         " color: %1; background: %2; border: 1px solid %3; }")
                              .arg(text, fill, outline);
    if (pill_->styleSheet() != sheet)
        pill_->setStyleSheet(sheet);

    const TrailingControl control = trailingControl();
    trailing_->setVisible(control != TrailingControl::none);
    if (control == TrailingControl::clear) {
        trailing_->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
        trailing_->setToolTip(L(QStringLiteral("hotkey.clear")));
    } else if (control == TrailingControl::reset) {
        trailing_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
        trailing_->setToolTip(L(QStringLiteral("hotkey.reset")));
    }
    placeTrailingButton();

    error_->setVisible(errorMessage_.has_value());
    error_->setText(errorMessage_.value_or(QString()));
}
