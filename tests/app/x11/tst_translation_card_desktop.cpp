// The real program's translation card on a desktop of its own (Xvfb, openbox, a private
// bus with a tray host), driven by XTEST alone, over the system's Tesseract and Apertium
// English–Spanish pair with Spanish as the target: a window of large English text, read
// through the translate hotkey or a capture session's T, opens a card at the top right of
// the work area that recognises the text, shows it in Spanish and stores one history line;
// an edited source translates on Return; Escape closes the card; a click in another client
// closes transient cards but not kept ones, and a click on a card of ours closes nothing.
#include "support/DesktopSession.h"
#include "support/ScreenText.h"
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

const QString englishText = QStringLiteral("The lamp is on the table.");

// Large, clear English on white: what a person would point the card at.
QImage englishPage() {
    QImage page(QSize(640, 160), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = TestFonts::named(TestFonts::sans());
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(page.rect(), Qt::AlignCenter, englishText);
    return page;
}

enum class Road { hotkey, captureSession };

} // namespace

class TestTranslationCardDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    QRect page;

    // An empty target or secondary is left unset, for the program to choose.
    void startProgram(const QString& target = QStringLiteral("es"),
                      const QString& secondary = QStringLiteral("en"),
                      const QMap<QString, QString>& environment = {}) {
        DesktopSession::Options options;
        if (!target.isEmpty())
            options.defaults.insert(QStringLiteral("translation.targetLanguage"), target);
        if (!secondary.isEmpty())
            options.defaults.insert(QStringLiteral("translation.secondaryLanguage"), secondary);
        options.defaults.insert(QStringLiteral("translateRegionHotkeyEnabled"), true);
        options.programEnvironment.insert(environment);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        const std::optional<QRect> shown = session->showImageWindow(englishPage(), QPoint(40, 300));
        QVERIFY(shown.has_value());
        page = *shown;
        session->input().moveTo(QPoint(20, 760));
        session->input().sync();
    }

    // Opens the region overlay by the road, then selects the English text.
    void translateText(Road road) {
        const auto overlayShown = [&] {
            return session->programOverrideRedirectWindows().count(session->screenRect()) == 1;
        };
        if (road == Road::hotkey) {
            session->input().chord({XTestInput::alt, XTestInput::shift}, '2');
        } else {
            session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        }
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(overlayShown(), 15000);
        QTest::qWait(400);
        if (road == Road::captureSession) {
            session->input().tap('t');
            session->input().sync();
            QTest::qWait(300);
        }
        session->input().drag(page.topLeft() + QPoint(8, 8), page.bottomRight() - QPoint(8, 8));
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), 10000);
    }

    // The program's viewable cards: managed windows as wide as a card at the least.
    QList<DesktopSession::ManagedWindow> cards() const {
        QList<DesktopSession::ManagedWindow> found;
        for (const DesktopSession::ManagedWindow& window : session->programWindows())
            if (window.viewable && window.client.width() >= 320)
                found << window;
        return found;
    }

    std::optional<DesktopSession::ManagedWindow> card(quint32 id) const {
        for (const DesktopSession::ManagedWindow& window : cards())
            if (window.id == id)
                return window;
        return std::nullopt;
    }

    // A card that was not there before.
    DesktopSession::ManagedWindow newCard(const QList<quint32>& before) {
        std::optional<DesktopSession::ManagedWindow> found;
        (void)QTest::qWaitFor(
            [&] {
                for (const DesktopSession::ManagedWindow& window : cards())
                    if (!before.contains(window.id))
                        found = window;
                return found.has_value();
            },
            15000);
        if (!found)
            qWarning().noquote() << session->programErrors().right(3000);
        return found.value_or(DesktopSession::ManagedWindow());
    }

    QList<QJsonObject> history() const {
        QList<QJsonObject> lines;
        QFile file(session->dataHome() + QStringLiteral("/Brenza/translation-history.jsonl"));
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        return lines;
    }

    // What a person reads on the card, as one lower-case string.
    QString readCard(const DesktopSession::ManagedWindow& window, const QString& name) const {
        const QImage image = session->grabScreen(window.client);
        image.save(QDir::temp().filePath(QStringLiteral("brenza-translation-card-%1.png").arg(name)));
        QStringList read;
        for (const auto& [text, box] : textLines(image))
            read << text;
        return read.join(QLatin1Char('\n')).toLower();
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty() ||
            !QFile::exists(QStringLiteral("/usr/share/apertium/modes/eng-spa.mode")))
            QSKIP("needs Tesseract and Apertium with its English-Spanish pair");
    }

    void cleanup() { session.reset(); }

    void opensRecognisesAndTranslates_data() {
        QTest::addColumn<Road>("road");
        QTest::newRow("translate hotkey") << Road::hotkey;
        QTest::newRow("capture session, T") << Road::captureSession;
    }

    // The card opens 480 wide at the work area's top right, reads the selected text, shows
    // its Spanish and stores it once in the history.
    void opensRecognisesAndTranslates() {
        QFETCH(Road, road);
        STEP(startProgram());
        STEP(translateText(road));
        const DesktopSession::ManagedWindow opened = newCard({});
        QVERIFY(opened.id);
        const QRect screen = session->screenRect();
        QCOMPARE(opened.client.width(), 480);
        QCOMPARE(opened.client.topLeft(), QPoint(screen.right() + 1 - 488, screen.top() + 8));

        QTRY_COMPARE_WITH_TIMEOUT(history().size(), qsizetype(1), 90000);
        const QJsonObject stored = history().constFirst();
        QVERIFY2(stored.value("source").toString().contains(QStringLiteral("lamp is on the table")),
                 qPrintable(stored.value("source").toString()));
        QVERIFY2(stored.value("translation").toString().contains(QStringLiteral("mesa")),
                 qPrintable(stored.value("translation").toString()));
        QCOMPARE(stored.value("targetLanguage").toString(), QStringLiteral("es"));

        // The card grows to its content; then the Spanish and the English are on it. Under
        // load the card repaints a while after the history has the line.
        const QString tag = QTest::currentDataTag() == QByteArray("translate hotkey")
                                ? QStringLiteral("hotkey")
                                : QStringLiteral("capture");
        QString read;
        auto reads = [&] {
            const std::optional<DesktopSession::ManagedWindow> shown = card(opened.id);
            read = shown ? readCard(*shown, tag) : QString();
            return read.contains(QStringLiteral("mesa")) && read.contains(QStringLiteral("table"));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(reads(), qPrintable(read), 20000);
        // One selection, one line, however the translation arrived.
        QTest::qWait(1500);
        QCOMPARE(history().size(), qsizetype(1));
    }

    // English text while English is the target and no second language is set: the card
    // asks for a target and offers Spanish, the pair installed here, and no language the
    // on-device engine cannot reach from English; the choice translates.
    void undecidedTargetOffersTheInstalledPair() {
        STEP(startProgram(QStringLiteral("en"), QStringLiteral("ask")));
        STEP(translateText(Road::hotkey));
        const DesktopSession::ManagedWindow opened = newCard({});
        QVERIFY(opened.id);
        QList<std::pair<QString, QRect>> lines;
        QString read;
        auto asks = [&] {
            const std::optional<DesktopSession::ManagedWindow> shown = card(opened.id);
            if (!shown)
                return false;
            const QImage image = session->grabScreen(shown->client);
            image.save(QDir::temp().filePath(QStringLiteral("brenza-translation-card-chooser.png")));
            lines = textLines(image);
            QStringList texts;
            for (const auto& [text, box] : std::as_const(lines))
                texts << text;
            read = texts.join(QLatin1Char('\n')).toLower();
            return read.contains(QStringLiteral("choose a language"));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(asks(), qPrintable(read), 60000);
        QVERIFY2(read.contains(QStringLiteral("spanish")), qPrintable(read));
        for (const char* unreachable : {"chinese", "japanese", "korean"})
            QVERIFY2(!read.contains(QLatin1String(unreachable)), qPrintable(read));
        QRect spanish;
        for (const auto& [text, box] : std::as_const(lines))
            if (text.toLower().contains(QStringLiteral("spanish")))
                spanish = box;
        session->input().click(opened.client.topLeft() + spanish.center());
        session->input().sync();
        QTRY_COMPARE_WITH_TIMEOUT(history().size(), qsizetype(1), 60000);
        QVERIFY2(history().constFirst().value("translation").toString().contains(QStringLiteral("mesa")),
                 qPrintable(history().constFirst().value("translation").toString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            readCard(*card(opened.id), QStringLiteral("chosen")).contains(QStringLiteral("mesa")), 20000);
    }

    // On a German system with no target chosen, English text goes into a language the
    // on-device engine reaches from English (Spanish, the pair installed here), not into
    // German, which it cannot.
    void germanSystemTranslatesIntoAReachableLanguage() {
        STEP(startProgram(QString(), QString(),
                          {{QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")},
                           {QStringLiteral("LANGUAGE"), QStringLiteral("de_DE:de")}}));
        STEP(translateText(Road::hotkey));
        const DesktopSession::ManagedWindow opened = newCard({});
        QVERIFY(opened.id);
        QTRY_COMPARE_WITH_TIMEOUT(history().size(), qsizetype(1), 90000);
        const QJsonObject stored = history().constFirst();
        QCOMPARE(stored.value("targetLanguage").toString(), QStringLiteral("es"));
        QVERIFY2(stored.value("translation").toString().contains(QStringLiteral("mesa")),
                 qPrintable(stored.value("translation").toString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            readCard(*card(opened.id), QStringLiteral("german-system")).contains(QStringLiteral("mesa")),
            20000);
    }

    // The source editor has the caret: a new text and Return translate it; Escape closes.
    void editedSourceTranslatesOnReturnAndEscapeCloses() {
        STEP(startProgram());
        STEP(translateText(Road::hotkey));
        const DesktopSession::ManagedWindow opened = newCard({});
        QVERIFY(opened.id);
        QTRY_COMPARE_WITH_TIMEOUT(history().size(), qsizetype(1), 90000);
        // Return while the engine still runs is ignored (an engine never has two runs): type
        // once the translation shows, as a person would.
        QTRY_VERIFY_WITH_TIMEOUT(
            readCard(*card(opened.id), QStringLiteral("before-edit")).contains(QStringLiteral("mesa")),
            60000);
        // The card took the keyboard when it opened and keeps it.
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), opened.id, 5000);

        session->input().chord({XTestInput::control}, 'a');
        session->input().type(QStringLiteral("The red house."));
        session->input().tap(XTestInput::returnKey);
        session->input().sync();
        QTRY_COMPARE_WITH_TIMEOUT(history().size(), qsizetype(2), 60000);
        const QJsonObject edited = history().constLast();
        QCOMPARE(edited.value("source").toString().trimmed(), QStringLiteral("The red house."));
        QVERIFY2(edited.value("translation").toString().contains(QStringLiteral("casa roja")),
                 qPrintable(edited.value("translation").toString()));
        QString read;
        auto reads = [&] {
            const std::optional<DesktopSession::ManagedWindow> shown = card(opened.id);
            read = shown ? readCard(*shown, QStringLiteral("edited")) : QString();
            return read.contains(QStringLiteral("casa"));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(reads(), qPrintable(read), 20000);

        session->input().tap(XTestInput::escape);
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(!card(opened.id).has_value(), 10000);
    }

    // A kept card stays through another selection and through clicks elsewhere; a click
    // on it closes nothing, a click in another client closes the transient card.
    void outsideClicksCloseTransientCardsOnly() {
        STEP(startProgram());
        STEP(translateText(Road::hotkey));
        const DesktopSession::ManagedWindow kept = newCard({});
        QVERIFY(kept.id);
        // The header's last button keeps the card on screen.
        const QPoint keepButton(kept.client.x() + kept.client.width() - 16, kept.client.y() + 15);
        session->input().click(keepButton);
        session->input().sync();
        QTest::qWait(500);
        QVERIFY2(card(kept.id).has_value(), "the keep button closed the card");
        // New cards open at the same top right: the kept one goes aside by its title.
        const QPoint title = kept.client.topLeft() + QPoint(120, 11);
        session->input().drag(title, title - QPoint(650, 0), 20);
        session->input().moveTo(QPoint(20, 760));
        session->input().sync();
        QTRY_COMPARE_WITH_TIMEOUT(card(kept.id).value_or(kept).client.x(), kept.client.x() - 650, 5000);

        STEP(translateText(Road::hotkey));
        const DesktopSession::ManagedWindow transient = newCard({kept.id});
        QVERIFY(transient.id);
        const std::optional<DesktopSession::ManagedWindow> keptNow = card(kept.id);
        QVERIFY2(keptNow.has_value(), "a new selection closed the kept card");
        QVERIFY(!keptNow->client.intersects(transient.client));
        readCard(transient, QStringLiteral("transient"));

        // On the kept card's plate, below its header.
        session->input().click(QPoint(keptNow->client.center().x(), keptNow->client.top() + 40));
        session->input().sync();
        QTest::qWait(1000);
        QVERIFY2(card(transient.id).has_value(), "a click on a card of ours closed the transient card");

        session->input().click(page.center());
        session->input().sync();
        QTRY_VERIFY_WITH_TIMEOUT(!card(transient.id).has_value(), 10000);
        QTest::qWait(500);
        QVERIFY2(card(kept.id).has_value(), "a click in another client closed the kept card");
        // Moved, kept and passed over by another selection, it still finishes its own work.
        QTRY_VERIFY_WITH_TIMEOUT(
            readCard(*card(kept.id), QStringLiteral("kept")).contains(QStringLiteral("mesa")), 90000);
    }
};

QTEST_MAIN(TestTranslationCardDesktop)
#include "tst_translation_card_desktop.moc"
