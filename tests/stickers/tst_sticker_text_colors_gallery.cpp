// Renders text and colour stickers to PNG files under the build folder
// (sticker-text-colors-gallery/ beside this test), dark and light, for a person to look
// at: plain text, text being edited, zoomed text, code, revealed transparent text; one,
// two, seven and twenty-four colours, and a swatch showing its copied label. Each picture
// is checked to hold more than its backdrop.
#include "StickerViewsTestSupport.h"
#include "shared/ui/PanelTheme.h"
#include "stickers/PinnedColorParser.h"
#include "stickers/PinnedColorView.h"
#include "stickers/PinnedImageSessionController.h"
#include "stickers/PinnedImageZoomHUD.h"
#include "stickers/PinnedStickerContentContext.h"
#include "stickers/PinnedStickerContentViews.h"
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

PinnedColorPayload palette24() {
    QStringList lines;
    for (int i = 0; i < 24; ++i)
        lines << QStringLiteral("hsl(%1, 70%, %2%)").arg(i * 15).arg(35 + (i % 4) * 12);
    return *PinnedColorParser::payloadFrom(lines.join(u'\n'));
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
    const PinnedContentPayload note(PinnedTextPayload{
        "Call Ana at 4 pm about the quarterly notes.\nBring the printed draft and the two charts.", "Call",
        false});
    const PinnedContentPayload code(PinnedTextPayload{
        "for (int i = 0; i < n; ++i)\n    total += values[i];\nreturn total / n;", "for", true});
    using Setup = std::function<void(PinnedImageSessionController&, PinnedStickerContentView&)>;
    const struct {
        const char* name;
        PinnedContentPayload payload;
        QSize size;
        Setup setup;
    } rows[] = {
        {"text", note, QSize(340, 120), {}},
        {"text-editing", note, QSize(340, 120),
         [](PinnedImageSessionController& session, PinnedStickerContentView&) {
             session.beginTextEditing();
         }},
        {"text-zoomed", note, QSize(510, 180),
         [](PinnedImageSessionController& session, PinnedStickerContentView&) {
             session.setScale(1.5, QPointF(0, 0), PinnedStickerScaleAnimation::immediate);
         }},
        {"code", code, QSize(340, 100), {}},
        {"text-revealed", note, QSize(340, 120),
         [](PinnedImageSessionController& session, PinnedStickerContentView&) {
             session.setOpacity(0);
             session.setCommandRevealingTransparentSticker(true);
         }},
        {"colour-one", PinnedContentPayload(colors(1)), QSize(220, 180), {}},
        {"colour-one-translucent",
         PinnedContentPayload(PinnedColorPayload{{PinnedColor(0.1, 0.3, 0.9, 0.4)}}),
         QSize(220, 180),
         {}},
        {"colours-two", PinnedContentPayload(colors(2)), QSize(208, 148), {}},
        {"colours-seven", PinnedContentPayload(colors(7)), QSize(624, 296), {}},
        {"colours-seven-copied", PinnedContentPayload(colors(7)), QSize(624, 296),
         [](PinnedImageSessionController&, PinnedStickerContentView& view) {
             static_cast<PinnedColorView&>(view).copyAt(QPointF(150, 250), QSizeF(624, 296));
         }},
        {"colours-twenty-four", PinnedContentPayload(palette24()), QSize(624, 592), {}},
    };
    for (const auto& row : rows) {
        for (const bool dark : {false, true}) {
            FakeStickerWindow window;
            window.current = QRectF(QPointF(100, 300), QSizeF(row.size));
            PinnedImageSessionController session(QSizeF(row.size), 1, *platform_->scheduler,
                                                 *platform_->screens);
            session.setWindow(&window);
            if (const PinnedTextPayload* text = row.payload.text())
                session.setInitialText(text->text, text->isCode);
            auto view = PinnedStickerContentViews::make(
                row.payload, session, {},
                PinnedStickerContentContext{*platform_->scheduler, *platform_->screens,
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
