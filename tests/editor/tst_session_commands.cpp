// The element commands both editing surfaces offer (duplicate, delete, layer order, copy, cut
// and paste of elements, picture inserts), what a press on each kind of element, handle and
// empty place starts and what a press on an element does to the selection, what a wheel
// step there changes,
// the pointer gestures they share (move, marquee, handle resize, drafts, with their undo and
// redo), the runs of nudges and wheel steps and the inline edits of texts and badge labels, run
// from tables against the editor and the live canvas. Where the surfaces' rules differ, each
// row says what each one does.
#include "CanvasTestSupport.h"
#include "EditorTestSupport.h"
#include "LiveCanvasTestSupport.h"
#include "annotation/AnnotationImage.h"
#include "annotation/LeaderSupport.h"
#include "annotation/ToolDraft.h"
#include "editor/canvas/TextEditorInteraction.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/CanvasInputRouter.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeClipboard.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

Q_DECLARE_METATYPE(std::optional<QPointF>)

namespace {

// One letter per element: r rectangle, m mosaic, b blur, a arrow, t text, T text turned by
// 30 degrees, s step badge, w watermark (over the whole document). Each element gets a box of
// its own, so a copy is known by its place.
AnnotationElement elementFor(QChar letter, int index) {
    const QRectF box(10 + 40 * index, 10 + 10 * index, 30, 20);
    switch (letter.toLatin1()) {
    case 'T': {
        auto turned =
            editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point(box.topLeft()));
        turned.style.rotation = 30;
        return turned;
    }
    case 's':
        return editorElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point(box.center()));
    case 'm':
        return editorElement(AnnotationKind::mosaic(), Geometry::rect(box));
    case 'b':
        return editorElement(AnnotationKind::blur(), Geometry::rect(box));
    case 'a':
        return editorElement(AnnotationKind::arrow(), Geometry::segment(box.topLeft(), box.bottomRight()));
    case 't':
        return editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point(box.topLeft()));
    case 'w':
        return editorElement(AnnotationKind::watermark(QStringLiteral("w")),
                             Geometry::rect({0, 0, 800, 600}));
    default:
        return editorElement(AnnotationKind::rectangle(), Geometry::rect(box));
    }
}

// A surface as the table drives it.
class Surface {
public:
    virtual ~Surface() = default;
    // Selection indexes: the last is the primary; -1 names an id without an element.
    virtual void load(const QList<AnnotationElement>& elements, std::optional<QUuid> primary,
                      const QSet<QUuid>& co) = 0;
    // duplicate, delete, forward, backward, front, back; copy, cut (both through the surface's
    // general clipboard) and paste.
    virtual void run(const QString& command) = 0;
    // Inserts a picture as a drop or a paste does: at the point, or without one in the middle.
    virtual QUuid insertPicture(const AnnotationImage& image, std::optional<QPointF> point) = 0;
    virtual QList<AnnotationElement> elements() const = 0;
    virtual std::optional<QUuid> primary() const = 0;
    virtual QSet<QUuid> coSelected() const = 0;
    virtual bool canUndo() const = 0;
    virtual void undo() = 0;
    virtual bool canRedo() const = 0;
    virtual void redo() = 0;
    // A press at the first point, drags through the rest and a release at the last; additive
    // is the selection modifier (Ctrl), constrained is Shift.
    virtual void drag(const QList<QPointF>& points, bool additive, bool constrained) = 0;
    // A drag of the primary's handle to the point.
    virtual void dragHandle(const HandlePlacement& handle, const QPointF& to) = 0;
    // The drawing tool of the surface that draws what the editor's tool draws.
    virtual void setTool(AnnotationTool tool) = 0;
    // An arrow key's nudge of the selection, and one wheel notch up over it.
    virtual void nudge(double dx, double dy) = 0;
    virtual void wheelNotch() = 0;
    virtual void wait(double seconds) = 0;
    // Inline editing: opens the text or badge for editing as a person does, or without one a
    // new text's field at the point; the field then holds the text, and the edit ends.
    virtual void openEdit(const std::optional<AnnotationElement>& element, const QPointF& point) = 0;
    virtual void type(const QString& text) = 0;
    // What changes the document while the field is open: the editor grows the text's type (a
    // change that belongs to the edit); on the live canvas the other ink fades out.
    virtual void changeDuringEdit() = 0;
    virtual void commitEdit() = 0;
    virtual void cancelEdit() = 0;
    // What a press at an image point would start on the surface's canvas, as it asks its router.
    virtual PressAnswer pressAnswer(const QPointF& point, int clickCount, bool additive) = 0;
    // The pointer the surface's canvas shows over an image point while no button is held.
    virtual CanvasCursor pointerAt(const QPointF& point, bool command, bool option) = 0;
    // What a wheel step would change with the pointer moved to an image point.
    virtual WheelAnswer wheelAnswer(const QPointF& point, bool command) = 0;
};

class EditorSurface final : public Surface {
public:
    void load(const QList<AnnotationElement>& elements, std::optional<QUuid> primary,
              const QSet<QUuid>& co) override {
        auto& c = fixture.make(elements);
        c.setCoSelectedIDs(co);
        c.setSelectedID(primary);
    }
    void run(const QString& command) override {
        auto& c = *fixture.controller;
        if (command == u"duplicate")
            c.elementCommands().duplicateSelected();
        else if (command == u"delete")
            c.elementCommands().deleteSelected();
        else if (command == u"copy")
            c.elementCommands().copySelected(clipboard);
        else if (command == u"cut")
            c.elementCommands().cutSelected(clipboard);
        else if (command == u"paste")
            c.elementCommands().pasteElements();
        else
            c.elementCommands().changeSelectionLayer(command == u"forward" || command == u"front",
                                                     command == u"front" || command == u"back");
    }
    QUuid insertPicture(const AnnotationImage& image, std::optional<QPointF> point) override {
        return fixture.controller->elementCommands().insertImage(image, point);
    }
    QList<AnnotationElement> elements() const override { return fixture.controller->document().elements; }
    std::optional<QUuid> primary() const override { return fixture.controller->selectedID(); }
    QSet<QUuid> coSelected() const override { return fixture.controller->coSelectedIDs(); }
    bool canUndo() const override { return fixture.controller->canUndo(); }
    void undo() override { fixture.controller->performUndo(); }
    bool canRedo() const override { return fixture.controller->canRedo(); }
    void redo() override { fixture.controller->performRedo(); }
    void drag(const QList<QPointF>& points, bool additive, bool constrained) override {
        auto& c = *fixture.controller;
        c.pointerDown(points.first(), constrained, false, additive);
        for (qsizetype i = 1; i < points.size(); ++i)
            c.pointerDragged(points.at(i), constrained, false);
        c.pointerUp();
    }
    // As the editor's canvas hands a press on a handle over.
    void dragHandle(const HandlePlacement& handle, const QPointF& to) override {
        auto& c = *fixture.controller;
        c.handleGesture().beginResize(handle.handle);
        c.handleGesture().updateResize(to, false, false);
        c.pointerUp();
    }
    void setTool(AnnotationTool tool) override { fixture.controller->setTool(tool); }
    void nudge(double dx, double dy) override { fixture.controller->moves().nudgeSelection(dx, dy); }
    // What the editor's canvas makes of a notch over a selection.
    void wheelNotch() override { fixture.controller->wheelSteps().adjustPrimaryProperty(1); }
    void wait(double seconds) override { fixture.clock->advance(seconds); }
    void openEdit(const std::optional<AnnotationElement>& element, const QPointF& point) override {
        auto& c = *fixture.controller;
        placeAt = point;
        if (element && element->kind.is(AnnotationKind::Case::stepBadge))
            QVERIFY(c.textEditing().beginBadgeEdit(element->id));
        else if (element)
            QVERIFY(c.textEditing().beginTextEdit(element->id));
    }
    void type(const QString& text) override { typed = text; }
    void changeDuringEdit() override { fixture.controller->textEditing().adjustEditingFontSize(1); }
    // As the editor's canvas ends its field.
    void commitEdit() override {
        auto& c = *fixture.controller;
        if (c.isEditingBadge())
            c.textEditing().finishBadgeEdit(typed);
        else if (c.isEditingText())
            c.textEditing().finishTextEdit(typed);
        else
            c.textEditing().placeText(typed, placeAt);
    }
    void cancelEdit() override {
        auto& c = *fixture.controller;
        if (c.isEditingBadge())
            c.textEditing().cancelBadgeEdit();
        else if (c.isEditingText())
            c.textEditing().cancelTextEdit();
    }

