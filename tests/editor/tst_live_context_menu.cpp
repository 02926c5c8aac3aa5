// The live context menu's trees for the canvas, selected ink and the toolbar, written out
// entry by entry (titles, check marks, enabling, keys, symbols, actions); size presets and
// their matching of widths; the effects' digit keys; the palette's colour names.
#include "editor/live/LiveContextMenu.h"
#include "shared/localization/Localization.h"

#include <QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(LiveContextMenuContext)
Q_DECLARE_METATYPE(std::optional<LiveSizePreset>)

namespace {

using Action = LiveContextMenuAction;
using Node = LiveContextMenuNode;
using Target = LiveContextMenuContext::Target;
using Selection = LiveContextMenuContext::Selection;

QString describe(const RGBAColor& color) {
    const QString key = LiveContextMenu::colorTitleKey(color);
    return key == QLatin1String("present.color.custom") ? QStringLiteral("custom") : key.section(u'.', -1);
}

QString describe(const LiveContextMenuKey& key) {
    QString text;
    if (key.modifiers.contains(ModifierFlags::command()))
        text += QStringLiteral("cmd+");
    if (key.modifiers.contains(ModifierFlags::shift()))
        text += QStringLiteral("shift+");
    if (key.key == QString(QChar(0x08)))
        return text + QStringLiteral("BS");
    if (key.key == QString(QChar(0x1b)))
        return text + QStringLiteral("ESC");
    return text + key.key;
}

QString describe(const Action& action) {
    static const char* const names[] = {"color",
                                        "tool",
                                        "backdrop",
                                        "effect",
                                        "snapshot",
                                        "size",
                                        "toggleMagnifier",
                                        "passthrough",
                                        "exitPresentation",
                                        "resetToolbarPosition",
                                        "toggleScope",
                                        "undo",
                                        "redo",
                                        "clearScreen",
                                        "editLabel",
                                        "removeLeader",
                                        "duplicate",
                                        "bringToFront",
                                        "sendToBack",
                                        "deleteSelection",
                                        "deselect"};
    QString text = QString::fromLatin1(names[int(action.kind())]);
    if (const RGBAColor* color = action.asColor())
        text += u'(' + describe(*color) + u')';
    if (const LiveAnnotationTool* tool = action.asTool())
        text += u'(' + LiveAnnotationTools::titleKey(*tool).section(u'.', -1) + u')';
    if (const LiveAnnotationBackdrop* backdrop = action.asBackdrop())
        text += u'(' + toRawValue(*backdrop) + u')';
    if (const int* id = action.asEffect())
        text += u'(' + QString::number(*id) + u')';
    if (const bool* withBackground = action.asSnapshot())
        text += *withBackground ? QStringLiteral("(true)") : QStringLiteral("(false)");
    if (const LiveSizePreset* preset = action.asSize())
        text += u'(' + LiveSizePresets::titleKey(*preset).section(u'.', -1) + u')';
    return text;
}

// One line per entry, children indented: "title =action on off [key] {symbol}", "> title"
// for a submenu, "---" for a separator, "strip(colour)" for the colour strip.
void describe(const QList<Node>& nodes, QStringList& lines, const QString& indent = QString()) {
    using Case = Node::Content::Case;
    for (const Node& node : nodes) {
        QString line = indent;
        switch (node.content.kind()) {
        case Case::separator:
            QCOMPARE(node, Node::separator());
            lines << indent + QStringLiteral("---");
            continue;
        case Case::colorStrip:
            QVERIFY(node.title.isEmpty());
            line += QStringLiteral("strip(") + describe(*node.content.asColorStrip()) + u')';
            break;
        case Case::submenu:
            QVERIFY(!node.action());
            line += QStringLiteral("> ") + node.title;
            break;
        case Case::action:
            QCOMPARE(node.action(), std::optional(*node.content.asAction()));
            line += node.title + QStringLiteral(" =") + describe(*node.action());
            break;
        }
        if (node.isOn)
            line += QStringLiteral(" on");
        if (!node.isEnabled)
            line += QStringLiteral(" off");
        if (node.keyEquivalent)
            line += QStringLiteral(" [") + describe(*node.keyEquivalent) + u']';
        if (node.symbol)
            line += QStringLiteral(" {") + *node.symbol + u'}';
        lines << line;
        if (const QList<Node>* children = node.content.asSubmenu())
            describe(*children, lines, indent + QStringLiteral("  "));
    }
}

QStringList describe(const QList<Node>& nodes) {
    QStringList lines;
    describe(nodes, lines);
    return lines;
}

LiveContextMenuEnvironment penAndArrow() {
    LiveContextMenuEnvironment environment;
    environment.tools = {LiveAnnotationTool::pen, LiveAnnotationTool::arrow};
    return environment;
}

LiveContextMenuEnvironment everything() {
    LiveContextMenuEnvironment environment = penAndArrow();
    environment.backdrop = LiveAnnotationBackdrop::whiteboard;
    environment.offersBackdrop = true;
    environment.effects = {{7, QStringLiteral("Spotlight"), true, LiveContextMenuEffectRow::digitKey(0)},
                           {9, QStringLiteral("Ripple"), false, std::nullopt}};
    environment.magnifier = true;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    environment.offersToolbarReset = true;
    environment.scope = PresentationScope::allScreens;
    environment.offersSnapshot = true;
    return environment;
}

LiveContextMenuContext canvas(const LiveContextMenuEnvironment& environment,
                              LiveAnnotationTool tool = LiveAnnotationTool::pen, bool hasInk = true,
                              std::optional<bool> canUndo = std::nullopt,
                              std::optional<LiveSizePreset> preset = LiveSizePreset::regular) {
    return {Target::canvas(), tool, RGBAColor::Palette::red, preset, hasInk, canUndo, false, environment};
}

const QStringList sizeRegular{"> Size · Regular", "  Thin =size(thin)", "  Regular =size(regular) on",
                              "  Bold =size(bold)", "  Heavy =size(heavy)"};
const QStringList canvasHead =
    QStringList{"Clear Screen =clearScreen [shift+e]", "---", "Pen =tool(pen) on [p] {scribble}",
                "Arrow =tool(arrow) [a] {arrow.up.right}", "---"} +
    sizeRegular + QStringList{"---", "Undo =undo [cmd+z]", "Redo =redo off [cmd+shift+z]"};
const QStringList snapshotMenu{"> Snapshot {camera}", "  With Screen =snapshot(true) [cmd+s]",
                               "  Ink Only =snapshot(false) [cmd+shift+s]"};

} // namespace

