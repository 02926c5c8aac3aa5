// Renders text and colour stickers to PNG files under the build folder
// (sticker-text-colors-gallery/ beside this test), dark and light, for a person to look
// at: plain text, text being edited, zoomed text, code, revealed transparent text; one,
// two, seven and twenty-four colours, and a swatch showing its copied label. Each picture
// is checked to hold more than its backdrop.
#include "StickerViewsTestSupport.h"
#include "shared/ui/PanelTheme.h"
#include "stickers/content/StickerColorView.h"
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/model/StickerColorParser.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QStyleFactory>
#include <QTest>
#include <functional>

using namespace StickerViews;

namespace {

QPalette palette(bool dark) {
    QPalette p;
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF4) : QColor(0x1C, 0x1D, 0x22);
    p.setColor(QPalette::Window, dark ? QColor(0x2A, 0x2C, 0x34) : QColor(0xF6, 0xF6, 0xF7));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    return p;
}

StickerColorPayload palette24() {
    QStringList lines;
    for (int i = 0; i < 24; ++i)
        lines << QStringLiteral("hsl(%1, 70%, %2%)").arg(i * 15).arg(35 + (i % 4) * 12);
    return *StickerColorParser::payloadFrom(lines.join(u'\n'));
}

} // namespace

class TestStickerTextColorsGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void stickers();

private:
    QDir folder_;
    std::optional<FakePlatform> platform_;
};

void TestStickerTextColorsGallery::initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("sticker-text-colors-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("sticker-text-colors-gallery")));
}

void TestStickerTextColorsGallery::stickers() {
    const StickerPayload note(StickerTextPayload{
        "Call Ana at 4 pm about the quarterly notes.\nBring the printed draft and the two charts.", "Call",
        false});
    const StickerPayload code(StickerTextPayload{
        "for (int i = 0; i < n; ++i)\n    total += values[i];\nreturn total / n;", "for", true});
    using Setup = std::function<void(StickerSessionController&, StickerContentView&)>;
    const struct {
        const char* name;
        StickerPayload payload;
        QSize size;
        Setup setup;
    } rows[] = {
        {"text", note, QSize(340, 120), {}},
        {"text-editing", note, QSize(340, 120),
         [](StickerSessionController& session, StickerContentView&) { session.beginTextEditing(); }},
        {"text-zoomed", note, QSize(510, 180),
         [](StickerSessionController& session, StickerContentView&) {
             session.setScale(1.5, QPointF(0, 0), StickerScaleAnimation::immediate);
         }},
        {"code", code, QSize(340, 100), {}},
        {"text-revealed", note, QSize(340, 120),
         [](StickerSessionController& session, StickerContentView&) {
             session.setOpacity(0);
             session.setCommandRevealingTransparentSticker(true);
         }},
        {"colour-one", StickerPayload(colors(1)), QSize(220, 180), {}},
        {"colour-one-translucent",
         StickerPayload(StickerColorPayload{{StickerColor(0.1, 0.3, 0.9, 0.4)}}),
         QSize(220, 180),
         {}},
        {"colours-two", StickerPayload(colors(2)), QSize(208, 148), {}},
        {"colours-seven", StickerPayload(colors(7)), QSize(624, 296), {}},
        {"colours-seven-copied", StickerPayload(colors(7)), QSize(624, 296),
         [](StickerSessionController&, StickerContentView& view) {
             static_cast<StickerColorView&>(view).copyAt(QPointF(150, 250), QSizeF(624, 296));
         }},
        {"colours-twenty-four", StickerPayload(palette24()), QSize(624, 592), {}},
    };
    for (const auto& row : rows) {
        for (const bool dark : {false, true}) {
            FakeStickerWindow window;
            window.current = QRectF(QPointF(100, 300), QSizeF(row.size));
            StickerSessionController session(QSizeF(row.size), 1, *platform_->scheduler, *platform_->screens);
            session.setWindow(&window);
            if (const StickerTextPayload* text = row.payload.text())
                session.setInitialText(text->text, text->isCode);
            auto view = StickerContentViews::make(
                row.payload, session, {},
                StickerContentContext{*platform_->scheduler, *platform_->screens,
                                      *platform_->applicationIcons, *platform_->clipboard});
            view->setPalette(palette(dark));
            PanelTheme::write(view.get(), PanelTheme{dark, AccentColor::blue});
            view->resize(row.size);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            if (row.setup)
                row.setup(session, *view);
            view->resize(row.size);
            QCoreApplication::processEvents();
            QImage image = backdrop(row.size + QSize(40, 40), dark);
            QPainter painter(&image);
            view->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
            painter.end();
            const QString name = QStringLiteral("%1-%2").arg(row.name, dark ? "dark" : "light");
            QVERIFY2(colourCount(image) >= 12, qPrintable(name));
            QVERIFY(image.save(folder_.filePath(name + QStringLiteral(".png"))));
        }
    }
}

QTEST_MAIN(TestStickerTextColorsGallery)
#include "tst_sticker_text_colors_gallery.moc"