    // The canvas shows the document at its size, so its points are image pixels.
    PressAnswer pressAnswer(const QPointF& point, int clickCount, bool additive) override {
        return questionCanvas().pressAnswer(point, clickCount, additive);
    }
    CanvasCursor pointerAt(const QPointF& point, bool command, bool option) override {
        ModifierFlags modifiers;
        if (command)
            modifiers |= ModifierFlags::command();
        if (option)
            modifiers |= ModifierFlags::option();
        return questionCanvas().cursorAt(point, modifiers);
    }
    WheelAnswer wheelAnswer(const QPointF& point, bool command) override {
        AnnotationCanvasView& canvas = questionCanvas();
        QMouseEvent move(QEvent::MouseMove, point, canvas.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &move);
        return canvas.wheelAnswer(point, command);
    }

private:
    AnnotationCanvasView& questionCanvas() {
        if (!canvas) {
            canvas =
                std::make_unique<AnnotationCanvasView>(*fixture.controller, Platform::services(), nullptr);
            canvas->resize(fixture.controller->document().pixelSize().toSize());
        }
        return *canvas;
    }

    EditorFixture fixture;
    FakeClipboard clipboard;
    QPointF placeAt;
    QString typed;
    // Made for the press questions only; it goes before the controller it is bound to.
    std::unique_ptr<AnnotationCanvasView> canvas;
};

class LiveSurface final : public Surface {
public:
    void load(const QList<AnnotationElement>& elements, std::optional<QUuid> primary,
              const QSet<QUuid>& co) override {
        for (const auto& e : elements)
            fixture.add(e);
        LiveCanvasTestAccess::setSelectedID(*fixture.canvas, primary);
        LiveCanvasTestAccess::setCoSelectedIDs(*fixture.canvas, co);
    }
    void run(const QString& command) override {
        auto& c = *fixture.canvas;
        if (command == u"duplicate") {
            c.duplicateSelection();
        } else if (command == u"delete") {
            c.deleteSelection();
        } else if (command == u"copy") {
            c.copySelection(clipboard);
        } else if (command == u"cut") {
            c.cutSelection(clipboard);
        } else if (command == u"paste") {
            // Elements copied since the clipboard last changed go in at once.
            c.setDrawingEnabled(true);
            c.pasteClipboard(clipboard);
        } else {
            c.changeSelectionLayer(command == u"forward" || command == u"front",
                                   command == u"front" || command == u"back");
        }
    }
    QUuid insertPicture(const AnnotationImage& image, std::optional<QPointF> point) override {
        return fixture.canvas->insertImage(image, point);
    }
    QList<AnnotationElement> elements() const override { return fixture.elements(); }
    std::optional<QUuid> primary() const override {
        return LiveCanvasTestAccess::selectedID(*fixture.canvas);
    }
    QSet<QUuid> coSelected() const override { return LiveCanvasTestAccess::coSelectedIDs(*fixture.canvas); }
    bool canUndo() const override { return fixture.canvas->canUndo(); }
    void undo() override { fixture.canvas->undo(); }
    bool canRedo() const override { return fixture.canvas->canRedo(); }
    void redo() override { fixture.canvas->redo(); }
    void drag(const QList<QPointF>& points, bool additive, bool constrained) override {
        fixture.canvas->setDrawingEnabled(true);
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ControlModifier, additive);
        modifiers.setFlag(Qt::ShiftModifier, constrained);
        pointer.stroke(points, modifiers);
    }
    void dragHandle(const HandlePlacement& handle, const QPointF& to) override {
        drag({handle.point, to}, false, false);
    }
    void setTool(AnnotationTool tool) override {
        const QHash<AnnotationTool, LiveAnnotationTool> tools{
            {AnnotationTool::freehand, LiveAnnotationTool::pen},
            {AnnotationTool::highlighter, LiveAnnotationTool::highlighter},
            {AnnotationTool::rectangle, LiveAnnotationTool::rectangle},
            {AnnotationTool::stepBadge, LiveAnnotationTool::step}};
        fixture.canvas->setTool(tools.value(tool));
    }
    void nudge(double dx, double dy) override { fixture.canvas->nudgeSelection(dx, dy); }
    void wheelNotch() override {
        auto& c = *fixture.canvas;
        c.setDrawingEnabled(true);
        const QPointF at(10, 10);
        QWheelEvent event(at, c.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&c, &event);
    }
    void wait(double seconds) override { fixture.clock.advance(seconds); }
    // A double click on the element, or a click of the text tool.
    void openEdit(const std::optional<AnnotationElement>& element, const QPointF& point) override {
        auto& c = *fixture.canvas;
        c.setDrawingEnabled(true);
        if (element) {
            const QPointF at = LeaderSupport::bodyRect(*element).center();
            pointer.doubleClickPress(at);
            pointer.release(at);
        } else {
            c.setTool(LiveAnnotationTool::text);
            pointer.click(point);
        }
        QVERIFY(c.isEditingText());
    }
    void type(const QString& text) override {
        LiveCanvasTestAccess::textField(*fixture.canvas)->editor()->setPlainText(text);
    }
    void changeDuringEdit() override {
        fixture.canvas->setElementLifetime(1);
        fixture.clock.advance(1.5);
    }
    void commitEdit() override { fixture.canvas->commitTextEditing(); }
    void cancelEdit() override { fixture.canvas->cancelTextEditing(); }
    PressAnswer pressAnswer(const QPointF& point, int clickCount, bool additive) override {
        return fixture.canvas->pressAnswer(point, additive ? Qt::ControlModifier : Qt::NoModifier,
                                           clickCount);
    }
    // The live canvas's pointer reads no modifiers.
    CanvasCursor pointerAt(const QPointF& point, bool, bool) override {
        return fixture.canvas->cursorAtView(fixture.canvas->viewPointFromImage(point));
    }
    WheelAnswer wheelAnswer(const QPointF& point, bool command) override {
        return fixture.canvas->wheelAnswer(point, command ? Qt::ControlModifier : Qt::NoModifier);
    }

private:
    // As large as the editor's document, so that both place pictures alike.
    mutable LiveCanvasFixture fixture{QSize(800, 600)};
    FakeClipboard clipboard;
    LivePointer pointer{*fixture.canvas};
};

std::unique_ptr<Surface> makeSurface(const QString& name) {
    if (name == u"editor")
        return std::make_unique<EditorSurface>();
    return std::make_unique<LiveSurface>();
}

// A surface holding `elements`, with those at `selection` selected (the last one primary),
// and that selection.
struct SelectedSurface {
    std::unique_ptr<Surface> surface;
    std::optional<QUuid> primary;
    QSet<QUuid> co;
};
SelectedSurface surfaceSelecting(const QString& name, const QList<AnnotationElement>& elements,
                                 const QList<int>& selection) {
    SelectedSurface selected{makeSurface(name), std::nullopt, {}};
    for (int i = 0; i < selection.size(); ++i) {
        if (i + 1 == selection.size())
            selected.primary = elements.at(selection.at(i)).id;
        else
            selected.co.insert(elements.at(selection.at(i)).id);
    }
    selected.surface->load(elements, selected.primary, selected.co);
    return selected;
}

// Names an element by its place in the loaded list ("2"), a copy of one by a "c" for every 16
// by 16 it lies further on and the source's place ("c2", "cc2"), a copy in the source's place
// by "=" and the source's place ("=2"); anything else is "?".
QString tokenFor(const AnnotationElement& element, const QList<AnnotationElement>& originals) {
    for (int i = 0; i < originals.size(); ++i) {
        const auto& source = originals.at(i);
        if (source.id == element.id)
            return element == source ? QString::number(i) : QStringLiteral("?");
        for (int steps = 0; steps <= 3 && element.kind == source.kind; ++steps) {
            if (element.geometry == ToolDraft::translate(source.geometry, QSizeF(16, 16) * steps))
                return (steps == 0 ? QStringLiteral("=") : QStringLiteral("c").repeated(steps)) +
                       QString::number(i);
        }
    }
    return QStringLiteral("?");
}

