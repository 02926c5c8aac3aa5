// The toolbar's frame: the main row, the second line with its fading rows, the keys of
// the finishing buttons and the refresh that takes the editor's state into the controls.
// The rows' contents are in ToolbarStyleRows.cpp and ToolbarLanguageRows.cpp.
#include "editor/toolbar/AnnotationToolbar.h"

#include "editor/session/AnnotationEditorController.h"
#include "editor/session/RecentAnnotationColors.h"
#include "editor/toolbar/ToolbarRow.h"
#include "editor/toolbar/ToolbarTexts.h"
#include "editor/toolbar/TranslateRowServices.h"
#include "platform/KeyTable.h"
#include "platform/Platform.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/UiStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

using Tool = AnnotationTool;
using Line = AnnotationToolbar::SecondLine;
namespace Keys = ToolbarTexts::Keys;

namespace {

// The thin upright line between groups of the main row.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), UiStyle::withOpacity(UiStyle::labelColor(this), 0.15));
    }
};

// Holds the rows of the second line: as tall as a row and as wide as the row shown; a
// row fading out keeps its place until it is gone.
class SecondLineView final : public QWidget {
public:
    explicit SecondLineView(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QWidget* current = nullptr;

    QSize sizeHint() const override {
        int width = 0;
        for (auto* child : findChildren<ToolbarRow*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                width = std::max(width, child->sizeHint().width());
        return {width, int(AnnotationToolbar::rowHeight)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void place() {
        for (auto* child : findChildren<ToolbarRow*>(Qt::FindDirectChildrenOnly)) {
            if (child->isHidden())
                continue;
            const int w = child->sizeHint().width();
            child->setGeometry((width() - w) / 2, 0, w, int(AnnotationToolbar::rowHeight));
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
};

bool isTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// The letter that picks the tool on the canvas, as a key hint.
std::optional<QString> toolKeyHint(AnnotationTool tool) {
    const auto letter = shortcutKey(tool);
    if (!letter)
        return std::nullopt;
    const auto code = KeyTable::virtualKeyForQtKey(letter->toUpper().unicode(), false);
    return code ? std::optional(ToolbarTexts::keyHint(*code)) : std::nullopt;
}

} // namespace

const QList<AnnotationToolbar::ToolEntry>& AnnotationToolbar::tools() {
    static const QList<ToolEntry> entries = {
        {Tool::rectangle, QStringLiteral("rectangle"), QStringLiteral("annotation.tool.rectangle")},
        {Tool::ellipse, QStringLiteral("circle"), QStringLiteral("annotation.tool.ellipse")},
        {Tool::freehand, QStringLiteral("scribble"), QStringLiteral("annotation.tool.pen")},
        {Tool::arrow, QStringLiteral("arrow.up.right"), QStringLiteral("annotation.tool.arrow")},
        {Tool::line, QStringLiteral("line.diagonal"), QStringLiteral("annotation.tool.line")},
        {Tool::text, QStringLiteral("t.square"), QStringLiteral("annotation.tool.text")},
        {Tool::stepBadge, QStringLiteral("1.circle"), QStringLiteral("annotation.tool.step")},
        {Tool::mosaic, QStringLiteral("square.grid.3x3.fill"), QStringLiteral("annotation.tool.mosaic")},
        {Tool::magnifier, QStringLiteral("magnifyingglass"), QStringLiteral("annotation.tool.magnifier")},
        {Tool::spotlight, QStringLiteral("flashlight.on.fill"), QStringLiteral("annotation.tool.spotlight")},
        {Tool::watermark, QStringLiteral("seal"), QStringLiteral("annotation.tool.watermark")},
        {Tool::crop, QStringLiteral("crop"), QStringLiteral("annotation.tool.crop")},
    };
    return entries;
}

AnnotationToolbar::AnnotationToolbar(AnnotationEditorController& controller,
                                     std::function<void(AnnotationAction)> onFinish,
                                     std::function<void()> onCancel, bool showsPinAction,
                                     std::function<void()> onSwitchToRecording,
                                     std::function<void()> onSwitchToScrollCapture,
                                     ToolbarDragModifier::OnDrag onDrag, std::function<void()> onDragEnded,
                                     Services services, QWidget* parent)
    : QWidget(parent), controller_(controller), onFinish_(std::move(onFinish)),
      onCancel_(std::move(onCancel)), showsPinAction_(showsPinAction),
      onSwitchToRecording_(std::move(onSwitchToRecording)),
      onSwitchToScrollCapture_(std::move(onSwitchToScrollCapture)),
      translation_(services.translation ? services.translation : &TranslateRowServices::unconfigured()),
      clipboard_(services.clipboard ? services.clipboard : &Platform::generalClipboard()),
      recentColors_(services.recentColors ? services.recentColors : &RecentAnnotationColors::shared()) {
    AnnotationTooltip::attach(this, services.tooltip);
    lines_ = new QVBoxLayout(this);
    lines_->setContentsMargins(6, 3, 6, 3);
    lines_->setSpacing(8);
    lines_->setSizeConstraint(QLayout::SetFixedSize);
    buildMainRow();
    secondLine_ = new SecondLineView(this);
    secondLine_->hide();
    buildRows();
    placeLines();

    auto* pin = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(pin, &QShortcut::activated, this, [this] {
        if (showsPinAction_)
            finish(AnnotationAction::pin);
    });
    pin->setEnabled(showsPinAction_);
    pinShortcut_ = pin;
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, [this] { finish(AnnotationAction::save); });
    auto* confirm = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(confirm, &QShortcut::activated, this, [this] { returnPressed(); });
    // A disabled shortcut leaves Return to the text field being typed in.
    auto followFocus = [confirm](QWidget*, QWidget* now) { confirm->setEnabled(!isTextInput(now)); };
    connect(qApp, &QApplication::focusChanged, confirm, followFocus);
    followFocus(nullptr, QApplication::focusWidget());

    using C = AnnotationEditorController;
    for (auto signal :
         {&C::changed, &C::ocrStateChanged, &C::translateStateChanged, &C::lastTranslationPairChanged,
          &C::dictionaryChanged, &C::selectedIDChanged, &C::coSelectedIDsChanged, &C::documentChanged})
        connect(&controller_, signal, this, &AnnotationToolbar::refresh);
    connect(&controller_, &C::toolChanged, this, &AnnotationToolbar::refresh);
    connect(&controller_, &C::toolbarPlacedAboveChanged, this, &AnnotationToolbar::refresh);
    connect(&controller_, &C::ocrModeChanged, this, &AnnotationToolbar::refresh);
    connect(&controller_, &C::translateModeChanged, this, &AnnotationToolbar::refresh);
    connect(&controller_, &C::translateElapsedSecondsChanged, this, &AnnotationToolbar::refresh);
    connect(&controller_, &C::translateProviderIDChanged, this, &AnnotationToolbar::refresh);
    connect(&controller_, &C::strokeColorChanged, this, &AnnotationToolbar::refresh);
    for (auto signal : {&C::lineWidthChanged, &C::mosaicBlockSizeChanged, &C::blurRadiusChanged,
                        &C::magnifierZoomChanged, &C::textFontSizeChanged, &C::watermarkOpacityChanged,
                        &C::spotlightVeilOpacityChanged, &C::elementOpacityChanged})
        connect(&controller_, signal, this, &AnnotationToolbar::refresh);
    for (auto signal :
         {&C::dashedChanged, &C::shadowEnabledChanged, &C::outlineEnabledChanged, &C::fillEnabledChanged})
        connect(&controller_, signal, this, &AnnotationToolbar::refresh);
    connect(recentColors_, &RecentAnnotationColors::colorsChanged, this, &AnnotationToolbar::refresh);

    ToolbarDragModifier::apply(this, std::move(onDrag), std::move(onDragEnded));
    refresh();
    // The first row is there at once; only later switches fade.
    if (shownLine_ != Line::none)
        rows_[size_t(shownLine_)].opacity->set(1);
}

AnnotationToolbar::~AnnotationToolbar() = default;

BarButton* AnnotationToolbar::addMainButton(const QString& symbol) {
    BarButtonOptions options;
    options.symbol = symbol;
    auto* button = new BarButton(std::move(options), mainRow_);
    static_cast<ToolbarRow*>(mainRow_)->addItem(button);
    return button;
}

void AnnotationToolbar::buildMainRow() {
    auto* row = new ToolbarRow(4, 34, this);
    mainRow_ = row;
    for (const auto& entry : tools()) {
        if (entry.tool == Tool::mosaic) {
            censorButton_ = addMainButton(entry.symbol);
            toolButtons_.append(censorButton_);
        } else {
            toolButtons_.append(addMainButton(entry.symbol));
        }
    }
    firstDivider_ = new Divider(row);
    row->addItem(firstDivider_);
    ocrButton_ = addMainButton(QStringLiteral("text.viewfinder"));
    translateButton_ = addMainButton(QStringLiteral("translate"));
    recordButton_ = addMainButton(QStringLiteral("video"));
    scrollButton_ = addMainButton(QStringLiteral("scroll"));
    secondDivider_ = new Divider(row);
    row->addItem(secondDivider_);
    pinButton_ = addMainButton(QStringLiteral("pin"));
    saveButton_ = addMainButton(QStringLiteral("square.and.arrow.down"));
    cancelButton_ = addMainButton(QStringLiteral("xmark"));
    copyButton_ = addMainButton(QStringLiteral("checkmark"));
}

QWidget* AnnotationToolbar::newRow(SecondLine line, int spacing) {
    auto* row = new ToolbarRow(spacing, rowHeight, secondLine_);
    auto* effect = new QGraphicsOpacityEffect(row);
    effect->setEnabled(false);
    row->setGraphicsEffect(effect);
    row->hide();
    auto& slot = rows_[size_t(line)];
    slot.widget = row;
    slot.opacity = new EasedValue(row, 0, fadeSeconds, QEasingCurve::InOutQuad);
    connect(slot.opacity, &EasedValue::changed, row, [this, line, effect](double value) {
        effect->setOpacity(value);
        effect->setEnabled(value < 1);
        if (value <= 0 && rows_[size_t(line)].opacity->target() <= 0)
            finishFade(line);
    });
    return row;
}

void AnnotationToolbar::buildRows() {
    newRow(Line::ocr, 8);
    newRow(Line::translate, 8);
    newRow(Line::watermark, 10);
    newRow(Line::style, 10);
    buildOcrRow();
    buildTranslateRow();
    buildStyleRows();
}

void AnnotationToolbar::rebuildRows() {
    for (auto& row : rows_) {
        delete row.widget;
        row = Row{};
    }
    styleColors_ = {};
    watermarkColors_ = {};
    lineToggleButtons_.clear();
    textToggleButtons_.clear();
    effectToggleButtons_.clear();
    watermarkToggleButtons_.clear();
    shownEntry_.reset();
    dictionaryView_ = nullptr;
    const Line shown = shownLine_;
    shownLine_ = Line::none;
    buildRows();
    if (shown != Line::none) {
        auto& row = rows_[size_t(shown)];
        row.opacity->set(1);
        row.widget->show();
        shownLine_ = shown;
    }
    refresh();
}

QWidget* AnnotationToolbar::rowWidget(SecondLine line) const {
    return rows_[size_t(line)].widget;
}

double AnnotationToolbar::rowOpacity(SecondLine line) const {
    const auto& row = rows_[size_t(line)];
    return row.opacity ? row.opacity->value() : 0;
}

QList<QWidget*> AnnotationToolbar::mainRowItems() const {
    return static_cast<ToolbarRow*>(mainRow_)->shownItems();
}

QList<QWidget*> AnnotationToolbar::rowItems(SecondLine line) const {
    auto* row = qobject_cast<ToolbarRow*>(rowWidget(line));
    return row ? row->shownItems() : QList<QWidget*>{};
}

BarButton* AnnotationToolbar::toolButton(AnnotationTool tool) const {
    for (int i = 0; i < tools().size(); ++i)
        if (tools()[i].tool == tool)
            return toolButtons_[i];
    return tool == Tool::blur ? censorButton_ : nullptr;
}

void AnnotationToolbar::placeLines() {
    const bool above = controller_.toolbarPlacedAbove();
    if (lines_->count() == 2 && above == linesPlacedAbove_)
        return;
    lines_->removeWidget(mainRow_);
    lines_->removeWidget(secondLine_);
    // The main row faces the edited region.
    if (above) {
        lines_->addWidget(secondLine_, 0, Qt::AlignHCenter);
        lines_->addWidget(mainRow_, 0, Qt::AlignHCenter);
    } else {
        lines_->addWidget(mainRow_, 0, Qt::AlignHCenter);
        lines_->addWidget(secondLine_, 0, Qt::AlignHCenter);
    }
    linesPlacedAbove_ = above;
}

void AnnotationToolbar::refresh() {
    placeLines();
    refreshMainRow();
    refreshSecondLine();
}

void AnnotationToolbar::refreshMainRow() {
    const auto tool = controller_.tool();
    for (int i = 0; i < tools().size(); ++i) {
        const auto& entry = tools()[i];
        if (entry.tool == Tool::mosaic)
            continue;
        BarButtonOptions options;
        options.symbol = entry.symbol;
        options.caption = ToolbarTexts::captioned(L(entry.key), toolKeyHint(entry.tool));
        options.isActive = tool == entry.tool;
        options.toggles = true;
        if (entry.tool == Tool::text)
            options.textGlyph = QStringLiteral("T");
        options.action = [this, t = entry.tool] { controller_.handleToolTap(t); };
        toolButtons_[i]->setOptions(std::move(options));
        if (entry.tool == Tool::crop)
            toolButtons_[i]->setVisible(controller_.allowsCropTool);
    }

    const bool blur = controller_.styleVisibility().isBlurActive();
    BarButtonOptions censor;
    censor.symbol = blur ? QStringLiteral("drop.fill") : QStringLiteral("square.grid.3x3.fill");
    censor.caption = ToolbarTexts::captioned(
        L(blur ? QStringLiteral("annotation.tool.blur") : QStringLiteral("annotation.tool.mosaic")),
        ToolbarTexts::keyHint(Keys::m));
    censor.isActive = controller_.styleVisibility().isCensorActive();
    censor.toggles = true;
    // Decided at the click: the blur tool while blur is what the editor shows.
    censor.action = [this] {
        controller_.handleToolTap(controller_.styleVisibility().isBlurActive() ? Tool::blur : Tool::mosaic);
    };
    censorButton_->setOptions(std::move(censor));

    firstDivider_->setVisible(controller_.supportsOCR || controller_.supportsTranslation ||
                              onSwitchToRecording_ || onSwitchToScrollCapture_);

    BarButtonOptions ocr;
    ocr.symbol = QStringLiteral("text.viewfinder");
    ocr.caption =
        ToolbarTexts::captioned(L(QStringLiteral("annotation.ocr")), ToolbarTexts::keyHint(Keys::e));
    ocr.isActive = controller_.ocrMode();
    ocr.toggles = true;
    ocr.action = [this] { controller_.toggleOCRMode(); };
    ocrButton_->setOptions(std::move(ocr));
    ocrButton_->setVisible(controller_.supportsOCR);

    if (controller_.supportsTranslation) {
        const bool available = translation_->isAvailable();
        BarButtonOptions translate;
        translate.symbol = QStringLiteral("translate");
        translate.caption = available ? translateCaption() : L(translation_->unavailableReasonKey());
        translate.isActive = controller_.translateMode() || controller_.translationsShown();
        translate.toggles = true;
        translate.enabled = available;
        translate.glyphScale = 0.84;
        translate.action = [this] { controller_.toggleTranslate(); };
        translateButton_->setOptions(std::move(translate));
    }
    translateButton_->setVisible(controller_.supportsTranslation);

    BarButtonOptions record;
    record.symbol = QStringLiteral("video");
    record.caption = ToolbarTexts::captioned(L(QStringLiteral("annotation.switchRecord")),
                                             ToolbarTexts::keyHint(Keys::r, Keys::command));
    record.action = [this] {
        if (auto callback = onSwitchToRecording_)
            callback();
    };
    recordButton_->setOptions(std::move(record));
    recordButton_->setVisible(bool(onSwitchToRecording_));

    BarButtonOptions scroll;
    scroll.symbol = QStringLiteral("scroll");
    scroll.caption = ToolbarTexts::captioned(L(QStringLiteral("annotation.switchScroll")),
                                             ToolbarTexts::keyHint(Keys::l, Keys::command));
    scroll.action = [this] {
        if (auto callback = onSwitchToScrollCapture_)
            callback();
    };
    scrollButton_->setOptions(std::move(scroll));
    scrollButton_->setVisible(bool(onSwitchToScrollCapture_));

    BarButtonOptions pin;
    pin.symbol = QStringLiteral("pin");
    pin.iconRotationDegrees = 45;
    pin.caption = ToolbarTexts::captioned(L(QStringLiteral("annotation.pin")),
                                          ToolbarTexts::keyHint(Keys::p, Keys::command));
    pin.action = [this] { finish(AnnotationAction::pin); };
    pinButton_->setOptions(std::move(pin));
    pinButton_->setVisible(showsPinAction_);

    BarButtonOptions save;
    save.symbol = QStringLiteral("square.and.arrow.down");
    save.caption = ToolbarTexts::captioned(L(QStringLiteral("annotation.save")),
                                           ToolbarTexts::keyHint(Keys::s, Keys::command));
    save.action = [this] { finish(AnnotationAction::save); };
    saveButton_->setOptions(std::move(save));

    BarButtonOptions cancel;
    cancel.symbol = QStringLiteral("xmark");
    cancel.tint = QColor(0xFF, 0x3B, 0x30);
    cancel.caption =
        ToolbarTexts::captioned(L(QStringLiteral("annotation.cancel")), ToolbarTexts::keyHint(Keys::escape));
    cancel.action = [this] {
        if (auto callback = onCancel_)
            callback();
    };
    cancelButton_->setOptions(std::move(cancel));

    BarButtonOptions copy;
    copy.symbol = QStringLiteral("checkmark");
    copy.prominent = true;
    copy.caption =
        ToolbarTexts::captioned(L(QStringLiteral("annotation.copy")), ToolbarTexts::keyHint(Keys::returnKey));
    copy.action = [this] { finish(AnnotationAction::copy); };
    copyButton_->setOptions(std::move(copy));

    static_cast<ToolbarRow*>(mainRow_)->relayout();
}

AnnotationToolbar::SecondLine AnnotationToolbar::chosenSecondLine() const {
    if (controller_.ocrMode())
        return Line::ocr;
    if (controller_.translation().showsTranslateRow())
        return Line::translate;
    if (controller_.styleVisibility().showsWatermarkControls())
        return Line::watermark;
    if (controller_.styleVisibility().showsColorControl() ||
        controller_.styleVisibility().showsWidthControl() || controller_.styleVisibility().intensityKind() ||
        controller_.styleVisibility().showsEffectStyleControls())
        return Line::style;
    return Line::none;
}

void AnnotationToolbar::refreshSecondLine() {
    const Line chosen = chosenSecondLine();
    switch (chosen) {
    case Line::ocr:
        refreshOcrRow();
        break;
    case Line::translate:
        refreshTranslateRow();
        break;
    case Line::watermark:
        refreshWatermarkRow();
        break;
    case Line::style:
        refreshStyleRow();
        break;
    case Line::none:
        break;
    }
    if (chosen != shownLine_)
        switchRow(chosen);
    static_cast<SecondLineView*>(secondLine_)->place();
    secondLine_->updateGeometry();
}

void AnnotationToolbar::switchRow(SecondLine line) {
    if (shownLine_ != Line::none)
        rows_[size_t(shownLine_)].opacity->animateTo(0);
    shownLine_ = line;
    if (line != Line::none) {
        auto& row = rows_[size_t(line)];
        row.widget->show();
        row.widget->raise();
        secondLine_->show();
        row.opacity->animateTo(1);
    }
    emit secondLineChanged();
}

void AnnotationToolbar::finishFade(SecondLine line) {
    if (line == shownLine_)
        return;
    rows_[size_t(line)].widget->hide();
    // The toolbar shrinks to one row once the last row has faded.
    if (shownLine_ == Line::none) {
        bool anyShown = false;
        for (const auto& row : rows_)
            anyShown = anyShown || (row.widget && !row.widget->isHidden());
        secondLine_->setVisible(anyShown);
    }
    static_cast<SecondLineView*>(secondLine_)->place();
    secondLine_->updateGeometry();
}

void AnnotationToolbar::finish(AnnotationAction action) {
    if (auto callback = onFinish_)
        callback(action);
}

void AnnotationToolbar::returnPressed() {
    if (isTextInput(QApplication::focusWidget()))
        return;
    finish(AnnotationAction::copy);
}

void AnnotationToolbar::mousePressEvent(QMouseEvent* event) {
    // Presses between the buttons belong to the toolbar, not to what lies below it.
    event->accept();
}
