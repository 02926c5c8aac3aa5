// Renders the annotation toolbar in its states, and the editor view, to PNG files under
// the build folder (toolbar-gallery/ beside this test), dark and light, for a person to
// look at. Each picture is also checked to hold more than the background.
#include "ToolbarTestSupport.h"
#include "core/translation/TranslationError.h"
#include "editor/window/AnnotationEditorView.h"
#include "shared/ui/BarButton.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

QPalette themePalette(bool dark) {
    QPalette p;
    const QColor window = dark ? QColor(0x30, 0x32, 0x3B) : QColor(Qt::white);
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF4) : QColor(0x1C, 0x1D, 0x22);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, dark ? QColor(0x1B, 0x1C, 0x22) : QColor(Qt::white));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, dark ? QColor(0x3A, 0x3C, 0x45) : QColor(0xEC, 0xEC, 0xEE));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, dark ? QColor(0x3B, 0x8E, 0xF0) : QColor(0x25, 0x74, 0xE0));
    p.setColor(QPalette::Disabled, QPalette::WindowText,
               dark ? QColor(0x70, 0x72, 0x7A) : QColor(0xA0, 0xA2, 0xA8));
    return p;
}

// Distinct colours in the picture: a blank plate has one.
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

AnnotationElement leaderText() {
    auto text =
        editorElement(AnnotationKind::text(QStringLiteral("Note")), Geometry::point(QPointF(300, 200)));
    text.style.leaderTip = QPointF(100, 100);
    return text;
}

using Setup = std::function<void(ToolbarFixture&)>;

struct State {
    QString name;
    QList<AnnotationElement> elements;
    Setup setup;
    bool allModes = false;
};

void translateThen(ToolbarFixture& f, std::function<void(HeldPipeline&)> answer) {
    f.controller->toggleTranslate();
    if (answer)
        answer(*f.held);
}

QList<State> states() {
    auto tool = [](AnnotationTool t) { return [t](ToolbarFixture& f) { f.controller->setTool(t); }; };
    QList<State> list = {
        {QStringLiteral("main-row"), {}, tool(AnnotationTool::select), true},
        {QStringLiteral("style-arrow"), {}, tool(AnnotationTool::arrow)},
        {QStringLiteral("style-rectangle"), {}, tool(AnnotationTool::rectangle)},
        {QStringLiteral("style-ellipse"), {}, tool(AnnotationTool::ellipse)},
        {QStringLiteral("style-freehand"), {}, tool(AnnotationTool::freehand)},
        {QStringLiteral("style-text"), {}, tool(AnnotationTool::text)},
        {QStringLiteral("style-step"), {}, tool(AnnotationTool::stepBadge)},
        {QStringLiteral("style-mosaic"), {}, tool(AnnotationTool::mosaic)},
        {QStringLiteral("style-blur"), {}, tool(AnnotationTool::blur)},
        {QStringLiteral("style-magnifier"), {}, tool(AnnotationTool::magnifier)},
        {QStringLiteral("style-spotlight"), {}, tool(AnnotationTool::spotlight)},
        {QStringLiteral("style-text-leader"),
         {leaderText()},
         [](ToolbarFixture& f) {
             f.controller->setTool(AnnotationTool::text);
             f.controller->setSelectedID(f.controller->document().elements[0].id);
             f.controller->styleAdjuster().setElementOpacity(0.6);
         }},
        {QStringLiteral("watermark"), {}, tool(AnnotationTool::watermark)},
        {QStringLiteral("swatches-recents-ring"),
         {},
         [](ToolbarFixture& f) {
             f.controller->setTool(AnnotationTool::arrow);
             for (const RGBAColor& c : {RGBAColor{0.55, 0.2, 0.85, 1}, RGBAColor{0.1, 0.6, 0.6, 1}}) {
                 RecentAnnotationColors::shared().noteUse(c);
                 f.clock->advance(RecentAnnotationColors::commitDelaySeconds + 0.01);
             }
             f.controller->styleAdjuster().setStrokeColor({0.1, 0.6, 0.6, 1});
         }},
        {QStringLiteral("ocr-running"), {}, [](ToolbarFixture& f) { f.controller->toggleOCRMode(); }},
        {QStringLiteral("ocr-ready"),
         {},
         [](ToolbarFixture& f) {
             f.controller->toggleOCRMode();
             f.controller->translation().setOCRState(
                 {AnnotationEditorController::OCRState::Case::ready, true});
         }},
        {QStringLiteral("ocr-none"),
         {},
         [](ToolbarFixture& f) {
             f.controller->toggleOCRMode();
             f.controller->translation().setOCRState(
                 {AnnotationEditorController::OCRState::Case::ready, false});
         }},
        {QStringLiteral("ocr-copied"),
         {},
         [](ToolbarFixture& f) {
             f.controller->toggleOCRMode();
             f.controller->onCopyAllRecognizedText = [] { return true; };
             QTest::mouseClick(f.toolbar->ocrCopyButton(), Qt::LeftButton);
         }},
        {QStringLiteral("translate-running"), {}, [](ToolbarFixture& f) { translateThen(f, {}); }},
        {QStringLiteral("translate-ready"),
         {},
         [](ToolbarFixture& f) {
             translateThen(f, [](HeldPipeline& p) {
                 EditorTranslationPipeline::Output output;
                 output.elements = {translatedElement()};
                 p.pending[0](AsyncResult<EditorTranslationPipeline::Output>::success(output));
             });
         }},
        {QStringLiteral("translate-failed"),
         {},
         [](ToolbarFixture& f) {
             translateThen(f, [](HeldPipeline& p) {
                 p.pending[0](AsyncResult<EditorTranslationPipeline::Output>::failure(
                     TranslationError::network(QStringLiteral("The server could not be reached."))));
             });
         }},
        {QStringLiteral("translate-pack"),
         {},
         [](ToolbarFixture& f) {
             translateThen(f, [](HeldPipeline& p) {
                 p.pending[0](AsyncResult<EditorTranslationPipeline::Output>::failure(
                     TranslationError::languagePackMissing(QStringLiteral("de"), QStringLiteral("en"))));
             });
         }},
    };
    return list;
}