QString tokenForID(const QUuid& id, const QList<AnnotationElement>& now,
                   const QList<AnnotationElement>& originals) {
    for (const auto& e : now) {
        if (e.id == id)
            return tokenFor(e, originals);
    }
    return QStringLiteral("-");
}

// What a command left: the order, the primary, the co-selection (sorted) and the undo steps.
struct Outcome {
    QString order;
    QString primary;
    QString co;
    int steps = 0;
};

// `command` runs one command after the other, separated by spaces.
void addRow(const char* name, const QString& letters, const QList<int>& selection, const QString& command,
            const Outcome& editor, const Outcome& live) {
    for (const auto& [surface, outcome] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
        QTest::addRow("%s: %s", surface, name)
            << QString::fromLatin1(surface) << letters << selection << command << outcome.order
            << outcome.primary << outcome.co << outcome.steps;
    }
}

void addCommandColumns() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("co");
    QTest::addColumn<int>("steps");
}

} // namespace

class TestSessionCommands : public QObject {
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void clipboard_data();
    void clipboard();
    void pictures_data();
    void pictures();
    void presses_data();
    void presses();
    void pressStarts_data();
    void pressStarts();
    void pointerShows_data();
    void pointerShows();
    void wheelChanges_data();
    void wheelChanges();
    void gestures_data();
    void gestures();
    void drafts_data();
    void drafts();
    void runs_data();
    void runs();
    void runThenDrag_data();
    void runThenDrag();
    void undoDuringARun_data() { runThenDrag_data(); }
    void undoDuringARun();
    void nudges_data();
    void nudges();
    void textEdits_data();
    void textEdits();
};

void TestSessionCommands::commands_data() {
    addCommandColumns();

    // The editor copies the primary alone (its co-selection stays); the live canvas copies
    // the whole selection, on top, and selects the copies.
    addRow("duplicate with a co-selection", "rrrr", {1, 2}, "duplicate", {"0 1 2 3 c2", "c2", "1", 1},
           {"0 1 2 3 c1 c2", "c2", "c1", 1});
    // The editor keeps effect regions below everything else; the live canvas puts the copy on top.
    addRow("duplicate an effect region", "mmrr", {0}, "duplicate", {"0 1 c0 2 3", "c0", "", 1},
           {"0 1 2 3 c0", "c0", "", 1});
    // A document holds one watermark in the editor; the live canvas makes none, and copies any.
    addRow("duplicate a watermark", "rw", {1}, "duplicate", {"0 1", "1", "", 0}, {"0 1 c1", "c1", "", 1});
    addRow("duplicate nothing", "rr", {}, "duplicate", {"0 1", "", "", 0}, {"0 1", "", "", 0});

    addRow("delete a selection", "rrrr", {0, 2}, "delete", {"1 3", "", "", 1}, {"1 3", "", "", 1});
    // An id without an element: the editor does nothing, the live canvas records a step.
    addRow("delete a dangling id", "rr", {-1}, "delete", {"0 1", "-", "", 0}, {"0 1", "", "", 1});
    addRow("delete nothing", "rr", {}, "delete", {"0 1", "", "", 0}, {"0 1", "", "", 0});

    // The editor moves the primary alone, within its band (effect regions below the rest);
    // the live canvas moves the selection as one block and knows no bands.
    addRow("forward with a co-selection", "rrrrrr", {2, 4}, "forward", {"0 1 2 3 5 4", "4", "2", 1},
           {"0 1 3 5 2 4", "4", "2", 1});
    addRow("back one with a co-selection", "rrrrrr", {4, 2}, "backward", {"0 2 1 3 4 5", "2", "4", 1},
           {"0 2 4 1 3 5", "2", "4", 1});
    addRow("to front with a co-selection", "rrrrrr", {4, 2}, "front", {"0 1 3 4 5 2", "2", "4", 1},
           {"0 1 3 5 2 4", "2", "4", 1});
    addRow("back one across the bands", "mbat", {2}, "backward", {"0 1 2 3", "2", "", 0},
           {"0 2 1 3", "2", "", 1});
    addRow("forward within the band", "mbat", {2}, "forward", {"0 1 3 2", "2", "", 1},
           {"0 1 3 2", "2", "", 1});
    addRow("an effect region to front", "mbat", {1}, "front", {"0 1 2 3", "1", "", 0},
           {"0 2 3 1", "1", "", 1});
    addRow("an effect region to back", "mbat", {1}, "back", {"1 0 2 3", "1", "", 1}, {"1 0 2 3", "1", "", 1});
    addRow("topmost forward", "rrr", {2}, "forward", {"0 1 2", "2", "", 0}, {"0 1 2", "2", "", 0});
    addRow("layer with nothing selected", "rrr", {}, "front", {"0 1 2", "", "", 0}, {"0 1 2", "", "", 0});
}

void TestSessionCommands::commands() {
    QFETCH(QString, surface);
    QFETCH(QString, letters);
    QFETCH(QList<int>, selection);
    QFETCH(QString, command);
    QFETCH(QString, order);
    QFETCH(QString, primary);
    QFETCH(QString, co);
    QFETCH(int, steps);

    QList<AnnotationElement> originals;
    for (int i = 0; i < letters.size(); ++i)
        originals.append(elementFor(letters.at(i), i));
    const auto idAt = [&](int index) { return index < 0 ? QUuid::createUuid() : originals.at(index).id; };
    std::optional<QUuid> selected;
    QSet<QUuid> coSelected;
    for (int i = 0; i < selection.size(); ++i) {
        if (i + 1 == selection.size())
            selected = idAt(selection.at(i));
        else
            coSelected.insert(idAt(selection.at(i)));
    }

    const auto s = makeSurface(surface);
    s->load(originals, selected, coSelected);
    for (const auto& each : command.split(u' '))
        s->run(each);

    const auto now = s->elements();
    QStringList tokens;
    for (const auto& e : now)
        tokens.append(tokenFor(e, originals));
    QCOMPARE(tokens.join(u' '), order);
    QCOMPARE(s->primary() ? tokenForID(*s->primary(), now, originals) : QString(), primary);
    QStringList coTokens;
    for (const auto& id : s->coSelected())
        coTokens.append(tokenForID(id, now, originals));
    coTokens.sort();
    QCOMPARE(coTokens.join(u' '), co);

    // Every step undoes, and undoing them all gives back the loaded list.
    int undone = 0;
    while (s->canUndo() && undone <= steps) {
        s->undo();
        ++undone;
    }
    QCOMPARE(undone, steps);
    QCOMPARE(s->elements(), originals);
}

// MARK: Clipboard

// Copies go to the element clipboard both surfaces share; each paste takes them 16 by 16
// further on, as one undo step.
void TestSessionCommands::clipboard_data() {
    addCommandColumns();

    // The editor copies its primary alone, pastes it as the primary and leaves its
    // co-selection; the live canvas copies the whole selection, co-selected first and the
    // primary last, and selects all it pasted with the primary's copy as the primary.
    addRow("copy a selection, paste", "rrrr", {0, 2}, "copy paste", {"0 1 2 3 c2", "c2", "0", 1},
           {"0 1 2 3 c0 c2", "c2", "c0", 1});
    addRow("copy a selection whose primary comes first, paste", "rrrr", {2, 0}, "copy paste",
           {"0 1 2 3 c0", "c0", "2", 1}, {"0 1 2 3 c2 c0", "c0", "c2", 1});
    addRow("copy, paste twice", "rrrr", {0, 2}, "copy paste paste", {"0 1 2 3 c2 cc2", "cc2", "0", 2},
           {"0 1 2 3 c0 c2 cc0 cc2", "cc2", "cc0", 2});
    // A cut copies everything it deletes: the editor in document order, the live canvas as
    // its copy does.
    addRow("cut a selection, paste", "rrrr", {0, 2}, "cut paste", {"1 3 c0 c2", "c2", "", 2},
           {"1 3 c0 c2", "c2", "c0", 2});
    // The editor keeps effect regions below everything else; the live canvas pastes on top.
    addRow("paste an effect region", "mmrr", {0}, "copy paste", {"0 1 c0 2 3", "c0", "", 1},
           {"0 1 2 3 c0", "c0", "", 1});
    // A watermark is pasted in its place: in the editor it takes the place of the one there.
    addRow("paste a watermark", "rw", {1}, "copy paste", {"0 =1", "=1", "", 1}, {"0 1 =1", "=1", "", 1});
    addRow("copy nothing, paste", "rr", {}, "copy paste", {"0 1", "", "", 0}, {"0 1", "", "", 0});
    // The editor copies nothing without its primary; the live canvas copies what is there.
    addRow("copy a dangling primary, paste", "rr", {0, -1}, "copy paste", {"0 1", "-", "0", 0},
           {"0 1 c0", "c0", "", 1});
    addRow("cut nothing, paste", "rr", {}, "cut paste", {"0 1", "", "", 0}, {"0 1", "", "", 0});
}