class TestLiveContextMenu : public QObject {
    Q_OBJECT
private slots:
    void trees_data() {
        QTest::addColumn<LiveContextMenuContext>("context");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("canvas, tools only")
            << canvas(penAndArrow()) << canvasHead + QStringList{"---", "strip(red)"};

        LiveContextMenuEnvironment snapshot = penAndArrow();
        snapshot.offersSnapshot = true;
        QTest::newRow("canvas, snapshot")
            << canvas(snapshot)
            << canvasHead + QStringList{"---"} + snapshotMenu + QStringList{"---", "strip(red)"};

        LiveContextMenuEnvironment exit = penAndArrow();
        exit.offersExit = true;
        QTest::newRow("canvas, exit")
            << canvas(exit)
            << canvasHead + QStringList{"---", "strip(red)", "---", "Exit Presentation =exitPresentation"};

        LiveContextMenuEnvironment magnifierOff = penAndArrow();
        magnifierOff.magnifier = false;
        QTest::newRow("canvas, magnifier off")
            << canvas(magnifierOff)
            << canvasHead + QStringList{"---", "Magnifier =toggleMagnifier [z]", "---", "strip(red)"};

        QTest::newRow("canvas, everything")
            << canvas(everything())
            << canvasHead +
                   QStringList{"---",
                               "> Backdrop · Whiteboard",
                               "  None =backdrop(none)",
                               "  Dim =backdrop(dim)",
                               "  Whiteboard =backdrop(whiteboard) on",
                               "  Blackboard =backdrop(blackboard)",
                               "> Effects",
                               "  Spotlight =effect(7) on [1]",
                               "  Ripple =effect(9)",
                               "Magnifier =toggleMagnifier on [z]",
                               "Draw on Current Screen Only =toggleScope {rectangle.on.rectangle}",
                               "---"} +
                   snapshotMenu +
                   QStringList{"---", "strip(red)", "---", "Click Through =passthrough",
                               "Exit Presentation =exitPresentation"};

        // No ink and no undo given: clear screen and undo are off. The laser makes nothing,
        // so the size submenu is off, custom, and unchecked.
        LiveContextMenuEnvironment none;
        QTest::newRow("canvas, empty, laser")
            << canvas(none, LiveAnnotationTool::laser, false, std::nullopt, std::nullopt)
            << QStringList{"Clear Screen =clearScreen off [shift+e]",
                           "---",
                           "---",
                           "> Size · Custom off",
                           "  Thin =size(thin)",
                           "  Regular =size(regular)",
                           "  Bold =size(bold)",
                           "  Heavy =size(heavy)",
                           "---",
                           "Undo =undo off [cmd+z]",
                           "Redo =redo off [cmd+shift+z]",
                           "---",
                           "strip(red)"};

        // Undo given apart from the ink; redo as given.
        QTest::newRow("canvas, ink without undo, eraser")
            << LiveContextMenuContext(Target::canvas(), LiveAnnotationTool::eraser,
                                      RGBAColor{0.5, 0.5, 0.5, 1}, LiveSizePreset::bold, true, false, true,
                                      none)
            << QStringList{"Clear Screen =clearScreen [shift+e]",
                           "---",
                           "---",
                           "> Size · Bold off",
                           "  Thin =size(thin)",
                           "  Regular =size(regular)",
                           "  Bold =size(bold) on",
                           "  Heavy =size(heavy)",
                           "---",
                           "Undo =undo off [cmd+z]",
                           "Redo =redo [cmd+shift+z]",
                           "---",
                           "strip(custom)"};

        const QStringList elementTail{"---",
                                      "Duplicate =duplicate [cmd+d]",
                                      "Bring to Front =bringToFront [cmd+]]",
                                      "Send to Back =sendToBack [cmd+[]",
                                      "Delete =deleteSelection [BS]",
                                      "---",
                                      "strip(blue)",
                                      "---",
                                      "Deselect =deselect [ESC]"};
        // The host's offers play no part for selected ink.
        QTest::newRow("elements, no flags")
            << LiveContextMenuContext(Target::elements({1, false, false, false}), LiveAnnotationTool::pen,
                                      RGBAColor::Palette::blue, std::nullopt, true, std::nullopt, true,
                                      everything())
            << QStringList{"> Size · Custom off", "  Thin =size(thin)", "  Regular =size(regular)",
                           "  Bold =size(bold)", "  Heavy =size(heavy)"} +
                   elementTail;
        QTest::newRow("elements, every flag")
            << LiveContextMenuContext(Target::elements({3, true, true, true}), LiveAnnotationTool::laser,
                                      RGBAColor::Palette::blue, LiveSizePreset::regular, true, std::nullopt,
                                      true, penAndArrow())
            << sizeRegular + QStringList{"Edit Label =editLabel", "Remove Pointer Line =removeLeader"} +
                   elementTail;

        QTest::newRow("toolbar, nothing offered")
            << LiveContextMenuContext(Target::toolbar(), LiveAnnotationTool::pen, RGBAColor::Palette::red,
                                      std::nullopt, true, std::nullopt, true, penAndArrow())
            << QStringList();
        LiveContextMenuEnvironment toolbar = everything();
        toolbar.scope = PresentationScope::currentScreen;
        QTest::newRow("toolbar, everything")
            << LiveContextMenuContext(Target::toolbar(), LiveAnnotationTool::pen, RGBAColor::Palette::red,
                                      std::nullopt, true, std::nullopt, true, toolbar)
            << QStringList{"Reset Toolbar Position =resetToolbarPosition",
                           "Draw on All Screens =toggleScope {rectangle.on.rectangle}"} +
                   snapshotMenu + QStringList{"Click Through =passthrough"};
    }
    void trees() {
        QFETCH(LiveContextMenuContext, context);
        QFETCH(QStringList, expected);
        const QStringList lines = describe(LiveContextMenu::nodes(context));
        if (lines != expected)
            qWarning().noquote() << "built:\n" + lines.join(u'\n');
        QCOMPARE(lines, expected);
        // Built from values only: the same context gives the same tree.
        QCOMPARE(LiveContextMenu::nodes(context), LiveContextMenu::nodes(context));
    }

