// The real program looking up a word on a desktop of its own (Xvfb, openbox, a private bus
// with its accessibility bus, a private sound server) with the system's Apertium
// English–Spanish pair and dictionaries: Ctrl+Shift+2 over another program's window that
// shows "lamp", a drag over it and the toolbar's translate button show WordNet's entry in
// the translate row with its first noun sense and the speak button, which reads the word
// aloud and comes back by itself; the translation writes one history line.
#include "shared/localization/Localization.h"
#include "support/AccessibilityProbe.h"
#include "support/DesktopSession.h"
#include "support/PrivatePulseAudio.h"
#include "support/TestFonts.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>

namespace {

using Node = AccessibilityProbe::Node;

// The first of WordNet's two noun senses of "lamp" (the toolbar's one-line entry shows the first).
const QString firstSense = QStringLiteral("an artificial source of visible illumination");

// The word in large black letters on white, as a page of another program shows it.
QImage wordPage(const QString& word, QSize size) {
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = TestFonts::named(TestFonts::sans());
    font.setPixelSize(96);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(page.rect(), Qt::AlignCenter, word);
    return page;
}

QList<QByteArray> fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

bool hasDictionaries() {
    return QFile::exists(QStringLiteral("/usr/share/dictd/wn.index")) &&
           QFile::exists(QStringLiteral("/usr/share/dictd/gcide.index"));
}

bool hasApertiumPair() {
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty() &&
           QFile::exists(QStringLiteral("/usr/share/apertium/modes/eng-spa.mode"));
}

} // namespace

class TestTranslationWordDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivatePulseAudio> sound;
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<AccessibilityProbe> probe;
    Node application;

    void startProgram() {
        sound = std::make_unique<PrivatePulseAudio>();
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        options.serviceActivation = true;
        options.programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                          QStringLiteral("1"));
        options.programEnvironment.insert(QStringLiteral("PULSE_SERVER"),
                                          qEnvironmentVariable("PULSE_SERVER"));
        options.defaults.insert(QStringLiteral("translation.targetLanguage"), QStringLiteral("es"));
        options.defaults.insert(QStringLiteral("translation.secondaryLanguage"), QStringLiteral("en"));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        probe = std::make_unique<AccessibilityProbe>(session->busAddress());
        QVERIFY2(probe->isConnected(), qPrintable(probe->error()));
        std::optional<Node> found;
        QTRY_VERIFY_WITH_TIMEOUT((found = probe->application(session->program().processId())).has_value(),
                                 20000);
        application = *found;
    }

    Node waitFor(const std::function<bool(const Node&)>& matches, int timeoutMilliseconds = 10000) {
        std::optional<Node> node;
        (void)QTest::qWaitFor([&] { return (node = probe->find(application, matches)).has_value(); },
                              timeoutMilliseconds);
        if (!node)
            qWarning().noquote() << probe->describe(application);
        return node.value_or(Node());
    }

    void save(const QString& name) const {
        session->grabScreen().save(QDir::temp().filePath(QStringLiteral("brenza-word-%1.png").arg(name)));
    }

private slots:
    void cleanup() {
        probe.reset();
        session.reset();
        sound.reset();
    }

    void toolbarTranslateShowsTheWordsEntry() {
        if (!hasApertiumPair() || !hasDictionaries())
            QSKIP("needs Apertium with its English-Spanish pair and the WordNet and GCIDE dictionaries");
        STEP(startProgram());
        const std::optional<QRect> page =
            session->showImageWindow(wordPage(QStringLiteral("lamp"), {560, 240}), QPoint(360, 220));
        QVERIFY(page);

        XTestInput& input = session->input();
        input.moveTo(QPoint(40, 40));
        input.chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTest::qWait(500);
        input.drag(page->topLeft() + QPoint(20, 20), page->bottomRight() - QPoint(20, 20), 20);
        input.sync();

        const Node translate = waitFor([&](const Node& node) {
            return probe->name(node).startsWith(L("annotation.translate")) && !probe->extents(node).isEmpty();
        });
        QVERIFY(!translate.isNull());
        input.click(probe->extents(translate).center());
        input.sync();

        // Text recognition, the on-device translation and the lookup run meanwhile.
        const Node speak = waitFor(
            [&](const Node& node) {
                return probe->name(node) == L("dict.speak") && !probe->extents(node).isEmpty();
            },
            120000);
        QVERIFY(!speak.isNull());
        const Node partOfSpeech = waitFor([&](const Node& node) {
            return probe->role(node) == QStringLiteral("label") &&
                   probe->name(node) == QStringLiteral("noun");
        });
        QVERIFY(!partOfSpeech.isNull());
        QVERIFY(!waitFor([&](const Node& node) { return probe->name(node) == firstSense; }).isNull());
        save(QStringLiteral("entry"));

        // The speaker says the word and stops by itself at its end.
        input.click(probe->extents(speak).center());
        input.sync();
        QTRY_COMPARE_WITH_TIMEOUT(probe->description(speak), QStringLiteral("speaking"), 10000);
        // Idle, the button's description falls back to its tooltip.
        QTRY_VERIFY_WITH_TIMEOUT(probe->description(speak) != QStringLiteral("speaking"), 20000);

        const QString history = session->dataHome() + QStringLiteral("/Brenza/translation-history.jsonl");
        QTRY_COMPARE_WITH_TIMEOUT(fileLines(history).size(), qsizetype(1), 10000);
        const QJsonObject line = QJsonDocument::fromJson(fileLines(history).constFirst()).object();
        QCOMPARE(line.value(QStringLiteral("source")).toString().trimmed(), QStringLiteral("lamp"));
        QCOMPARE(line.value(QStringLiteral("targetLanguage")).toString(), QStringLiteral("es"));
        QVERIFY(!line.value(QStringLiteral("translation")).toString().trimmed().isEmpty());
    }
};

QTEST_MAIN(TestTranslationWordDesktop)
#include "tst_translation_word_desktop.moc"