void TestSessionCommands::clipboard() {
    AnnotationElementClipboard::shared() = {};
    commands();
    AnnotationElementClipboard::shared() = {};
}

// MARK: Pictures

void TestSessionCommands::pictures_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<std::optional<QPointF>>("point");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QString>("co");

    // Both place a picture at most half the document each way, never enlarged, centred on the
    // point (the middle without one) and kept inside; the live canvas sizes it by its screen's
    // scale, 1 here. A picture becomes the editor's primary beside its co-selection, and the
    // live canvas's whole selection.
    const auto add = [](const char* name, QSize pixels, std::optional<QPointF> point, QRectF frame) {
        QTest::addRow("editor: %s", name) << QStringLiteral("editor") << pixels << point << frame << "0";
        QTest::addRow("live: %s", name) << QStringLiteral("live") << pixels << point << frame << "";
    };
    add("a large picture in the middle", QSize(2000, 1000), std::nullopt, QRectF(200, 200, 400, 200));
    add("a small picture at a point", QSize(64, 32), QPointF(500, 100), QRectF(468, 84, 64, 32));
    add("a picture at a corner", QSize(100, 100), QPointF(10, 590), QRectF(0, 500, 100, 100));
    add("a picture of no size", QSize(0, 0), QPointF(10, 10), QRectF());
}

void TestSessionCommands::pictures() {
    QFETCH(QString, surface);
    QFETCH(QSize, pixels);
    QFETCH(std::optional<QPointF>, point);
    QFETCH(QRectF, frame);
    QFETCH(QString, co);

    const QList<AnnotationElement> originals{elementFor(u'r', 0), elementFor(u'r', 1)};
    const auto s = makeSurface(surface);
    s->load(originals, originals.at(1).id, {originals.at(0).id});
    AnnotationImage picture;
    picture.pixelWidth = pixels.width();
    picture.pixelHeight = pixels.height();
    const QUuid id = s->insertPicture(picture, point);

    // On top, in its frame, with the default style.
    const auto now = s->elements();
    QCOMPARE(now.size(), 3);
    QCOMPARE(now.last().id, id);
    QVERIFY(now.last().kind.is(AnnotationKind::Case::image));
    QCOMPARE(*now.last().geometry.asRect(), frame);
    QCOMPARE(now.last().style, AnnotationStyle::defaultStyle());
    QCOMPARE(s->primary(), std::optional(id));
    QStringList coTokens;
    for (const auto& each : s->coSelected())
        coTokens.append(tokenForID(each, now, originals));
    QCOMPARE(coTokens.join(u' '), co);
    // One step.
    s->undo();
    QVERIFY(!s->canUndo());
    QCOMPARE(s->elements(), originals);
}

// MARK: Presses on elements

void TestSessionCommands::presses_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<bool>("additive");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("co");

    // Both surfaces follow one rule here.
    const auto addPressRow = [](const char* name, const QList<int>& selection, int pressed, bool additive,
                                const char* primary, const char* co) {
        for (const char* surface : {"editor", "live"}) {
            QTest::addRow("%s: %s", surface, name)
                << QString::fromLatin1(surface) << selection << pressed << additive
                << QString::fromLatin1(primary) << QString::fromLatin1(co);
        }
    };
    addPressRow("click one not selected", {0, 2}, 3, false, "3", "");
    addPressRow("click a co-selected one", {0, 2}, 0, false, "0", "2");
    addPressRow("Ctrl-click one not selected", {0, 2}, 3, true, "3", "0 2");
    addPressRow("Ctrl-click a co-selected one", {0, 3, 2}, 3, true, "2", "0");
    // The topmost of the rest takes the primary's place, whatever order the set keeps.
    addPressRow("Ctrl-click the primary", {3, 0, 4, 1, 2}, 2, true, "4", "0 1 3");
    addPressRow("Ctrl-click the only one selected", {1}, 1, true, "", "");
}

void TestSessionCommands::presses() {
    QFETCH(QString, surface);
    QFETCH(QList<int>, selection);
    QFETCH(int, pressed);
    QFETCH(bool, additive);
    QFETCH(QString, primary);
    QFETCH(QString, co);

    // Rectangles large enough that a press on an edge stays clear of a lone one's handles.
    QList<AnnotationElement> originals;
    for (int i = 0; i < 5; ++i)
        originals.append(
            editorElement(AnnotationKind::rectangle(), Geometry::rect({10.0 + 60 * i, 10, 50, 40})));
    QSet<QUuid> coSelected;
    for (int i = 0; i + 1 < selection.size(); ++i)
        coSelected.insert(originals.at(selection.at(i)).id);
    const auto s = makeSurface(surface);
    s->load(originals, originals.at(selection.last()).id, coSelected);

    // A click on the rectangle's left edge, between its handles.
    const QRectF box = *originals.at(pressed).geometry.asRect();
    s->drag({QPointF(box.left(), box.top() + 10)}, additive, false);

    QCOMPARE(s->primary() ? tokenForID(*s->primary(), originals, originals) : QString(), primary);
    QStringList coTokens;
    for (const auto& id : s->coSelected())
        coTokens.append(tokenForID(id, originals, originals));
    coTokens.sort();
    QCOMPARE(coTokens.join(u' '), co);
    // A click moves nothing.
    QCOMPARE(s->elements(), originals);
    QVERIFY(!s->canUndo());
}

// MARK: What a press starts

namespace {

// A rectangle, a text, a step badge with a leader, a magnifier and a stroke, apart.
QList<AnnotationElement> pressElements() {
    AnnotationElement badge =
        editorElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({100, 300}));
    badge.style.leaderTip = QPointF(250, 300);
    return {editorElement(AnnotationKind::rectangle(), Geometry::rect({100, 100, 80, 60})),
            editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point({300, 100})), badge,
            editorElement(AnnotationKind::magnifier(), Geometry::rect({400, 300, 80, 60})),
            editorElement(AnnotationKind::freehand(),
                          Geometry::path({{500, 100}, {540, 120}, {580, 100}, {620, 140}}))};
}

QString pressStartName(PressStart start) {
    switch (start) {
    case PressStart::textEdit:
        return QStringLiteral("textEdit");
    case PressStart::badgeEdit:
        return QStringLiteral("badgeEdit");
    case PressStart::handle:
        return QStringLiteral("handle");
    case PressStart::lensPan:
        return QStringLiteral("lensPan");
    case PressStart::selectAndMove:
        return QStringLiteral("selectAndMove");
    case PressStart::deselect:
        return QStringLiteral("deselect");
    case PressStart::marquee:
        return QStringLiteral("marquee");
    case PressStart::draft:
        return QStringLiteral("draft");
    }
    return {};
}

} // namespace

