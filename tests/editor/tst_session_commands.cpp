// The element commands both editing surfaces offer (duplicate, delete, layer order), run from
// one table against the editor and the live canvas. Where the surfaces' rules differ, each
// row says what each one does.
#include "EditorTestSupport.h"
#include "LiveCanvasTestSupport.h"
#include "annotation/ToolDraft.h"

#include <QApplication>
#include <QTest>

namespace {

// One letter per element: r rectangle, m mosaic, b blur, a arrow, t text, w watermark. Each
// element gets a box of its own, so a copy is known by its place.
AnnotationElement elementFor(QChar letter, int index) {
    const QRectF box(10 + 40 * index, 10 + 10 * index, 30, 20);
    switch (letter.toLatin1()) {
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
                             Geometry::rect({0, 0, 400, 300}));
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
    virtual void run(const QString& command) = 0;
    virtual QList<AnnotationElement> elements() const = 0;
    virtual std::optional<QUuid> primary() const = 0;
    virtual QSet<QUuid> coSelected() const = 0;
    virtual bool canUndo() const = 0;
    virtual void undo() = 0;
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
            c.duplicateSelected();
        else if (command == u"delete")
            c.deleteSelected();
        else
            c.changeSelectionLayer(command == u"forward" || command == u"front",
                                   command == u"front" || command == u"back");
    }
    QList<AnnotationElement> elements() const override { return fixture.controller->document().elements; }
    std::optional<QUuid> primary() const override { return fixture.controller->selectedID(); }
    QSet<QUuid> coSelected() const override { return fixture.controller->coSelectedIDs(); }
    bool canUndo() const override { return fixture.controller->canUndo(); }
    void undo() override { fixture.controller->performUndo(); }

private:
    EditorFixture fixture;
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
        if (command == u"duplicate")
            c.duplicateSelection();
        else if (command == u"delete")
            c.deleteSelection();
        else
            c.changeSelectionLayer(command == u"forward" || command == u"front",
                                   command == u"front" || command == u"back");
    }
    QList<AnnotationElement> elements() const override { return fixture.elements(); }
    std::optional<QUuid> primary() const override {
        return LiveCanvasTestAccess::selectedID(*fixture.canvas);
    }
    QSet<QUuid> coSelected() const override { return LiveCanvasTestAccess::coSelectedIDs(*fixture.canvas); }
    bool canUndo() const override { return fixture.canvas->canUndo(); }
    void undo() override { fixture.canvas->undo(); }

private:
    mutable LiveCanvasFixture fixture;
};

std::unique_ptr<Surface> makeSurface(const QString& name) {
    if (name == u"editor")
        return std::make_unique<EditorSurface>();
    return std::make_unique<LiveSurface>();
}

// Names an element by its place in the loaded list ("2"), a copy of one by "c" and the
// source's place ("c2"); anything else is "?".
QString tokenFor(const AnnotationElement& element, const QList<AnnotationElement>& originals) {
    for (int i = 0; i < originals.size(); ++i) {
        const auto& source = originals.at(i);
        if (source.id == element.id)
            return element == source ? QString::number(i) : QStringLiteral("?");
        if (element.kind == source.kind &&
            element.geometry == ToolDraft::translate(source.geometry, QSizeF(16, 16)))
            return QStringLiteral("c%1").arg(i);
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

void addRow(const char* name, const QString& letters, const QList<int>& selection, const QString& command,
            const Outcome& editor, const Outcome& live) {
    for (const auto& [surface, outcome] : {std::pair{"editor", editor}, std::pair{"live", live}}) {
        QTest::addRow("%s: %s", surface, name)
            << QString::fromLatin1(surface) << letters << selection << command << outcome.order
            << outcome.primary << outcome.co << outcome.steps;
    }
}

} // namespace

class TestSessionCommands : public QObject {
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
};

void TestSessionCommands::commands_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("co");
    QTest::addColumn<int>("steps");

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
    s->run(command);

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

QTEST_MAIN(TestSessionCommands)
#include "tst_session_commands.moc"
