// Renders the sticker views to PNG files under the build folder (sticker-gallery/ beside
// this test), dark and light, for a person to look at: the context menu of a picture, the
// zoom read-out at three widths, the browse hint and browsing border of a link sticker,
// the revealed outline of a transparent sticker, and the content view of each kind. Each
// picture is also checked to hold more than its backdrop.
#include "StickerViewsTestSupport.h"
#include "shared/ui/ClickCounter.h"
#include "shared/ui/PanelTheme.h"
#include "stickers/chrome/StickerZoomReadoutWindow.h"
#include "stickers/content/StickerBrowseContainer.h"
#include "stickers/content/StickerContentActions.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerTextView.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"
#include "support/FakeSaveFileDialog.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QStyleFactory>
#include <QTest>

using namespace StickerViews;

namespace {

QPalette palette(bool dark) {
    QPalette p;
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF4) : QColor(0x1C, 0x1D, 0x22);
    p.setColor(QPalette::Window, dark ? QColor(0x2A, 0x2C, 0x34) : QColor(0xF6, 0xF6, 0xF7));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, dark ? QColor(0x1B, 0x1C, 0x22) : QColor(Qt::white));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, dark ? QColor(0x31, 0x33, 0x3C) : QColor(0xEC, 0xEC, 0xEE));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, dark ? QColor(0x3B, 0x8E, 0xF0) : QColor(0x25, 0x74, 0xE0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, dark ? QColor(0x9D, 0x9F, 0xA3) : QColor(0x6C, 0x6E, 0x75));
    return p;
}

} // namespace

class TestStickerViewsGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void contextMenu();
    void zoomReadOut();
    void browseHintAndBorder();
    void contentViews();

private:
    void save(const QImage& image, const QString& name, int minimumColours = 12);
    StickerContentContext context() {
        return {*platform_->scheduler, *platform_->screens, *platform_->applicationIcons,
                *platform_->clipboard};
    }

    QDir folder_;
    std::optional<FakePlatform> platform_;
};

void TestStickerViewsGallery::initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("sticker-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("sticker-gallery")));
}

void TestStickerViewsGallery::save(const QImage& image, const QString& name, int minimumColours) {
    QVERIFY2(colourCount(image) >= minimumColours, qPrintable(name));
    QVERIFY(image.save(folder_.filePath(name + QStringLiteral(".png"))));
}

void TestStickerViewsGallery::contextMenu() {
    FakeClipboard clipboard;
    ScriptedTextRecognizer recognizer;
    SwitchableTranslationAvailability translation;
    FakeSaveFileDialog dialog;
    StickerSessionController session(QSizeF(240, 160), 1, *platform_->scheduler, *platform_->screens);
    StickerContentActions actions(
        StickerPayload(stillPicture()), session,
        StickerContentActions::Services{clipboard, recognizer,
                                        [&translation] { return translation.isAvailable(); },
                                        *platform_->imageAnalyzerEngine, dialog});
    actions.contextMenuExtras = [] {
        return QList<QAction*>{new QAction(QStringLiteral("Show on All Desktops"))};
    };
    for (const bool dark : {false, true}) {
        const std::unique_ptr<QMenu> menu = actions.makeContextMenu();
        menu->setPalette(palette(dark));
        menu->ensurePolished();
        menu->adjustSize();
        // The pointer rests on Copy.
        for (QAction* entry : menu->actions())
            if (entry->text() == QStringLiteral("Copy"))
                menu->setActiveAction(entry);
        const QImage shot = menu->grab().toImage();
        QVERIFY(shot.width() > 180 && shot.height() > 300);
        save(shot, QStringLiteral("menu-picture-%1").arg(dark ? "dark" : "light"), 6);
    }
}

void TestStickerViewsGallery::zoomReadOut() {
    for (const bool dark : {false, true}) {
        QWidget stage;
        stage.resize(360, 120);
        StickerZoomReadoutWindow small(*platform_->scheduler, *platform_->screens, &stage);
        StickerZoomReadoutWindow middle(*platform_->scheduler, *platform_->screens, &stage);
        StickerZoomReadoutWindow large(*platform_->scheduler, *platform_->screens, &stage);
        // Anchors in screen points over a stage at the screen's top-left corner (y up from 900).
        small.show(5, QPointF(60, 820));
        middle.show(125, QPointF(180, 820));
        large.show(500, QPointF(300, 820));
        QImage image = backdrop(stage.size(), dark);
        QPainter painter(&image);
        for (const StickerZoomReadoutWindow* hud : {&small, &middle, &large})
            hud->widget()->render(&painter, hud->widget()->pos(), QRegion(), QWidget::DrawChildren);
        painter.end();
        save(image, QStringLiteral("zoom-hud-%1").arg(dark ? "dark" : "light"));
    }
}

