// The editor's services made from a capture context: the context's scheduler, and its
// translation services where it offers them, stand-ins that answer "unavailable" where not.
#include "editor/CaptureContextTestSupport.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "support/FakePlatform.h"

#include <QTest>

class TestEditorServices : public QObject {
    Q_OBJECT
private slots:
    void offeredServicesOrStandIns_data();
    void offeredServicesOrStandIns();
};

void TestEditorServices::offeredServicesOrStandIns_data() {
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("offersLanguage");
    QTest::addColumn<bool>("offersPipeline");
    QTest::newRow("no translation") << false << false << false;
    QTest::newRow("nothing offered") << true << false << false;
    QTest::newRow("language only") << true << true << false;
    QTest::newRow("pipeline only") << true << false << true;
    QTest::newRow("both") << true << true << true;
}

void TestEditorServices::offeredServicesOrStandIns() {
    QFETCH(bool, asks);
    QFETCH(bool, offersLanguage);
    QFETCH(bool, offersPipeline);
    FakePlatform platform;
    const auto services = platform.build();
    TestCaptureContext capture(*services);
    const auto language = EditorLanguageServices::unavailable();
    const auto pipeline = EditorTranslationPipeline::unavailable();
    if (asks)
        capture.context.translation = [&] {
            return CaptureTranslationServices{offersLanguage ? language : nullptr,
                                              offersPipeline ? pipeline : nullptr, nullptr};
        };

    const EditorServices made = EditorServices::forCapture(capture.context);
    QCOMPARE(&made.scheduler, &capture.context.scheduler);
    QVERIFY(made.styleStorage);
    QVERIFY(made.language);
    QVERIFY(made.translation);
    QCOMPARE(made.language == language, offersLanguage);
    QCOMPARE(made.translation == pipeline, offersPipeline);
}

QTEST_MAIN(TestEditorServices)
#include "tst_editor_services.moc"