    void nodesAreValues() {
        const QList<Node> tree = LiveContextMenu::nodes(canvas(penAndArrow()));
        const Node clear{L("present.menu.clearScreen"),
                         Node::Content::action(Action::of(Action::Case::clearScreen)),
                         false,
                         true,
                         LiveContextMenuKey{QStringLiteral("e"), ModifierFlags::shift()},
                         std::nullopt};
        QCOMPARE(tree.first(), clear);
        Node other = clear;
        other.keyEquivalent->modifiers = ModifierFlags::command();
        QVERIFY(other != clear);
        QCOMPARE(tree.last().content, Node::Content::colorStrip(RGBAColor::Palette::red));
        QVERIFY(tree.last().content != Node::Content::colorStrip(RGBAColor::Palette::blue));
        QCOMPARE(tree.last().action(), std::optional<Action>());
        // Payloads count in equality; a case without one is only its case.
        QVERIFY(Action::effect(1) != Action::effect(2));
        QVERIFY(Action::snapshot(true) != Action::snapshot(false));
        QVERIFY(Action::of(Action::Case::undo) != Action::of(Action::Case::redo));
        QCOMPARE(Action::of(Action::Case::color), Action::color(RGBAColor::Palette::red));
        QCOMPARE(qHash(Action::tool(LiveAnnotationTool::text)),
                 qHash(Action::tool(LiveAnnotationTool::text)));
        QCOMPARE(LiveContextMenuKey::deleteKey().key, QString(QChar(0x08)));
        QCOMPARE(LiveContextMenuKey::escape().key, QString(QChar(0x1b)));
        QVERIFY(LiveContextMenuKey::escape().modifiers.isEmpty());
    }

