#include "app/settingspages/CaptureSettingsRows.h"

#include "app/settingspages/CaptureSaveFolderPicker.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "shared/settingsui/SettingsValueAccess.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QStyle>
#include <algorithm>

namespace {
constexpr int maximumLabelWidth = 180;

// Controls side by side from the leading edge, going on to the next line where the row is
// too narrow for them: longer languages make a row of check boxes wider than the window.
class WrappingLine final : public QLayout {
public:
    WrappingLine(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
        setContentsMargins(0, 0, 0, 0);
    }
    ~WrappingLine() override {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        // All on one line.
        int width = 0;
        int height = 0;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty())
                continue;
            width += (width > 0 ? gap_ : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        return {width, height};
    }
    QSize minimumSize() const override {
        // The widest control alone on its line.
        QSize size;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty())
                size = size.expandedTo(item->sizeHint());
        return size;
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // The height the controls take in `rect`'s width; placed there when `place`.
    int arrange(const QRect& rect, bool place) const {
        int x = rect.x();
        int y = rect.y();
        int lineHeight = 0;
        const int lineHeights = [&] {
            int tallest = 0;
            for (QLayoutItem* item : items_)
                tallest = std::max(tallest, item->sizeHint().height());
            return tallest;
        }();
        for (QLayoutItem* item : items_) {
            if (item->isEmpty())
                continue;
            const QSize size = item->sizeHint();
            if (x > rect.x() && x + size.width() > rect.right() + 1) {
                x = rect.x();
                y += lineHeight + gap_ / 2;
                lineHeight = 0;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y + (lineHeights - size.height()) / 2), size));
            x += size.width() + gap_;
            lineHeight = std::max(lineHeight, lineHeights);
        }
        return y + lineHeight - rect.y();
    }

    QList<QLayoutItem*> items_;
    int gap_;
};
} // namespace

CaptureSaveFolderButton::CaptureSaveFolderButton(CaptureSaveFolderPicker* picker, QWidget* parent)
    : QToolButton(parent), picker_(picker ? picker : new CaptureSaveFolderPicker(this)),
      menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("captureSaveFolderButton"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(
        QIcon::fromTheme(QStringLiteral("folder"), QApplication::style()->standardIcon(QStyle::SP_DirIcon)));
    setMenu(menu_);
    choose_ = menu_->addAction(L(QStringLiteral("capture.saveFolder.choose")));
    reveal_ = menu_->addAction(L(QStringLiteral("capture.saveFolder.reveal")));
    menu_->addSeparator();
    reset_ = menu_->addAction(L(QStringLiteral("capture.saveFolder.reset")));
    connect(choose_, &QAction::triggered, this, [this] { picker_->choose(this); });
    connect(reveal_, &QAction::triggered, this, [this] { picker_->reveal(); });
    connect(reset_, &QAction::triggered, this, [this] { picker_->reset(); });
    // Asked of the store each time the menu opens, as another window may have changed it.
    connect(menu_, &QMenu::aboutToShow, this, [this] { reset_->setEnabled(picker_->canReset()); });
    connect(picker_, &CaptureSaveFolderPicker::folderChanged, this, &CaptureSaveFolderButton::showFolder);
    showFolder();
}

void CaptureSaveFolderButton::showFolder() {
    setText(fontMetrics().elidedText(picker_->label(), Qt::ElideMiddle, maximumLabelWidth));
    setToolTip(picker_->toolTip());
    reset_->setEnabled(picker_->canReset());
    updateGeometry();
}

CaptureSaveFolderRow::CaptureSaveFolderRow(CaptureSaveFolderPicker* picker, QWidget* parent)
    : SettingsRow(L(QStringLiteral("capture.saveFolder")), new CaptureSaveFolderButton(picker),
                  L(QStringLiteral("capture.saveFolder.desc")), false, {}, parent) {}

CaptureCardToggleRow::CaptureCardToggleRow(QWidget* parent)
    : SettingsRow(L(QStringLiteral("card.enabled")), new SettingsSwitch,
                  L(QStringLiteral("card.enabled.desc")), false, {}, parent) {}

SettingsSwitch* CaptureCardToggleRow::toggle() const {
    return static_cast<SettingsSwitch*>(control());
}

SettingsSwitch* fieldSwitch(QObject* owner, SettingsBinding* binding, bool AppSettings::*field) {
    auto* toggle = new SettingsSwitch;
    QObject::connect(toggle, &QAbstractButton::clicked, owner, [binding, field](bool on) {
        binding->edit([field, on](AppSettings& s) { s.*field = on; });
    });
    return toggle;
}

SettingsPopUp* integerPicker(SettingsBinding* binding, qint64 AppSettings::*field,
                             const QList<SettingsChoice>& items) {
    auto* picker = new SettingsPopUp(items);
    picker->bind(SettingsValueAccess::field(
        binding, [field](const AppSettings& s) { return QVariant(s.*field); },
        [field](AppSettings& s, const QVariant& value) { s.*field = value.toLongLong(); }));
    return picker;
}

QWidget* leadingLine(const QList<QWidget*>& controls, int spacing) {
    auto* line = new QWidget;
    auto* layout = new WrappingLine(line, spacing);
    for (QWidget* control : controls)
        layout->addWidget(control);
    return line;
}