void TestSessionCommands::pressStarts_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("additive");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<int>("on"); // the element it starts on, -1 for none

    const auto add = [](const char* name, const QList<int>& selection, QPointF point, int clicks,
                        bool additive, const char* editor, const char* live, int on) {
        for (const auto& [surface, starts] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
            QTest::addRow("%s: %s", surface, name) << QString::fromLatin1(surface) << selection << point
                                                   << clicks << additive << QString::fromLatin1(starts) << on;
        }
    };
    // The rectangle's left edge, between its handles; its bottom right corner handle.
    const QPointF edge(100, 115);
    const QPointF corner(180, 160);
    add("an element not selected", {}, edge, 1, false, "selectAndMove", "selectAndMove", 0);
    add("Ctrl on an element not selected", {1}, edge, 1, true, "selectAndMove", "selectAndMove", 0);
    add("Ctrl on the selected element", {0}, edge, 1, true, "deselect", "deselect", 0);
    add("a double click on a text", {}, QPointF(303, 105), 2, false, "textEdit", "textEdit", 1);
    add("a double click on a badge", {}, QPointF(100, 300), 2, false, "badgeEdit", "badgeEdit", 2);
    add("a double click on a badge's leader", {}, QPointF(200, 300), 2, false, "selectAndMove",
        "selectAndMove", 2);
    add("a corner handle of the selected element", {0}, corner, 1, false, "handle", "handle", 0);
    // The live canvas offers handles on a lone element only; the corner lies on the box.
    add("a corner handle with a co-selection", {1, 0}, corner, 1, false, "handle", "selectAndMove", 0);
    // Ctrl on a magnifier works its lens in the editor; the live canvas has no lens.
    add("Ctrl on a magnifier", {}, QPointF(400, 330), 1, true, "lensPan", "selectAndMove", 3);
    add("Ctrl on empty canvas", {0}, QPointF(700, 500), 1, true, "marquee", "marquee", -1);
    add("empty canvas", {0}, QPointF(700, 500), 1, false, "draft", "draft", -1);
    // The editor offers a stroke's handles too; the live canvas none.
    add("the end of the selected stroke", {4}, QPointF(620, 140), 1, false, "handle", "selectAndMove", 4);
    // "+clickEdit": a click (no move) on the selected text or badge opens its edit in the
    // editor; away from its leader only, and never on one not selected.
    add("a click on the selected text", {1}, QPointF(303, 105), 1, false, "selectAndMove+clickEdit",
        "selectAndMove", 1);
    add("a click on the selected badge", {2}, QPointF(100, 300), 1, false, "selectAndMove+clickEdit",
        "selectAndMove", 2);
    add("a click on the selected badge's leader", {2}, QPointF(200, 300), 1, false, "selectAndMove",
        "selectAndMove", 2);
    add("a click on a badge not selected", {0}, QPointF(100, 300), 1, false, "selectAndMove", "selectAndMove",
        2);
}

void TestSessionCommands::pressStarts() {
    QFETCH(QString, surface);
    QFETCH(QList<int>, selection);
    QFETCH(QPointF, point);
    QFETCH(int, clicks);
    QFETCH(bool, additive);
    QFETCH(QString, starts);
    QFETCH(int, on);

    const QList<AnnotationElement> originals = pressElements();
    const auto [s, primary, co] = surfaceSelecting(surface, originals, selection);

    const PressAnswer answer = s->pressAnswer(point, clicks, additive);
    QCOMPARE(pressStartName(answer.start) + (answer.editsOnClick ? QStringLiteral("+clickEdit") : QString()),
             starts);
    QCOMPARE(answer.element, on < 0 ? std::nullopt : std::optional(originals.at(on).id));
    QCOMPARE(answer.handle.has_value(), answer.start == PressStart::handle);
    // Asking changes nothing.
    QCOMPARE(s->elements(), originals);
    QCOMPARE(s->primary(), primary);
    QCOMPARE(s->coSelected(), co);
}

namespace {

QString shapeName(CanvasCursor::Shape shape) {
    using Shape = CanvasCursor::Shape;
    static const QHash<Shape, QString> names{{Shape::arrow, "arrow"},
                                             {Shape::crosshair, "crosshair"},
                                             {Shape::iBeam, "iBeam"},
                                             {Shape::openHand, "openHand"},
                                             {Shape::resizeLeftRight, "resizeLeftRight"},
                                             {Shape::resize, "resize"},
                                             {Shape::cornerRadius, "cornerRadius"},
                                             {Shape::leaderSpawn, "leaderSpawn"},
                                             {Shape::marquee, "marquee"},
                                             {Shape::pointDelete, "pointDelete"},
                                             {Shape::pointAdd, "pointAdd"},
                                             {Shape::brush, "brush"},
                                             {Shape::badge, "badge"},
                                             {Shape::rotation, "rotation"}};
    return names.value(shape);
}

} // namespace

// What the pointer shows over each kind of place while no button is held, on each surface,
// over the elements of the press table, with the tools the surfaces start with: the editor's
// arrow tool (a crosshair) and the live canvas's pen (its brush ring).
void TestSessionCommands::pointerShows_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("command");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("shows");

    const auto add = [](const char* name, const QList<int>& selection, QPointF point, bool command,
                        bool option, const char* editor, const char* live) {
        for (const auto& [surface, shows] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
            QTest::addRow("%s: %s", surface, name) << QString::fromLatin1(surface) << selection << point
                                                   << command << option << QString::fromLatin1(shows);
        }
    };
    const QPointF edge(100, 115);
    const QPointF corner(180, 160);
    const QPointF empty(700, 500);
    // The live canvas offers a move over the selection alone.
    add("an element not selected", {}, edge, false, false, "openHand", "@tool");
    add("the selected element", {0}, edge, false, false, "openHand", "openHand");
    add("a co-selected element", {0, 1}, edge, false, false, "openHand", "openHand");
    // The editor's handles show their own pointers; the live canvas's the arrow.
    add("a corner handle of the selected element", {0}, corner, false, false, "resize", "arrow");
    // The live canvas offers no handles beside a co-selection; the corner lies on the box.
    add("a corner handle with a co-selection", {1, 0}, corner, false, false, "resize", "openHand");
    add("a badge's leader", {}, QPointF(200, 300), false, false, "openHand", "@tool");
    // Alt over the selected stroke between its points offers a new one in the editor.
    add("Alt on the selected stroke", {4}, QPointF(520, 110), false, true, "pointAdd", "openHand");
    add("Alt on an element not selected", {4}, edge, false, true, "openHand", "@tool");
    // A badge takes new points on its leader only.
    add("Alt on the selected badge's leader", {2}, QPointF(200, 300), false, true, "pointAdd", "openHand");
    add("Alt on the selected badge", {2}, QPointF(100, 300), false, true, "openHand", "openHand");
    // Ctrl over empty canvas offers the editor's marquee; the live canvas has none.
    add("Ctrl on empty canvas", {0}, empty, true, false, "marquee", "@tool");
    add("empty canvas", {0}, empty, false, false, "@tool", "@tool");
}

void TestSessionCommands::pointerShows() {
    QFETCH(QString, surface);
    QFETCH(QList<int>, selection);
    QFETCH(QPointF, point);
    QFETCH(bool, command);
    QFETCH(bool, option);
    QFETCH(QString, shows);

    const QList<AnnotationElement> originals = pressElements();
    const auto [s, primary, co] = surfaceSelecting(surface, originals, selection);

    // "@tool": the pointer of the surface's tool, as over a place that offers nothing.
    const QString toolShape = surface == u"editor" ? QStringLiteral("crosshair") : QStringLiteral("brush");
    QCOMPARE(shapeName(s->pointerAt(point, command, option).shape), shows == u"@tool" ? toolShape : shows);
    // Asking changes nothing.
    QCOMPARE(s->elements(), originals);
    QCOMPARE(s->primary(), primary);
}

// What a wheel step changes with the pointer at each kind of place, over the elements of the
// press table: the editor works on the element under the pointer (else the primary) and its
// leader, the live canvas on the whole selection wherever the pointer is.
void TestSessionCommands::wheelChanges_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("command");
    QTest::addColumn<QString>("changes"); // what, then the elements' places

    const auto add = [](const char* name, const QList<int>& selection, QPointF point, bool command,
                        const char* editor, const char* live) {
        for (const auto& [surface, changes] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
            QTest::addRow("%s: %s", surface, name) << QString::fromLatin1(surface) << selection << point
                                                   << command << QString::fromLatin1(changes);
        }
    };
    const QPointF edge(100, 115);
    const QPointF leader(200, 300);
    const QPointF empty(700, 500);
    add("empty canvas", {0, 1}, empty, false, "size 0 1", "size 0 1");
    add("empty canvas, nothing selected", {}, empty, false, "toolSize", "toolSize");
    add("Ctrl on an element not selected", {1}, edge, true, "opacity 0", "opacity 1");
    add("Ctrl on empty canvas", {1}, empty, true, "opacity 1", "opacity 1");
    add("Ctrl on empty canvas, nothing selected", {}, empty, true, "nothing", "toolSize");
    add("the selected badge's leader", {2}, leader, false, "leaderWidth 2", "size 2");
    add("a badge's leader, another selected", {0}, leader, false, "leaderWidth 2", "size 0");
    add("the selected badge away from its leader", {2}, QPointF(100, 300), false, "size 2", "size 2");
}

