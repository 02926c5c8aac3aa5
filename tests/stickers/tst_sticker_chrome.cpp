// A sticker's chrome over fake panels and a manual clock: the row per payload kind and per
// place of the sticker, the fades and their overtaking, reveals, hover presence, dragging
// the sticker by the chrome, the buttons' states and actions, and the sliders and read-outs.
// Screen rectangles are y-up: QRectF(x, y, w, h) has its top edge at y + h.
#include "StickerChromeTestSupport.h"
#include "shared/ui/SymbolIcons.h"
#include "stickers/chrome/StickerChromeControls.h"
#include "stickers/chrome/StickerChromeHost.h"
#include "stickers/chrome/StickerChromePanel.h"
#include "stickers/chrome/StickerChromeSlider.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace {

struct Row {
    QRectF leading;
    QRectF centre;
    QRectF trailing;
};

QRectF frameOf(StickerChromePanel* panel) {
    return panel ? panel->frame() : QRectF();
}

void mouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    mouse(widget, QEvent::MouseButtonPress, centre);
    mouse(widget, QEvent::MouseButtonRelease, centre);
}

// A pointer event as the window system hands it to the chrome panel's window.
void windowMouse(StickerChromePanel& panel, QEvent::Type type, const QPointF& local, const QPointF& global,
                 Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(panel.panel().windowHandle(), &event);
}

void hover(StickerChromePanel& panel, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(panel.panel().windowHandle(), &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(panel.panel().windowHandle(), &leave);
    }
}

} // namespace

Q_DECLARE_METATYPE(ChromeKind)

class TestStickerChrome : public QObject {
    Q_OBJECT

private slots:
    void rowPerKind_data() {
        QTest::addColumn<ChromeKind>("kind");
        QTest::addColumn<QRectF>("sticker");
        QTest::addColumn<QRectF>("leading");
        QTest::addColumn<QRectF>("centre");
        QTest::addColumn<QRectF>("trailing");
        // Groups: one button 32 wide, two 57, three 82; a slider row 150, the video row 158;
        // all 32 high, 6 points above the sticker's top edge (500).
        const QRectF wide(100, 200, 400, 300);
        QTest::newRow("image: spread across") << ChromeKind::image << wide << QRectF(108, 506, 32, 32)
                                              << QRectF(225, 506, 150, 32) << QRectF(410, 506, 82, 32);
        QTest::newRow("image with text selection")
            << ChromeKind::imageWithTextSelection << wide << QRectF(108, 506, 57, 32)
            << QRectF(225, 506, 150, 32) << QRectF(410, 506, 82, 32);
        // The wide transport does not leave room to spread: packed, then centred.
        QTest::newRow("video") << ChromeKind::video << wide << QRectF(97, 506, 158, 32)
                               << QRectF(263, 506, 150, 32) << QRectF(421, 506, 82, 32);
        QTest::newRow("text: font-size toggle, no edit")
            << ChromeKind::text << wide << QRectF(108, 506, 32, 32) << QRectF(225, 506, 150, 32)
            << QRectF(410, 506, 82, 32);
        QTest::newRow("browse") << ChromeKind::browse << wide << QRectF(108, 506, 32, 32)
                                << QRectF(225, 506, 150, 32) << QRectF(410, 506, 82, 32);
        QTest::newRow("file: no leading group")
            << ChromeKind::file << wide << QRectF() << QRectF(225, 506, 150, 32) << QRectF(410, 506, 82, 32);
        // The empty leading group keeps its gaps: packed, the centre starts 16 points in.
        QTest::newRow("file, too narrow to spread: packed from the left")
            << ChromeKind::file << QRectF(100, 200, 330, 100) << QRectF() << QRectF(116, 306, 150, 32)
            << QRectF(274, 306, 82, 32);
        QTest::newRow("narrower than the row: packed and centred")
            << ChromeKind::image << QRectF(100, 200, 120, 80) << QRectF(20, 286, 32, 32)
            << QRectF(60, 286, 150, 32) << QRectF(218, 286, 82, 32);
        QTest::newRow("at the screen's top: above it, unclamped")
            << ChromeKind::image << QRectF(100, 850, 400, 50) << QRectF(108, 906, 32, 32)
            << QRectF(225, 906, 150, 32) << QRectF(410, 906, 82, 32);
        QTest::newRow("past the left edge, odd width: halves away from zero")
            << ChromeKind::image << QRectF(-201, 100, 401, 300) << QRectF(-193, 406, 32, 32)
            << QRectF(-76, 406, 150, 32) << QRectF(110, 406, 82, 32);
    }
    void rowPerKind() {
        QFETCH(ChromeKind, kind);
        QFETCH(QRectF, sticker);
        QFETCH(QRectF, leading);
        QFETCH(QRectF, centre);
        QFETCH(QRectF, trailing);
        ChromeFixture f(false, sticker);
        auto& overlay = f.build(kind);
        overlay.show(f.sticker->frame(), *f.sticker);
        QCOMPARE(frameOf(overlay.rotateChrome()), leading);
        const bool text = kind == ChromeKind::text;
        QCOMPARE(overlay.fontSizeChrome() != nullptr, text);
        QCOMPARE(overlay.opacityChrome() != nullptr, !text);
        QCOMPARE(frameOf(text ? overlay.fontSizeChrome() : overlay.opacityChrome()), centre);
        QCOMPARE(frameOf(overlay.actionsChrome()), trailing);
        // The strip spans the row; each panel sits where its frame says, in Qt's coordinates.
        QCOMPARE(frameOf(overlay.dragStripChrome()), leading.united(centre).united(trailing));
        QCOMPARE(overlay.actionsChrome()->panel().geometry(),
                 QRect(int(trailing.x()), int(900 - trailing.y() - 32), 82, 32));
        // Everything the row covers counts as the sticker's for hovering.
        QCOMPARE(overlay.interactionFrame(sticker), sticker.united(leading).united(centre).united(trailing));
    }