void TestStickerViewsGallery::browseHintAndBorder() {
    for (const bool dark : {false, true}) {
        FakeStickerWindow window;
        window.current = QRectF(100, 300, 420, 260);
        StickerSessionController session(window.current.size(), 1, *platform_->scheduler,
                                         *platform_->screens);
        session.setWindow(&window);
        auto view = StickerContentViews::make(
            StickerPayload(StickerLinkPayload{QUrl("https://example.org/notes/2026"), "example.org"}),
            session, {}, context());
        view->setPalette(palette(dark));
        PanelTheme::write(view.get(), PanelTheme{dark, AccentColor::blue});
        view->setGeometry(100, 100, 420, 260);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // A single click: the hint after the double-click interval, faded in.
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, QPoint(210, 130));
        platform_->scheduler->advance(ClickCounter::intervalSeconds() + 0.3);
        const auto shot = [&](const QString& name) {
            QImage image = backdrop(QSize(460, 300), dark);
            QPainter painter(&image);
            view->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
            painter.end();
            save(image, name);
        };
        shot(QStringLiteral("link-hint-%1").arg(dark ? "dark" : "light"));
        session.setBrowsingContent(true);
        shot(QStringLiteral("link-browsing-%1").arg(dark ? "dark" : "light"));
    }
}

void TestStickerViewsGallery::contentViews() {
    const QString pdfPath = QDir(QDir::tempPath()).filePath(QStringLiteral("sticker-gallery-minutes.pdf"));
    {
        QPdfWriter pdf(pdfPath);
        pdf.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&pdf);
        QFont font = TestFonts::named(TestFonts::sans(), painter.font());
        font.setPointSize(24);
        painter.setFont(font);
        painter.drawText(QRect(200, 200, 3000, 600), QStringLiteral("Minutes of the meeting"));
        painter.setBrush(QColor(60, 120, 210));
        painter.drawRect(QRect(200, 1000, 2000, 800));
    }
    const QString notesPath = QDir(QDir::tempPath()).filePath(QStringLiteral("sticker-gallery-notes.txt"));
    {
        QFile notes(notesPath);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Shopping\n- bread\n- coffee\n- oranges\n");
    }
    const struct {
        const char* name;
        StickerPayload payload;
        QSize size;
        double opacity;
        bool revealed;
    } rows[] = {
        {"picture", StickerPayload(stillPicture(QSize(360, 240))), QSize(360, 240), 1, false},
        {"text",
         StickerPayload(StickerTextPayload{"Call Ana at 4 pm about the quarterly notes.\nBring the "
                                           "printed draft.",
                                           "Call Ana", false}),
         QSize(340, 120), 1, false},
        {"code",
         StickerPayload(
             StickerTextPayload{"for (int i = 0; i < n; ++i)\n    total += values[i];", "for", true}),
         QSize(340, 90), 1, false},
        {"file", StickerPayload(StickerFilePayload{pdfPath}), QSize(260, 250), 1, false},
        {"audio", StickerPayload(StickerAudioPayload{"/music/Morning walk.m4a"}), QSize(340, 132), 1, false},
        {"colour-one", StickerPayload(colors(1)), QSize(220, 180), 1, false},
        {"colours-seven", StickerPayload(colors(7)), QSize(624, 296), 1, false},
        {"pdf", StickerPayload(StickerPDFPayload{pdfPath}), QSize(320, 420), 1, false},
        {"document", StickerPayload(StickerDocumentPayload{notesPath}), QSize(300, 200), 1, false},
        {"revealed-transparent", StickerPayload(stillPicture(QSize(300, 200))), QSize(300, 200), 0, true},
    };
    for (const auto& row : rows) {
        for (const bool dark : {false, true}) {
            FakeStickerWindow window;
            window.current = QRectF(QPointF(100, 300), QSizeF(row.size));
            StickerSessionController session(QSizeF(row.size), 1, *platform_->scheduler, *platform_->screens);
            session.setWindow(&window);
            if (const StickerTextPayload* text = row.payload.text())
                session.setInitialText(text->text, text->isCode);
            auto view = StickerContentViews::make(row.payload, session, {}, context());
            view->setPalette(palette(dark));
            PanelTheme::write(view.get(), PanelTheme{dark, AccentColor::blue});
            view->resize(row.size);
            session.setOpacity(row.opacity);
            session.setCommandRevealingTransparentSticker(row.revealed);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            platform_->scheduler->advance(0.1);
            QImage image = backdrop(row.size + QSize(40, 40), dark);
            QPainter painter(&image);
            view->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
            painter.end();
            save(image, QStringLiteral("view-%1-%2").arg(row.name, dark ? "dark" : "light"));
        }
    }
    QFile::remove(pdfPath);
    QFile::remove(notesPath);
}

QTEST_MAIN(TestStickerViewsGallery)
#include "tst_sticker_views_gallery.moc"