void TestSessionCommands::wheelChanges() {
    QFETCH(QString, surface);
    QFETCH(QList<int>, selection);
    QFETCH(QPointF, point);
    QFETCH(bool, command);
    QFETCH(QString, changes);

    const QList<AnnotationElement> originals = pressElements();
    const auto [s, primary, co] = surfaceSelecting(surface, originals, selection);

    const WheelAnswer answer = s->wheelAnswer(point, command);
    static const QHash<WheelStart, QString> names{{WheelStart::opacity, "opacity"},
                                                  {WheelStart::leaderWidth, "leaderWidth"},
                                                  {WheelStart::size, "size"},
                                                  {WheelStart::toolSize, "toolSize"},
                                                  {WheelStart::nothing, "nothing"}};
    QStringList places;
    for (const QUuid& id : answer.elements)
        places.append(tokenForID(id, originals, originals));
    places.sort();
    places.prepend(names.value(answer.start));
    QCOMPARE(places.join(u' '), changes);
    // Asking changes nothing.
    QCOMPARE(s->elements(), originals);
    QCOMPARE(s->primary(), primary);
}

// MARK: Pointer gestures

namespace {

// An unfilled rectangle, pressed on its left edge; and a long bar turned upright, whose turned
// bounds reach below its box.
const QRectF boxRect(50, 50, 60, 40);
const QRectF barRect(200, 150, 100, 20);

QList<AnnotationElement> gestureElements() {
    AnnotationElement bar = editorElement(AnnotationKind::rectangle(), Geometry::rect(barRect));
    bar.style.rotation = 90;
    return {editorElement(AnnotationKind::rectangle(), Geometry::rect(boxRect)), bar};
}

// The selection as sorted places in the list ("0 1"), "" for none.
QString selectionTokens(const Surface& s, const QList<AnnotationElement>& originals) {
    QStringList tokens;
    QList<QUuid> ids(s.coSelected().begin(), s.coSelected().end());
    if (s.primary())
        ids.append(*s.primary());
    for (const auto& id : ids) {
        for (int i = 0; i < originals.size(); ++i) {
            if (originals.at(i).id == id && !tokens.contains(QString::number(i)))
                tokens.append(QString::number(i));
        }
    }
    tokens.sort();
    return tokens.join(u' ');
}

struct GestureOutcome {
    QRectF box;              // the rectangle's frame after the gesture
    QString selected;        // the selection after it
    int steps = 0;           // its undo steps
    QString undoneSelection; // the selection once the steps are undone
};

void addGestureRow(const char* name, const QString& gesture, const QList<QPointF>& points, bool additive,
                   bool constrained, const GestureOutcome& editor, const GestureOutcome& live) {
    for (const auto& [surface, o] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
        QTest::addRow("%s: %s", surface, name)
            << QString::fromLatin1(surface) << gesture << points << additive << constrained << o.box
            << o.selected << o.steps << o.undoneSelection;
    }
}

} // namespace

void TestSessionCommands::gestures_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<bool>("additive");
    QTest::addColumn<bool>("constrained");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("undoneSelection");

    const QRectF moved = boxRect.translated(30, 10);
    // Undo and redo: the editor drops the primary, the live canvas keeps what still exists.
    addGestureRow("move", "drag", {{50, 70}, {80, 80}}, false, false, {moved, "0", 1, ""},
                  {moved, "0", 1, "0"});
    // A drag back to its start: the editor compares the document, the live canvas counts the drag.
    addGestureRow("move back to the start", "drag", {{50, 70}, {80, 80}, {50, 70}}, false, false,
                  {boxRect, "0", 0, "0"}, {boxRect, "0", 1, "0"});
    // Shift locks the editor's move to one axis; the live canvas has no axis lock.
    addGestureRow("move with Shift", "drag", {{50, 70}, {80, 80}}, false, true,
                  {boxRect.translated(30, 0), "0", 1, ""}, {moved, "0", 1, "0"});
    // A marquee over the turned bar's lower end: the editor meets its turned bounds, the live
    // canvas its box alone. No step either way.
    addGestureRow("marquee below a turned box", "drag", {{220, 185}, {270, 220}}, true, false,
                  {boxRect, "1", 0, "1"}, {boxRect, "", 0, ""});
    addGestureRow("marquee over the rectangle", "drag", {{40, 40}, {70, 60}}, true, false,
                  {boxRect, "0", 0, "0"}, {boxRect, "0", 0, "0"});
    addGestureRow("resize by a corner", "handle", {{130, 100}}, false, false,
                  {QRectF(50, 50, 80, 50), "0", 1, ""}, {QRectF(50, 50, 80, 50), "0", 1, "0"});
}

void TestSessionCommands::gestures() {
    QFETCH(QString, surface);
    QFETCH(QString, gesture);
    QFETCH(QList<QPointF>, points);
    QFETCH(bool, additive);
    QFETCH(bool, constrained);
    QFETCH(QRectF, box);
    QFETCH(QString, selected);
    QFETCH(int, steps);
    QFETCH(QString, undoneSelection);

    const QList<AnnotationElement> originals = gestureElements();
    const auto s = makeSurface(surface);
    if (gesture == u"handle") {
        s->load(originals, originals.first().id, {});
        HandlePlacement corner{Handle::rect(RectHandle::bottomRight), boxRect.bottomRight()};
        s->dragHandle(corner, points.first());
    } else {
        s->load(originals, std::nullopt, {});
        s->drag(points, additive, constrained);
    }
    const auto frame = [&] { return s->elements().first().geometry.asRect()->normalized(); };
    QCOMPARE(frame(), box);
    QCOMPARE(s->elements().at(1), originals.at(1));
    QCOMPARE(selectionTokens(*s, originals), selected);

    int undone = 0;
    while (s->canUndo() && undone <= steps) {
        s->undo();
        ++undone;
    }
    QCOMPARE(undone, steps);
    QCOMPARE(s->elements(), originals);
    QCOMPARE(selectionTokens(*s, originals), undoneSelection);
    // Redo brings the gesture's result back.
    for (int i = 0; i < steps; ++i)
        s->redo();
    QVERIFY(!s->canRedo());
    QCOMPARE(frame(), box);
}

namespace {

// What a draft left: the elements, the undo steps, whether the new one is selected, whether
// it has a leader and the points of its path (0 without one).
struct DraftOutcome {
    int elements = 0;
    int steps = 0;
    bool selected = false;
    bool leader = false;
    int points = 0;
};

void addDraftRow(const char* name, AnnotationTool tool, const QList<QPointF>& points,
                 const DraftOutcome& editor, const DraftOutcome& live) {
    for (const auto& [surface, o] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
        QTest::addRow("%s: %s", surface, name) << QString::fromLatin1(surface) << int(tool) << points
                                               << o.elements << o.steps << o.selected << o.leader << o.points;
    }
}

// A stroke along y = 100 whose middle points stray by the amplitude.
QList<QPointF> zigzag(double amplitude) {
    return {{100, 100}, {110, 100 + amplitude}, {120, 100}, {130, 100 + amplitude}, {140, 100}};
}

} // namespace

