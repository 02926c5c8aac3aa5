// The real program's audio, PDF and link stickers on a desktop of its own (Xvfb, openbox, a
// private bus with a tray host), content put on the clipboard by xclip and pinned from the
// tray's "Pin Clipboard", driven by XTEST alone: an audio file shows its waveform, plays
// into a private PulseAudio null sink when its play button is clicked, and opens in its
// default application (a test handler) on a double click; a three-page PDF scrolls under
// the wheel; a file named .pdf that is no PDF shows nothing; a link card asks a local
// server for its page and icon once each and shows the icon; a redirect to a file: address
// is not followed.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/LocalHttpServer.h"
#include "support/PrivatePulseAudio.h"
#include "support/TestFonts.h"
#include "support/XTestInput.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// A mono 16-bit WAV of a tone that swells and fades, so that its waveform has a shape.
QByteArray toneWav(double seconds) {
    const int rate = 22050;
    const int frames = int(seconds * rate);
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < frames; ++i) {
        const double envelope = std::sin(M_PI * i / frames);
        out << qint16(std::lround(26000 * envelope * std::sin(2 * M_PI * 440 * i / rate)));
    }
    QByteArray wav;
    QDataStream header(&wav, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    header << quint32(36 + samples.size());
    header.writeRawData("WAVEfmt ", 8);
    header << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
           << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(samples.size());
    return wav + samples;
}

// A PDF whose pages are filled with a colour each, numbered.
void writePages(const QString& path, int pages) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&pdf);
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(40, 80, 220)};
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            pdf.newPage();
        const QRect area = painter.viewport();
        painter.fillRect(area.adjusted(200, 200, -200, -200), colours[page % 3]);
        QFont font = TestFonts::named(TestFonts::sans(), painter.font());
        font.setPointSize(60);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(area, Qt::AlignCenter, QString::number(page + 1));
    }
}

QByteArray redPng() {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return bytes;
}

// How many pixels of the image are strongly coloured (the accent, a red icon), not grey.
int saturatedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80)
                ++count;
        }
    return count;
}

int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

class TestStickerCardsDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    QProcess compositor;
    QTemporaryDir files;
    int margin = 0;

    bool start(bool compositing, QMap<QString, QString> environment = {}) {
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        options.programEnvironment = std::move(environment);
        session = std::make_unique<DesktopSession>(options);
        if (!session->isReady()) {
            qWarning() << session->error();
            return false;
        }
        margin = 0;
        if (compositing) {
            compositor.setProcessEnvironment(session->environment());
            compositor.start(QStringLiteral("xcompmgr"), {});
            if (!compositor.waitForStarted())
                return false;
            QTest::qWait(500);
            margin = 14;
        }
        return true;
    }

    // Offers the data on the CLIPBOARD selection through xclip, as another program would.
    bool offer(const QByteArray& data, const QString& mimeType) {
        const QString path = files.filePath(QStringLiteral("clip-%1").arg(++offers_));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return false;
        file.close();
        QProcess xclip;
        xclip.setProcessEnvironment(session->environment());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), mimeType, QStringLiteral("-i"), path});
        return xclip.waitForFinished(10000) && xclip.exitCode() == 0;
    }

    QList<quint32> viewableWindows() const {
        QList<quint32> ids;
        for (const DesktopSession::ManagedWindow& window : session->programWindows())
            if (window.viewable)
                ids << window.id;
        return ids;
    }

    // Pins what the clipboard holds from the tray menu; the new sticker's frame.
    std::optional<QRect> pinClipboard() {
        const QList<quint32> before = viewableWindows();
        QString error;
        if (!session->clickTrayMenu(L(QStringLiteral("menu.pinClipboard")), &error)) {
            qWarning() << "tray:" << error;
            return std::nullopt;
        }
        std::optional<QRect> found;
        const bool appeared = QTest::qWaitFor(
            [&] {
                // The largest new window: its chrome rows are small.
                for (const DesktopSession::ManagedWindow& window : session->programWindows()) {
                    const QRect frame = window.client.adjusted(margin, margin, -margin, -margin);
                    if (window.viewable && !before.contains(window.id) && frame.width() > 100 &&
                        (!found || frame.width() * frame.height() > found->width() * found->height()))
                        found = frame;
                }
                return found.has_value();
            },
            10000);
        if (appeared) {
            QTest::qWait(800);
        } else {
            for (const DesktopSession::ManagedWindow& window : session->programWindows())
                qWarning() << "window" << window.id << window.title << window.client << window.viewable
                           << window.transientFor;
            qWarning() << "program:" << session->programErrors().right(3000);
        }
        return found;
    }

    QString fileURI(const QString& path) const {
        return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    }

    int offers_ = 0;