    void groupsAreAttachedAboveTheSticker_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("compositing") << true;
    }
    void groupsAreAttachedAboveTheSticker() {
        QFETCH(bool, compositing);
        ChromeFixture f(compositing);
        auto& overlay = f.build(ChromeKind::image);
        f.sticker->showInFront();
        overlay.show(f.sticker->frame(), *f.sticker);
        const QList<StickerChromePanel*> order{overlay.dragStripChrome(), overlay.rotateChrome(),
                                               overlay.opacityChrome(), overlay.actionsChrome()};
        const PanelWindowState* sticker = f.windows.state(*f.sticker);
        QCOMPARE(int(sticker->attached.size()), 4);
        for (int i = 0; i < order.size(); ++i) {
            const PanelWindowState* state = f.windows.state(order[i]->panel());
            QCOMPARE(state->role, PanelRole::attached);
            QCOMPARE(state->owner, static_cast<QWidget*>(f.sticker.get()));
            QVERIFY(!state->acceptsFocus);
            QCOMPARE(state->level, PanelLevel::sticker);
            // Shown in order: the groups above the strip.
            QCOMPARE(sticker->attached[size_t(i)], &order[i]->panel());
            QVERIFY(order[i]->isOnScreen());
        }
        // Without a compositing manager the strip can be no clear window: it shows nothing
        // and lets the pointer through; the groups are cut to their capsules.
        const PanelWindowState* strip = f.windows.state(overlay.dragStripChrome()->panel());
        const PanelWindowState* group = f.windows.state(overlay.actionsChrome()->panel());
        if (compositing) {
            // Clear, it takes the pointer only between the groups, however they are stacked.
            QVERIFY(!strip->visibleShape && !group->visibleShape && strip->inputShape);
            const QRectF stripFrame = overlay.dragStripChrome()->frame();
            const auto local = [&](const QRectF& frame) {
                return QPoint(int(frame.center().x() - stripFrame.x()),
                              int(stripFrame.y() + stripFrame.height() - frame.center().y()));
            };
            QVERIFY(!strip->inputShape->contains(local(overlay.actionsChrome()->frame())));
            QVERIFY(!strip->inputShape->contains(local(overlay.opacityChrome()->frame())));
            const QRectF gap(overlay.opacityChrome()->frame().right(), overlay.actionsChrome()->frame().y(),
                             overlay.actionsChrome()->frame().left() -
                                 overlay.opacityChrome()->frame().right(),
                             overlay.actionsChrome()->frame().height());
            QVERIFY(gap.width() > 2);
            QVERIFY(strip->inputShape->contains(local(gap)));
        } else {
            QCOMPARE(strip->visibleShape, std::optional<QRegion>(QRegion()));
            QCOMPARE(strip->inputShape, std::optional<QRegion>(QRegion()));
            QVERIFY(group->visibleShape && !group->visibleShape->contains(QPoint(0, 0)) &&
                    group->visibleShape->contains(QPoint(41, 16)));
        }
        // A compositing manager that starts or stops later changes nothing of windows already
        // made: a wider sticker widens the strip, shaped for the window it was made as.
        f.windows.compositing = !compositing;
        const QRectF wider = f.sticker->frame().adjusted(-60, 0, 60, 0);
        overlay.reposition(wider);
        QCOMPARE(overlay.dragStripChrome()->frame().width(), wider.width() - 16);
        if (compositing)
            QVERIFY(!strip->visibleShape && strip->inputShape);
        else
            QCOMPARE(strip->visibleShape, std::optional<QRegion>(QRegion()));
    }

    void fadesInAndOutOnTheClock() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::file);
        StickerChromePanel& actions = *overlay.actionsChrome();
        overlay.show(f.sticker->frame(), *f.sticker);
        QVERIFY(overlay.isVisible());
        QVERIFY(actions.isOnScreen());
        QCOMPARE(actions.alpha(), 0.0);
        f.scheduler->advance(0.08);
        QVERIFY(actions.alpha() > 0.3 && actions.alpha() < 0.7);
        f.scheduler->advance(0.1);
        QCOMPARE(actions.alpha(), 1.0);
        QCOMPARE(actions.panel().windowOpacity(), 1.0);

        overlay.hide();
        QVERIFY(!overlay.isVisible());
        f.scheduler->advance(0.08);
        QVERIFY(actions.isOnScreen());
        QVERIFY(actions.alpha() < 0.7);
        f.scheduler->advance(0.1);
        QVERIFY(!actions.isOnScreen());
        QCOMPARE(actions.parentWindow(), nullptr);
        QVERIFY(f.windows.state(*f.sticker)->attached.empty());
        QCOMPARE(f.scheduler->pendingCount(), f.playback ? 1 : 0);
    }

    void showingOvertakesAFadeOut() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::image);
        overlay.show(f.sticker->frame(), *f.sticker);
        f.scheduler->advance(0.2);
        overlay.hide();
        f.scheduler->advance(0.1);
        const double faded = overlay.actionsChrome()->alpha();
        QVERIFY(faded < 1);
        overlay.show(f.sticker->frame(), *f.sticker);
        // It fades back in from where it was; the earlier fade's end orders nothing out.
        QCOMPARE(overlay.actionsChrome()->alpha(), faded);
        f.scheduler->advance(0.5);
        for (StickerChromePanel* panel : {overlay.dragStripChrome(), overlay.rotateChrome(),
                                          overlay.opacityChrome(), overlay.actionsChrome()}) {
            QVERIFY(panel->isOnScreen());
            QCOMPARE(panel->alpha(), 1.0);
            QCOMPARE(panel->parentWindow(), static_cast<QWidget*>(f.sticker.get()));
        }
        QVERIFY(overlay.isVisible());
    }

    void revealsAtOnce_data() {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<bool>("visible");
        QTest::newRow("half") << 0.5 << true;
        QTest::newRow("just above the threshold") << 0.0011 << true;
        QTest::newRow("at the threshold") << 0.001 << false;
        QTest::newRow("zero") << 0.0 << false;
    }
    void revealsAtOnce() {
        QFETCH(double, alpha);
        QFETCH(bool, visible);
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::text);
        overlay.show(f.sticker->frame(), *f.sticker);
        f.scheduler->advance(0.05);
        overlay.reveal(alpha, f.sticker->frame(), *f.sticker);
        QCOMPARE(overlay.isVisible(), visible);
        for (StickerChromePanel* panel : {overlay.dragStripChrome(), overlay.rotateChrome(),
                                          overlay.fontSizeChrome(), overlay.actionsChrome()}) {
            QCOMPARE(panel->isOnScreen(), visible);
            if (visible)
                QCOMPARE(panel->alpha(), alpha);
        }
        // No animation runs on: the alpha stays.
        f.scheduler->advance(0.3);
        if (visible)
            QCOMPARE(overlay.actionsChrome()->alpha(), alpha);
        QCOMPARE(overlay.actionsChrome()->isOnScreen(), visible);
    }

    void hidingChromeNeverShownReportsNothing() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::image);
        const int generation = overlay.actionsChrome()->fadeGeneration();
        overlay.hide();
        QVERIFY(!overlay.actionsChrome()->isOnScreen());
        QCOMPARE(overlay.actionsChrome()->fadeGeneration(), generation);
        QVERIFY(f.events.isEmpty());
        // Nothing laid out, nothing shown: only the sticker counts for hovering.
        QCOMPARE(overlay.interactionFrame(f.sticker->frame()), f.sticker->frame());
    }

    void repositionFollowsOnlyWhileVisible() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::file);
        overlay.reposition(QRectF(0, 0, 400, 300));
        QCOMPARE(overlay.actionsChrome()->frame(), QRectF());
        overlay.show(f.sticker->frame(), *f.sticker);
        // The row follows the sticker by itself as it moves...
        f.sticker->showInFront();
        f.sticker->setFrameOrigin(QPointF(300, 100));
        QCOMPARE(overlay.actionsChrome()->frame(), QRectF(610, 406, 82, 32));
        overlay.reposition(QRectF(0, 0, 400, 300));
        QCOMPARE(overlay.actionsChrome()->frame(), QRectF(310, 306, 82, 32));
        // ...and stays where it was laid out last once hidden.
        overlay.hide();
        f.sticker->setFrameOrigin(QPointF(500, 100));
        overlay.reposition(QRectF(0, 0, 400, 300));
        QCOMPARE(overlay.actionsChrome()->frame(), QRectF(310, 306, 82, 32));
    }

    void hoverReportsPresence() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::image);
        overlay.show(f.sticker->frame(), *f.sticker);
        hover(*overlay.dragStripChrome(), true);
        QVERIFY(overlay.stripHovered());
        QCOMPARE(f.events, QStringList({"present", "moved"}));
        // From the strip onto a group: every change is reported, presence stays.
        f.events.clear();
        hover(*overlay.rotateChrome(), true);
        hover(*overlay.dragStripChrome(), false);
        QCOMPARE(f.events, QStringList({"present", "moved", "present", "moved"}));
        f.events.clear();
        hover(*overlay.rotateChrome(), false);
        QCOMPARE(f.events, QStringList({"absent"}));
        // Hiding while the pointer is on the chrome clears the flags and reports nothing.
        hover(*overlay.actionsChrome(), true);
        QVERIFY(overlay.actionsHovered());
        f.events.clear();
        overlay.hide();
        QVERIFY(!overlay.actionsHovered() && !overlay.opacityHovered() && !overlay.rotateHovered() &&
                !overlay.stripHovered());
        QVERIFY(f.events.isEmpty());
    }

    void draggingTheChromeMovesTheSticker() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::image);
        f.sticker->showInFront();
        f.sticker->suppressPassiveFocusRestoration();
        overlay.show(f.sticker->frame(), *f.sticker);
        f.scheduler->advance(0.2);
        StickerChromePanel& centre = *overlay.opacityChrome();
        // A press on the read-out label is a press on the group's background.
        auto* label = static_cast<StickerOpacityControlView*>(centre.hostWidget().rootView())->valueLabel();
        const QPointF local = QPointF(label->mapTo(&centre.panel(), QPoint(10, 10)));
        const QPointF global = centre.panel().mapToGlobal(local);
        windowMouse(centre, QEvent::MouseButtonPress, local, global);
        QCOMPARE(f.events, QStringList({"drag"}));
        QVERIFY(f.sticker->takesFocus());
        QCOMPARE(centre.hostWidget().dragStartWindowOrigin(), std::optional<QPointF>(QPointF(100, 200)));
        windowMouse(centre, QEvent::MouseMove, local, global + QPointF(30, -20));
        QCOMPARE(f.sticker->frame(), QRectF(130, 220, 400, 300));
        windowMouse(centre, QEvent::MouseMove, local, global + QPointF(-10, 5));
        QCOMPARE(f.sticker->frame(), QRectF(90, 195, 400, 300));
        windowMouse(centre, QEvent::MouseButtonRelease, local, global + QPointF(-10, 5), Qt::NoButton);
        QCOMPARE(f.events, QStringList({"drag", "moved", "moved", "drop"}));
        QVERIFY(!centre.hostWidget().dragStartScreenLocation());
        // Moves after the release move nothing.
        windowMouse(centre, QEvent::MouseMove, local, global + QPointF(100, 100), Qt::NoButton);
        QCOMPARE(f.sticker->frame(), QRectF(90, 195, 400, 300));
    }

    void pressesOnControlsNeverDrag() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::image);
        overlay.show(f.sticker->frame(), *f.sticker);
        auto* view =
            static_cast<StickerOpacityControlView*>(overlay.opacityChrome()->hostWidget().rootView());
        auto* actions = static_cast<StickerActionsView*>(overlay.actionsChrome()->hostWidget().rootView());
        StickerChromeHost& centre = overlay.opacityChrome()->hostWidget();
        QVERIFY(centre.isControlAt(view->slider()->mapTo(&centre, QPoint(40, 10))));
        QVERIFY(!centre.isControlAt(view->valueLabel()->mapTo(&centre, QPoint(10, 10))));
        QVERIFY(!centre.isControlAt(QPoint(2, 2)));
        StickerChromeHost& trailing = overlay.actionsChrome()->hostWidget();
        QVERIFY(trailing.isControlAt(actions->copyButton()->mapTo(&trailing, QPoint(10, 10))));
        // Through the window: a press on the slider sets the opacity and moves nothing.
        const QPointF local =
            QPointF(view->slider()->mapTo(&overlay.opacityChrome()->panel(), QPoint(42, 10)));
        const QPointF global = overlay.opacityChrome()->panel().mapToGlobal(local);
        windowMouse(*overlay.opacityChrome(), QEvent::MouseButtonPress, local, global);
        windowMouse(*overlay.opacityChrome(), QEvent::MouseMove, local, global + QPointF(30, 0));
        windowMouse(*overlay.opacityChrome(), QEvent::MouseButtonRelease, local, global, Qt::NoButton);
        QVERIFY(!f.events.contains("drag"));
        QCOMPARE(f.sticker->frame(), QRectF(100, 200, 400, 300));
        // Hidden chrome starts no drag either.
        overlay.hide();
        const QPointF background(2, 16);
        windowMouse(*overlay.actionsChrome(), QEvent::MouseButtonPress, background,
                    overlay.actionsChrome()->panel().mapToGlobal(background));
        QVERIFY(!f.events.contains("drag"));
    }

    void buttonsPerKind_data() {
        QTest::addColumn<ChromeKind>("kind");
        QTest::addColumn<QStringList>("leading");
        QTest::addColumn<QStringList>("trailing");
        QTest::newRow("image") << ChromeKind::image << QStringList{"rotate.right"}
                               << QStringList{"pencil.tip.crop.circle", "doc.on.doc", "xmark"};
        QTest::newRow("image with text selection")
            << ChromeKind::imageWithTextSelection << QStringList{"rotate.right", "text.viewfinder"}
            << QStringList{"pencil.tip.crop.circle", "doc.on.doc", "xmark"};
        QTest::newRow("video") << ChromeKind::video << QStringList{"play.fill"}
                               << QStringList{"pencil.tip.crop.circle", "doc.on.doc", "xmark"};
        QTest::newRow("text") << ChromeKind::text << QStringList{"square.and.pencil"}
                              << QStringList{"textformat.size", "doc.on.doc", "xmark"};
        QTest::newRow("browse") << ChromeKind::browse << QStringList{"cursorarrow.click.2"}
                                << QStringList{"pencil.tip.crop.circle", "doc.on.doc", "xmark"};
        QTest::newRow("file") << ChromeKind::file << QStringList{}
                              << QStringList{"pencil.tip.crop.circle", "doc.on.doc", "xmark"};
    }
    void buttonsPerKind() {
        QFETCH(ChromeKind, kind);
        QFETCH(QStringList, leading);
        QFETCH(QStringList, trailing);
        ChromeFixture f;
        auto& overlay = f.build(kind);
        auto symbols = [](StickerChromePanel* panel) {
            QStringList names;
            if (!panel)
                return names;
            for (auto* button : panel->hostWidget().findChildren<StickerChromeIconButtonView*>())
                names << button->systemSymbolName();
            return names;
        };
        QCOMPARE(symbols(overlay.rotateChrome()), leading);
        QCOMPARE(symbols(overlay.actionsChrome()), trailing);
        // Every symbol is one the program can draw.
        for (const QString& name : leading + trailing)
            QVERIFY2(SymbolIcons::isKnown(name), qPrintable(name));
    }

    void buttonsActOnARelease_data() {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("action");
        QTest::newRow("copy") << "doc.on.doc"
                              << "copy";
        QTest::newRow("close") << "xmark"
                               << "close";
        QTest::newRow("edit") << "pencil.tip.crop.circle"
                              << "edit";
        QTest::newRow("rotate") << "rotate.right"
                                << "rotate";
        QTest::newRow("text selection") << "text.viewfinder"
                                        << "text selection";
    }
    void buttonsActOnARelease() {
        QFETCH(QString, symbol);
        QFETCH(QString, action);
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::imageWithTextSelection);
        StickerChromeIconButtonView* button = nullptr;
        for (StickerChromePanel* panel : {overlay.rotateChrome(), overlay.actionsChrome()})
            for (auto* candidate : panel->hostWidget().findChildren<StickerChromeIconButtonView*>())
                if (candidate->systemSymbolName() == symbol)
                    button = candidate;
        QVERIFY(button);
        // Released outside: cancelled.
        mouse(button, QEvent::MouseButtonPress, QPointF(10, 10));
        QVERIFY(button->isPressed());
        mouse(button, QEvent::MouseButtonRelease, QPointF(30, 10));
        QVERIFY(!button->isPressed());
        QVERIFY(f.actions.isEmpty());
        // Another button's press does nothing.
        mouse(button, QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton);
        mouse(button, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::RightButton);
        QVERIFY(f.actions.isEmpty());
        click(button);
        QCOMPARE(f.actions, QStringList{action});
        // Disabled, it takes no click.
        button->setEnabled(false);
        click(button);
        QCOMPARE(f.actions, QStringList{action});
    }

    void buttonStatesFollowTheSession() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::imageWithTextSelection);
        auto* tools =
            static_cast<StickerImageTransformControlsView*>(overlay.rotateChrome()->hostWidget().rootView());
        auto* selection = tools->selectionButton();
        QCOMPARE(selection->help(), QStringLiteral("Select Text in the Picture"));
        QVERIFY(!selection->isActive());
        f.session->beginImageTextSelection();
        QCOMPARE(selection->systemSymbolName(), QStringLiteral("checkmark"));
        QCOMPARE(selection->help(), QStringLiteral("Finish Selecting Text"));
        QVERIFY(selection->isActive());
        QVERIFY(!tools->rotateButton()->isActive());
        QCOMPARE(tools->rotateButton()->help(), QStringLiteral("Rotate 90° Clockwise"));

        ChromeFixture text;
        auto& textOverlay = text.build(ChromeKind::text);
        auto* edit =
            static_cast<StickerTextEditView*>(textOverlay.rotateChrome()->hostWidget().rootView())->button();
        text.session->setInitialText(QStringLiteral("note"), false);
        text.session->beginTextEditing();
        QCOMPARE(edit->systemSymbolName(), QStringLiteral("checkmark"));
        QVERIFY(edit->isActive());
        QCOMPARE(edit->help(), QStringLiteral("Finish Editing"));

        ChromeFixture browse;
        auto& browseOverlay = browse.build(ChromeKind::browse);
        auto* toggle =
            static_cast<StickerBrowseToggleView*>(browseOverlay.rotateChrome()->hostWidget().rootView())
                ->button();
        QCOMPARE(toggle->help(), QStringLiteral("Interact with the Content"));
        browse.session->setBrowsingContent(true);
        QVERIFY(toggle->isActive());
        QCOMPARE(toggle->systemSymbolName(), QStringLiteral("checkmark"));
        QCOMPARE(toggle->help(), QStringLiteral("Finish Interacting"));
    }

    void copyAndCloseReadTheSameInEveryLanguage() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::file);
        auto* actions = static_cast<StickerActionsView*>(overlay.actionsChrome()->hostWidget().rootView());
        QCOMPARE(actions->copyButton()->help(), QStringLiteral("Copy"));
        QCOMPARE(actions->closeButton()->help(), QStringLiteral("Close"));
        QCOMPARE(actions->editButton()->help(), QStringLiteral("Edit in Place"));
        ChromeFixture bare;
        auto& noEdit = bare.build(ChromeKind::file, false);
        QVERIFY(
            !static_cast<StickerActionsView*>(noEdit.actionsChrome()->hostWidget().rootView())->editButton());
        QCOMPARE(noEdit.actionsChrome()->fittingSize(), QSizeF(57, 32));
    }

    void fontSizeToggleSwapsTheCentre() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::text);
        overlay.show(f.sticker->frame(), *f.sticker);
        auto* centre =
            static_cast<StickerTextCenterControlView*>(overlay.fontSizeChrome()->hostWidget().rootView());
        auto* actions = static_cast<StickerActionsView*>(overlay.actionsChrome()->hostWidget().rootView());
        auto* toggle = static_cast<StickerChromeIconButtonView*>(actions->fontSizeToggle());
        QVERIFY(!centre->fontSizeControl()->isVisibleTo(centre));
        QVERIFY(centre->opacityControl()->isVisibleTo(centre));
        QVERIFY(!toggle->isActive());
        click(toggle);
        QCOMPARE(f.actions, QStringList{"font size"});
        // The window controller's toggle flips the session's flag; the chrome follows.
        f.session->setShowsFontSizeSlider(true);
        QVERIFY(toggle->isActive());
        QVERIFY(centre->fontSizeControl()->isVisibleTo(centre));
        QVERIFY(!centre->opacityControl()->isVisibleTo(centre));
        overlay.reposition(f.sticker->frame());
        QCOMPARE(overlay.fontSizeChrome()->frame(), QRectF(225, 506, 150, 32));
    }

    void readOuts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("opacity 0.004") << StickerOpacityControlView::percentText(0.004) << "0%";
        QTest::newRow("opacity 0.125, half up") << StickerOpacityControlView::percentText(0.125) << "13%";
        QTest::newRow("opacity 1") << StickerOpacityControlView::percentText(1) << "100%";
        QTest::newRow("font 12.5") << StickerTextFontSizeControlView::sizeText(12.5) << "13px";
        QTest::newRow("font 24") << StickerTextFontSizeControlView::sizeText(24) << "24px";
        QTest::newRow("video of unknown length") << StickerVideoControlsView::elapsedText(0.7, 0) << "0:00";
        QTest::newRow("video half way through 2:10")
            << StickerVideoControlsView::elapsedText(0.5, 130) << "1:05";
    }
    void readOuts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void slidersWriteTheSession() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::text);
        auto* centre =
            static_cast<StickerTextCenterControlView*>(overlay.fontSizeChrome()->hostWidget().rootView());
        StickerChromeSlider* opacity = centre->opacityControl()->slider();
        // The knob's travel: 6 points in from each end of the 84-point slider.
        mouse(opacity, QEvent::MouseButtonPress, QPointF(6 + 72 * 0.25, 10));
        QCOMPARE(f.session->opacity(), 0.25);
        QCOMPARE(centre->opacityControl()->valueLabel()->text(), QStringLiteral("25%"));
        mouse(opacity, QEvent::MouseMove, QPointF(-40, 10));
        QCOMPARE(f.session->opacity(), 0.0);
        mouse(opacity, QEvent::MouseButtonRelease, QPointF(-40, 10));
        QCOMPARE(opacity->value(), 0.0);
        // From the session back to the slider.
        f.session->setOpacity(0.75);
        QCOMPARE(opacity->value(), 0.75);
        QCOMPARE(centre->opacityControl()->valueLabel()->text(), QStringLiteral("75%"));

        StickerChromeSlider* size = centre->fontSizeControl()->slider();
        mouse(size, QEvent::MouseButtonPress, QPointF(200, 10));
        mouse(size, QEvent::MouseButtonRelease, QPointF(200, 10));
        QCOMPARE(f.session->textFontSize(), 100.0);
        QCOMPARE(centre->fontSizeControl()->valueLabel()->text(), QStringLiteral("100px"));
    }

    void videoTransportDrivesThePlayback() {
        ChromeFixture f;
        auto& overlay = f.build(ChromeKind::video);
        auto* video = static_cast<StickerVideoControlsView*>(overlay.rotateChrome()->hostWidget().rootView());
        QCOMPARE(video->valueLabel()->text(), QStringLiteral("0:00"));
        QCOMPARE(video->playButton()->help(), QStringLiteral("Play Video"));
        click(video->playButton());
        QVERIFY(f.playback->isPlaying());
        QCOMPARE(video->playButton()->systemSymbolName(), QStringLiteral("pause.fill"));
        QCOMPARE(video->playButton()->help(), QStringLiteral("Pause Video"));
        QVERIFY(!video->playButton()->isActive());
        f.players.last()->setDuration(130);
        f.scheduler->advance(0.1);
        // Scrubbing: begin, values, end.
        mouse(video->slider(), QEvent::MouseButtonPress, QPointF(42, 10));
        QVERIFY(f.playback->isScrubbing());
        QCOMPARE(f.playback->progress(), 0.5);
        QCOMPARE(video->valueLabel()->text(), QStringLiteral("1:05"));
        mouse(video->slider(), QEvent::MouseButtonRelease, QPointF(42, 10));
        QVERIFY(!f.playback->isScrubbing());
    }
};

QTEST_MAIN(TestStickerChrome)
#include "tst_sticker_chrome.moc"