    void canUndoFollowsInkWhenNotGiven() {
        const LiveContextMenuEnvironment none;
        const auto make = [&](bool hasInk, std::optional<bool> canUndo) {
            return LiveContextMenuContext(Target::canvas(), LiveAnnotationTool::pen, RGBAColor::Palette::red,
                                          std::nullopt, hasInk, canUndo, false, none)
                .canUndo;
        };
        QCOMPARE(make(false, std::nullopt), false);
        QCOMPARE(make(true, std::nullopt), true);
        QCOMPARE(make(true, false), false);
        QCOMPARE(make(false, true), true);
    }

    void matching_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("base");
        QTest::addColumn<std::optional<LiveSizePreset>>("expected");
        const std::optional<LiveSizePreset> none;
        QTest::newRow("4: 2 thin") << 2.0 << 4.0 << std::optional(LiveSizePreset::thin);
        QTest::newRow("4: 4 regular") << 4.0 << 4.0 << std::optional(LiveSizePreset::regular);
        QTest::newRow("4: 8 bold") << 8.0 << 4.0 << std::optional(LiveSizePreset::bold);
        QTest::newRow("4: 12 heavy") << 12.0 << 4.0 << std::optional(LiveSizePreset::heavy);
        QTest::newRow("4: 3 at the tolerance") << 3.0 << 4.0 << none;
        QTest::newRow("4: 4.99 inside") << 4.99 << 4.0 << std::optional(LiveSizePreset::regular);
        QTest::newRow("10: 6.4 thin") << 6.4 << 10.0 << std::optional(LiveSizePreset::thin);
        QTest::newRow("10: 11.5 at the tolerance") << 11.5 << 10.0 << none;
        QTest::newRow("10: 28.6 heavy") << 28.6 << 10.0 << std::optional(LiveSizePreset::heavy);
        QTest::newRow("1: 1 thin first") << 1.0 << 1.0 << std::optional(LiveSizePreset::thin);
        QTest::newRow("18: 36 bold") << 36.0 << 18.0 << std::optional(LiveSizePreset::bold);
        QTest::newRow("18: 30 none") << 30.0 << 18.0 << none;
        QTest::newRow("base 0") << 0.0 << 0.0 << none;
        QTest::newRow("base 0, width 4") << 4.0 << 0.0 << none;
        QTest::newRow("negative base") << -2.0 << -4.0 << none;
        QTest::newRow("NaN base") << 4.0 << std::nan("") << none;
        QTest::newRow("NaN width") << std::nan("") << 4.0 << none;
        QTest::newRow("infinite width") << std::numeric_limits<double>::infinity() << 4.0 << none;
    }
    void matching() {
        QFETCH(double, width);
        QFETCH(double, base);
        QFETCH(std::optional<LiveSizePreset>, expected);
        QCOMPARE(LiveSizePresets::matching(width, base), expected);
    }

    void presetValues() {
        QCOMPARE(LiveSizePresets::value(LiveSizePreset::thin, 5), 3.0);
        QCOMPARE(LiveSizePresets::value(LiveSizePreset::thin, 3), 2.0);
        QCOMPARE(LiveSizePresets::value(LiveSizePreset::heavy, 1.5), 5.0);
        QCOMPARE(LiveSizePresets::value(LiveSizePreset::regular, 4.4), 4.0);
        QCOMPARE(LiveSizePresets::allCases(),
                 (QList<LiveSizePreset>{LiveSizePreset::thin, LiveSizePreset::regular, LiveSizePreset::bold,
                                        LiveSizePreset::heavy}));
        QCOMPARE(LiveSizePresets::multiplier(LiveSizePreset::bold), 2.0);
        for (LiveSizePreset preset : LiveSizePresets::allCases())
            QVERIFY(L(LiveSizePresets::titleKey(preset)) != LiveSizePresets::titleKey(preset));
    }

    void digitKeys_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << "1";
        QTest::newRow("4") << 4 << "5";
        QTest::newRow("8") << 8 << "9";
        QTest::newRow("9") << 9 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void digitKeys() {
        QFETCH(int, index);
        QFETCH(QString, expected);
        const std::optional<LiveContextMenuKey> key = LiveContextMenuEffectRow::digitKey(index);
        QCOMPARE(key.has_value(), !expected.isEmpty());
        if (key) {
            QCOMPARE(key->key, expected);
            QVERIFY(key->modifiers.isEmpty());
        }
    }

    void colorNames() {
        QCOMPARE(LiveContextMenu::palette().size(), 6);
        QStringList keys;
        for (const RGBAColor& color : LiveContextMenu::palette()) {
            keys << LiveContextMenu::colorTitleKey(color);
            QVERIFY(L(keys.last()) != keys.last());
        }
        QCOMPARE(keys, (QStringList{"present.color.red", "present.color.yellow", "present.color.green",
                                    "present.color.blue", "present.color.white", "present.color.black"}));
        // Equal in all four components, or custom.
        QCOMPARE(LiveContextMenu::colorTitleKey(RGBAColor::Palette::red.withAlpha(0.5)),
                 "present.color.custom");
        QCOMPARE(LiveContextMenu::colorTitleKey(RGBAColor{1, 0.231, 0.19, 1}), "present.color.custom");
        QVERIFY(L("present.color.custom") != "present.color.custom");
    }
};

QTEST_GUILESS_MAIN(TestLiveContextMenu)
#include "tst_live_context_menu.moc"