void TestSessionCommands::drafts_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<int>("tool");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("elements");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("leader");
    QTest::addColumn<int>("pathPoints");

    // The editor selects what it has drawn; the live canvas selects nothing.
    // One short side drops an editor rectangle; the live canvas drops only one short both ways.
    addDraftRow("rectangle 40 by 2", AnnotationTool::rectangle, {{100, 100}, {140, 102}}, {0, 0},
                {1, 1, false});
    addDraftRow("rectangle 2 by 2", AnnotationTool::rectangle, {{100, 100}, {102, 102}}, {0, 0}, {0, 0});
    addDraftRow("rectangle 40 by 30", AnnotationTool::rectangle, {{100, 100}, {140, 130}}, {1, 1, true},
                {1, 1, false});
    // A badge grows its leader beyond 3 in the editor, from 12 on the live canvas.
    addDraftRow("badge dragged 8 out", AnnotationTool::stepBadge, {{100, 100}, {108, 100}},
                {1, 1, true, true}, {1, 1, false, false});
    addDraftRow("badge dragged 12 out", AnnotationTool::stepBadge, {{100, 100}, {112, 100}},
                {1, 1, true, true}, {1, 1, false, true});
    addDraftRow("badge not dragged", AnnotationTool::stepBadge, {{100, 100}, {100, 100}}, {1, 1, true, false},
                {1, 1, false, false});
    // Strokes thin by 3 in the editor, by 0.75 on the live canvas, which thins highlighter
    // strokes too.
    addDraftRow("pen straying 2", AnnotationTool::freehand, zigzag(2), {1, 1, true, false, 2},
                {1, 1, false, false, 5});
    addDraftRow("highlighter straying 0.5", AnnotationTool::highlighter, zigzag(0.5), {1, 1, true, false, 6},
                {1, 1, false, false, 2});
    addDraftRow("pen pressed only", AnnotationTool::freehand, {{100, 100}}, {1, 1, true, false, 2},
                {1, 1, false, false, 2});
}

void TestSessionCommands::drafts() {
    QFETCH(QString, surface);
    QFETCH(int, tool);
    QFETCH(QList<QPointF>, points);
    QFETCH(int, elements);
    QFETCH(int, steps);
    QFETCH(bool, selected);
    QFETCH(bool, leader);
    QFETCH(int, pathPoints);

    const auto s = makeSurface(surface);
    s->load({}, std::nullopt, {});
    s->setTool(AnnotationTool(tool));
    s->drag(points, false, false);
    QCOMPARE(s->elements().size(), elements);
    int undone = 0;
    if (elements > 0) {
        const AnnotationElement drawn = s->elements().last();
        QCOMPARE(s->primary() == drawn.id, selected);
        QCOMPARE(drawn.style.leaderTip.has_value(), leader);
        const QList<QPointF>* path = drawn.geometry.asPath();
        QCOMPARE(path ? int(path->size()) : 0, pathPoints);
    }
    while (s->canUndo() && undone <= steps) {
        s->undo();
        ++undone;
    }
    QCOMPARE(undone, steps);
    QVERIFY(s->elements().isEmpty());
}

// MARK: Runs of nudges and wheel steps

void TestSessionCommands::runs_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("steps"); // n: a nudge right, 0: a nudge by nothing, w: a notch
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("runSeconds");
    QTest::addColumn<int>("undoSteps");

    // A run ends this long after its last step: 0.6 s in the editor, 0.5 s on the live canvas.
    const auto addRunRow = [](const char* name, const char* steps, double gap, int editor, int live) {
        QTest::addRow("editor: %s", name)
            << QStringLiteral("editor") << QString::fromLatin1(steps) << gap << 0.6 << editor;
        QTest::addRow("live: %s", name)
            << QStringLiteral("live") << QString::fromLatin1(steps) << gap << 0.5 << live;
    };
    addRunRow("nudges and notches 0.45 s apart", "nwnw", 0.45, 1, 1);
    addRunRow("nudges 0.55 s apart", "nnn", 0.55, 1, 3);
    addRunRow("notches 0.55 s apart", "ww", 0.55, 1, 2);
    // The editor records a run only when the document differs; the live canvas counts the run.
    addRunRow("a nudge by nothing", "0", 0, 0, 1);
}

void TestSessionCommands::runs() {
    QFETCH(QString, surface);
    QFETCH(QString, steps);
    QFETCH(double, gap);
    QFETCH(double, runSeconds);
    QFETCH(int, undoSteps);

    const QList<AnnotationElement> originals{elementFor(u'r', 0)};
    const auto s = makeSurface(surface);
    s->load(originals, originals.first().id, {});
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (i > 0)
            s->wait(gap);
        if (steps.at(i) == u'w')
            s->wheelNotch();
        else
            s->nudge(steps.at(i) == u'n' ? 1 : 0, 0);
    }
    const QList<AnnotationElement> result = s->elements();
    QCOMPARE(result == originals, steps == u"0");
    // The last run is still open just before its time is up, and closed at it.
    s->wait(runSeconds - 0.02);
    QCOMPARE(s->canUndo(), undoSteps > 1);
    s->wait(0.02);
    QCOMPARE(s->canUndo(), undoSteps > 0);

    int undone = 0;
    while (s->canUndo() && undone <= undoSteps) {
        s->undo();
        ++undone;
    }
    QCOMPARE(undone, undoSteps);
    QCOMPARE(s->elements(), originals);
    for (int i = 0; i < undoSteps; ++i)
        s->redo();
    QCOMPARE(s->elements(), result);
}

// A drag that starts while a run of nudges is open comes after the run in the history, on
// both surfaces: undo takes the drag back first, then the nudges.
void TestSessionCommands::runThenDrag_data() {
    QTest::addColumn<QString>("surface");
    QTest::newRow("editor") << QStringLiteral("editor");
    QTest::newRow("live") << QStringLiteral("live");
}

void TestSessionCommands::runThenDrag() {
    QFETCH(QString, surface);

    // Large enough that a press on its outline is well away from its handles.
    const QRectF box(50, 50, 100, 80);
    const QList<AnnotationElement> originals{editorElement(AnnotationKind::rectangle(), Geometry::rect(box))};
    const auto s = makeSurface(surface);
    s->load(originals, originals.first().id, {});
    s->nudge(1, 0);
    s->nudge(1, 0);
    const QList<AnnotationElement> nudged = s->elements();
    s->wait(0.1);
    // From the nudged rectangle's left edge: its outline is what a press meets.
    const QPointF edge(box.left() + 2, box.top() + 20);
    s->drag({edge, edge + QPointF(30, 0)}, false, false);
    const QList<AnnotationElement> dragged = s->elements();
    QCOMPARE(*dragged.first().geometry.asRect(), box.translated(32, 0));
    s->wait(1);

    s->undo();
    QCOMPARE(s->elements(), nudged);
    s->undo();
    QCOMPARE(s->elements(), originals);
    QVERIFY(!s->canUndo());
    s->redo();
    QCOMPARE(s->elements(), nudged);
    s->redo();
    QCOMPARE(s->elements(), dragged);
}

// Undo while a run is still open takes the whole run back, and the run's end records
// nothing afterwards.
void TestSessionCommands::undoDuringARun() {
    QFETCH(QString, surface);

    const QList<AnnotationElement> originals{elementFor(u'r', 0)};
    const auto s = makeSurface(surface);
    s->load(originals, originals.first().id, {});
    s->nudge(1, 0);
    s->nudge(1, 0);
    const QList<AnnotationElement> nudged = s->elements();
    s->undo();
    QCOMPARE(s->elements(), originals);
    s->wait(1);
    QCOMPARE(s->elements(), originals);
    QVERIFY(!s->canUndo());
    QVERIFY(s->canRedo());
    s->redo();
    QCOMPARE(s->elements(), nudged);
}

// What a nudge moves: the editor moves an arrow's curve points with it and a watermark's
// tiling rather than its frame; the live canvas moves the geometry alone, as its moves do.
void TestSessionCommands::nudges_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("geometryMoves");
    QTest::addColumn<bool>("curvePointsMove");
    QTest::addColumn<QSizeF>("offset");

    QTest::newRow("editor: an arrow with a curve point") << "editor"
                                                         << "a" << true << true << QSizeF(0, 0);
    QTest::newRow("live: an arrow with a curve point") << "live"
                                                       << "a" << true << false << QSizeF(0, 0);
    QTest::newRow("editor: a watermark") << "editor"
                                         << "w" << false << false << QSizeF(3, -2);
    QTest::newRow("live: a watermark") << "live"
                                       << "w" << true << false << QSizeF(0, 0);
}