QImage screenshotLike() {
    QImage base(1200, 760, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&base);
    QLinearGradient gradient(0, 0, 1200, 760);
    gradient.setColorAt(0, QColor(70, 110, 160));
    gradient.setColorAt(1, QColor(220, 200, 170));
    painter.fillRect(base.rect(), gradient);
    painter.fillRect(QRect(80, 80, 600, 360), QColor(245, 245, 245));
    return base;
}

} // namespace

class TestToolbarGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void toolbarStates_data();
    void toolbarStates();
    void editorView_data();
    void editorView();

private:
    QDir folder_;
};

void TestToolbarGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("toolbar-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("toolbar-gallery")));
}

void TestToolbarGallery::toolbarStates_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("index");
    const auto list = states();
    for (bool dark : {true, false})
        for (int i = 0; i < list.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(dark ? "dark" : "light", list[i].name)))
                << dark << i;
}

void TestToolbarGallery::toolbarStates() {
    QFETCH(bool, dark);
    QFETCH(int, index);
    const State state = states()[index];
    QApplication::setPalette(themePalette(dark));
    ToolbarFixture f;
    f.recording = [] {};
    f.scrolling = [] {};
    auto& toolbar = f.makeToolbar(state.elements, true, [](AnnotationEditorController& c) {
        c.supportsOCR = true;
        c.supportsTranslation = true;
    });
    toolbar.setAutoFillBackground(true);
    state.setup(f);
    f.clock->advance(AnnotationToolbar::fadeSeconds + 0.1);
    toolbar.adjustSize();
    const QImage picture = toolbar.grab().toImage();
    const QString path =
        folder_.filePath(QStringLiteral("%1-%2.png").arg(dark ? "dark" : "light", state.name));
    QVERIFY(picture.save(path));
    QVERIFY2(colourCount(picture) > 8, qPrintable(path));
    if (state.name != QStringLiteral("main-row") &&
        !state.name.startsWith(QStringLiteral("style-text-leader")))
        QVERIFY(toolbar.secondLine() != AnnotationToolbar::SecondLine::none);
}

void TestToolbarGallery::editorView_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void TestToolbarGallery::editorView() {
    QFETCH(bool, dark);
    QApplication::setPalette(themePalette(dark));
    ToolbarFixture f;
    f.controller = std::make_unique<AnnotationEditorController>(
        AnnotationDocument(
            screenshotLike(), 1.0, std::nullopt,
            {editorElement(AnnotationKind::arrow(), Geometry::segment({700, 500}, {500, 300}))}),
        f.services());
    f.controller->setTool(AnnotationTool::arrow);
    AnnotationEditorView view(*f.controller, Platform::services(), nullptr, [](AnnotationResult) {},
                              {&f.translation, &f.clipboard, nullptr});
    view.setAutoFillBackground(true);
    view.resize(1100, 760);
    view.show();
    f.clock->advance(0.3);
    const QImage picture = view.grab().toImage();
    const QString path = folder_.filePath(QStringLiteral("%1-editor-view.png").arg(dark ? "dark" : "light"));
    QVERIFY(picture.save(path));
    QVERIFY(colourCount(picture) > 8);
}

QTEST_MAIN(TestToolbarGallery)
#include "tst_toolbar_gallery.moc"