private slots:
    void cleanup() {
        if (compositor.state() != QProcess::NotRunning) {
            compositor.terminate();
            if (!compositor.waitForFinished(3000))
                compositor.kill();
        }
        session.reset();
    }

    void audioShowsItsWaveformPlaysAndOpens() {
        // The handler the desktop opens audio files with: it notes what it was given.
        const QString marker = files.filePath(QStringLiteral("opened.txt"));
        const QString handler = files.filePath(QStringLiteral("handler.sh"));
        {
            QFile script(handler);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + marker.toUtf8() + "'\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        PrivatePulseAudio pulse;
        QMap<QString, QString> environment;
        if (pulse.isRunning())
            environment.insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER"));
        QVERIFY(start(false, environment));
        const QString applications = QDir(session->dataHome()).filePath(QStringLiteral("applications"));
        QVERIFY(QDir().mkpath(applications));
        {
            QFile desktop(QDir(applications).filePath(QStringLiteral("brenza-test-player.desktop")));
            QVERIFY(desktop.open(QIODevice::WriteOnly));
            desktop.write("[Desktop Entry]\nType=Application\nName=Test Player\nExec=" + handler.toUtf8() +
                          " %f\nMimeType=audio/x-wav;audio/wav;\n");
            QFile list(QDir(session->configHome()).filePath(QStringLiteral("mimeapps.list")));
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("[Default Applications]\naudio/x-wav=brenza-test-player.desktop\n"
                       "audio/wav=brenza-test-player.desktop\n");
        }
        const QString song = files.filePath(QStringLiteral("Morning tone.wav"));
        {
            QFile file(song);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(toneWav(4));
        }
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        QVERIFY(offer(fileURI(song).toUtf8() + "\r\n", QStringLiteral("text/uri-list")));
        const std::optional<QRect> sticker = pinClipboard();
        QVERIFY(sticker);
        QCOMPARE(sticker->size(), QSize(340, 132));

        // The waveform's bars, in the accent colour, fill the middle of the card.
        const QRect shape(sticker->left() + 20, sticker->top() + 40, 300, 40);
        QTRY_VERIFY_WITH_TIMEOUT(saturatedPixels(session->grabScreen(shape)) > 200, 10000);
        session->grabScreen(*sticker).save(QDir::temp().filePath(QStringLiteral("brenza-audio-sticker.png")));

        // The play button (at the left of the transport bar) plays into the null sink.
        XTestInput& input = session->input();
        input.click(sticker->topLeft() + QPoint(79, 102));
        if (pulse.isRunning()) {
            QProcess pactl;
            QProcessEnvironment env = session->environment();
            env.insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER"));
            pactl.setProcessEnvironment(env);
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                          QStringLiteral("sink-inputs")});
                    pactl.waitForFinished(5000);
                    return !pactl.readAllStandardOutput().trimmed().isEmpty();
                }(),
                10000);
        } else {
            qWarning("no private PulseAudio server could start: playback is not checked");
        }

        // A double click above the transport strip opens the file with the test handler.
        input.doubleClick(sticker->topLeft() + QPoint(170, 40));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 15000);
        QFile opened(marker);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()), song);
    }

    void pdfPagesScrollAndANonPdfShowsNothing_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void pdfPagesScrollAndANonPdfShowsNothing() {
        QFETCH(bool, compositing);
        if (compositing && QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        QVERIFY(start(compositing));
        const QString pages = files.filePath(QStringLiteral("three.pdf"));
        writePages(pages, 3);
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));

        // A file named .pdf that is no PDF: a sticker with nothing drawn in it.
        const QString junk = files.filePath(QStringLiteral("junk.pdf"));
        {
            QFile file(junk);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a PDF\n");
        }
        const QImage beneath = session->grabScreen();
        QVERIFY(offer(fileURI(junk).toUtf8() + "\r\n", QStringLiteral("text/uri-list")));
        const std::optional<QRect> empty = pinClipboard();
        QVERIFY(empty);
        const QRect emptyInner = empty->adjusted(12, 12, -12, -12);
        const QImage shown = session->grabScreen(emptyInner);
        shown.save(QDir::temp().filePath(QStringLiteral("brenza-pdf-empty-%1.png").arg(compositing)));
        if (compositing)
            // Clear: the bare desktop beneath shows through.
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                     beneath.copy(emptyInner).convertToFormat(QImage::Format_RGB32));
        else
            QVERIFY2(colourCount(shown) <= 3, qPrintable(QString::number(colourCount(shown))));
        QCOMPARE(saturatedPixels(shown), 0);

        // Three pages, over the empty sticker.
        QVERIFY(offer(fileURI(pages).toUtf8() + "\r\n", QStringLiteral("text/uri-list")));
        const std::optional<QRect> sticker = pinClipboard();
        QVERIFY(sticker);
        const QRect inner = sticker->adjusted(12, 12, -12, -12);
        // The first page shows, red; the wheel scrolls down to the others.
        QTRY_VERIFY_WITH_TIMEOUT(
            saturatedPixels(session->grabScreen(inner)) > inner.width() * inner.height() / 10, 10000);
        const QImage first = session->grabScreen(inner);
        first.save(QDir::temp().filePath(QStringLiteral("brenza-pdf-first-%1.png").arg(compositing)));
        XTestInput& input = session->input();
        input.moveTo(sticker->center());
        for (int i = 0; i < 12; ++i) {
            input.wheel(-1);
            QTest::qWait(30);
        }
        auto dominant = [](const QImage& image, int channel) {
            qint64 sum = 0;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4) {
                    const QColor c = image.pixelColor(x, y);
                    sum += channel == 0 ? c.red() : channel == 1 ? c.green() : c.blue();
                }
            return sum;
        };
        // Under load the scroll and the pages' drawing come a while after the wheel.
        QImage later;
        auto scrolled = [&] {
            later = session->grabScreen(inner);
            return dominant(later, 0) < dominant(first, 0) &&
                   dominant(later, 1) + dominant(later, 2) > dominant(first, 1) + dominant(first, 2);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(scrolled(), "the wheel did not scroll to the following pages", 5000);
        later.save(QDir::temp().filePath(QStringLiteral("brenza-pdf-scrolled-%1.png").arg(compositing)));
    }

    void linkCardFetchesItsPageAndIconOnce() {
        LocalHttpServer server;
        QVERIFY(server.isListening());
        server.route("/page", LocalHttpServer::page("<html><head><title>Minutes of the garden club</title>"
                                                    "<link rel=icon href=/icon.png>"
                                                    "<script src=/app.js></script></head><body>"
                                                    "<img src=/photo.png></body></html>"));
        server.route("/icon.png", {200, {{"Content-Type", "image/png"}}, redPng()});
        server.route("/away", LocalHttpServer::redirect("file:///etc/hostname"));
        QVERIFY(start(false));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));

        QVERIFY(offer(server.url("/page").toString().toUtf8(), QStringLiteral("UTF8_STRING")));
        const std::optional<QRect> card = pinClipboard();
        QVERIFY(card);
        // The page and its icon, once each; nothing the page names.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestedPaths(), (QList<QByteArray>{"/page", "/icon.png"}), 10000);
        // The red icon shows on the card.
        QTRY_VERIFY_WITH_TIMEOUT(saturatedPixels(session->grabScreen(*card)) >= 16 * 16, 5000);
        session->grabScreen(*card).save(QDir::temp().filePath(QStringLiteral("brenza-link-card.png")));
        QTest::qWait(500);
        QCOMPARE(server.requestedPaths().size(), 2);

        // A redirect to a file: address is not followed (no icon is asked for either).
        QVERIFY(offer(server.url("/away").toString().toUtf8(), QStringLiteral("UTF8_STRING")));
        QVERIFY(pinClipboard());
        QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().contains("/away"), 10000);
        QTest::qWait(1500);
        QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/page", "/icon.png", "/away"}));
    }
};

QTEST_MAIN(TestStickerCardsDesktop)
#include "tst_sticker_cards_desktop.moc"