void TestSessionCommands::nudges() {
    QFETCH(QString, surface);
    QFETCH(QString, letter);
    QFETCH(bool, geometryMoves);
    QFETCH(bool, curvePointsMove);
    QFETCH(QSizeF, offset);

    AnnotationElement element = elementFor(letter.at(0), 0);
    const QList<QPointF> curve{{25, 15}};
    if (letter == u"a")
        element.style.midPoints = curve;
    const auto s = makeSurface(surface);
    s->load({element}, element.id, {});
    s->nudge(3, -2);

    const AnnotationElement nudged = s->elements().first();
    QCOMPARE(nudged.geometry,
             geometryMoves ? ToolDraft::translate(element.geometry, QSizeF(3, -2)) : element.geometry);
    const QList<QPointF> movedCurve{{28, 13}};
    if (letter == u"a")
        QCOMPARE(*nudged.style.midPoints, curvePointsMove ? movedCurve : curve);
    QCOMPARE(nudged.style.watermarkOffset, offset);
    // One step, once the run has ended.
    s->wait(1);
    s->undo();
    QCOMPARE(s->elements().first(), element);
}

// MARK: Inline text and badge label edits

namespace {

struct TextEditOutcome {
    QString editing;  // the selection while the field is open, by places
    QString after;    // the elements once the edit has ended
    QString selected; // the selection then
    int steps = 0;
    QString undone; // the elements once every step is undone
    bool anchorMoved = false;
};

// The elements by their places in the loaded list; one that changed as "place:its text", a
// new one as "+its text".
QString editTokens(const QList<AnnotationElement>& now, const QList<AnnotationElement>& originals) {
    QStringList tokens;
    for (const auto& e : now) {
        const auto source = std::find_if(originals.begin(), originals.end(),
                                         [&](const AnnotationElement& o) { return o.id == e.id; });
        const QString* text = e.kind.textPayload();
        if (source == originals.end())
            tokens.append(QStringLiteral("+%1").arg(text ? *text : QStringLiteral("?")));
        else if (*source == e)
            tokens.append(QString::number(source - originals.begin()));
        else
            tokens.append(QStringLiteral("%1:%2")
                              .arg(source - originals.begin())
                              .arg(text ? *text : QStringLiteral("?")));
    }
    return tokens.join(u' ');
}

// The selection by places, sorted; a new element as "+".
QString editSelection(const Surface& s, const QList<AnnotationElement>& originals) {
    QList<QUuid> ids(s.coSelected().begin(), s.coSelected().end());
    if (s.primary())
        ids.append(*s.primary());
    QStringList tokens;
    for (const auto& id : ids) {
        const auto source = std::find_if(originals.begin(), originals.end(),
                                         [&](const AnnotationElement& o) { return o.id == id; });
        tokens.append(source == originals.end() ? QStringLiteral("+")
                                                : QString::number(source - originals.begin()));
    }
    tokens.sort();
    return tokens.join(u' ');
}

} // namespace

void TestSessionCommands::textEdits_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("placesNew"); // a new text at a point rather than element 1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("changeDuring");
    QTest::addColumn<bool>("commits");
    QTest::addColumn<QString>("editing");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("undone");
    QTest::addColumn<bool>("anchorMoved");

    const auto add = [](const char* name, const char* letters, bool placesNew, const char* typed,
                        bool changeDuring, bool commits, const TextEditOutcome& editor,
                        const TextEditOutcome& live) {
        for (const auto& [surface, o] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
            QTest::addRow("%s: %s", surface, name)
                << QString::fromLatin1(surface) << QString::fromLatin1(letters) << placesNew
                << QString::fromUtf8(typed) << changeDuring << commits << o.editing << o.after << o.selected
                << o.steps << o.undone << o.anchorMoved;
        }
    };
    // Element 0 is selected when element 1 opens (nothing where a new text is placed). The
    // editor selects what it edits, and a text once edited; the live canvas clears the
    // selection while editing and selects no edited text.
    add("change a text", "rt", false, "Bye", false, true, {"1", "0 1:Bye", "1", 1, "0 1"},
        {"", "0 1:Bye", "", 1, "0 1"});
    add("commit an unchanged text", "rt", false, " t ", false, true, {"1", "0 1", "1", 0, "0 1"},
        {"", "0 1", "", 0, "0 1"});
    add("empty a text", "rt", false, " \n ", false, true, {"1", "0", "", 1, "0 1"}, {"", "0", "", 1, "0 1"});
    add("cancel a changed text", "rt", false, "Bye", false, false, {"1", "0 1", "1", 0, "0 1"},
        {"", "0 1", "", 0, "0 1"});
    // During these edits the editor grows the text's type and the live canvas's other ink fades
    // out. The editor's step runs from the edit's start and a cancel restores it; the live
    // canvas's from its end, when the text changed, and a cancel leaves the faded ink gone.
    add("cancel after a change during the edit", "rt", false, "Bye", true, false, {"1", "0 1", "1", 0, "0 1"},
        {"", "1", "", 0, "1"});
    add("change a text while the document changes", "rt", false, "Bye", true, true,
        {"1", "0 1:Bye", "1", 1, "0 1"}, {"", "1:Bye", "", 1, "1"});
    add("commit an unchanged text while the document changes", "rt", false, "t", true, true,
        {"1", "0 1:t", "1", 1, "0 1"}, {"", "1", "", 0, "1"});
    // A turned text keeps its anchor corner in the editor; the live canvas keeps its anchor point.
    add("change a turned text", "rT", false, "Bye bye", false, true,
        {"1", "0 1:Bye bye", "1", 1, "0 1", true}, {"", "0 1:Bye bye", "", 1, "0 1", false});

    // A badge ends selected on both; an empty label leaves it as it was.
    add("relabel a badge", "rs", false, "7", false, true, {"1", "0 1:7", "1", 1, "0 1"},
        {"", "0 1:7", "1", 1, "0 1"});
    add("empty a badge's label", "rs", false, " ", false, true, {"1", "0 1", "1", 0, "0 1"},
        {"", "0 1", "1", 0, "0 1"});
    add("cancel a relabel", "rs", false, "7", false, false, {"1", "0 1", "1", 0, "0 1"},
        {"", "0 1", "", 0, "0 1"});

    add("place a new text", "rt", true, " Hi ", false, true, {"", "0 1 +Hi", "+", 1, "0 1"},
        {"", "0 1 +Hi", "+", 1, "0 1"});
    add("place blanks", "rt", true, "  ", false, true, {"", "0 1", "", 0, "0 1"}, {"", "0 1", "", 0, "0 1"});
    add("cancel a new text", "rt", true, "Hi", false, false, {"", "0 1", "", 0, "0 1"},
        {"", "0 1", "", 0, "0 1"});
}

void TestSessionCommands::textEdits() {
    QFETCH(QString, surface);
    QFETCH(QString, letters);
    QFETCH(bool, placesNew);
    QFETCH(QString, typed);
    QFETCH(bool, changeDuring);
    QFETCH(bool, commits);
    QFETCH(QString, editing);
    QFETCH(QString, after);
    QFETCH(QString, selected);
    QFETCH(int, steps);
    QFETCH(QString, undone);
    QFETCH(bool, anchorMoved);

    QList<AnnotationElement> originals;
    for (int i = 0; i < letters.size(); ++i)
        originals.append(elementFor(letters.at(i), i));
    const auto s = makeSurface(surface);
    s->load(originals, placesNew ? std::nullopt : std::optional(originals.first().id), {});
    s->openEdit(placesNew ? std::nullopt : std::optional(originals.at(1)), QPointF(200, 150));
    QCOMPARE(editSelection(*s, originals), editing);
    s->type(typed);
    if (changeDuring)
        s->changeDuringEdit();
    if (commits)
        s->commitEdit();
    else
        s->cancelEdit();

    const QList<AnnotationElement> result = s->elements();
    QCOMPARE(editTokens(result, originals), after);
    QCOMPARE(editSelection(*s, originals), selected);
    if (placesNew && steps > 0)
        QCOMPARE(*result.last().geometry.asPoint(), QPointF(200, 150));
    const auto edited = std::find_if(result.begin(), result.end(),
                                     [&](const AnnotationElement& e) { return e.id == originals.at(1).id; });
    QCOMPARE(edited != result.end() && edited->geometry != originals.at(1).geometry, anchorMoved);

    int undoneSteps = 0;
    while (s->canUndo() && undoneSteps <= steps) {
        s->undo();
        ++undoneSteps;
    }
    QCOMPARE(undoneSteps, steps);
    QCOMPARE(editTokens(s->elements(), originals), undone);
    for (int i = 0; i < steps; ++i)
        s->redo();
    QCOMPARE(s->elements(), result);
}

QTEST_MAIN(TestSessionCommands)
#include "tst_session_commands.moc"
