// The translate and text-recognition modes against a pipeline the test drives.
#include "EditorTestSupport.h"
#include "annotation/TranslatedBlock.h"
#include "core/translation/TranslationError.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/fake/FakeClipboard.h"
#include "translation/TranslationEnvironment.h"

#include <QTest>

using State = AnnotationEditorController::TranslateState::Case;

namespace {
class Environment final : public TranslationEnvironment {
public:
    bool available = true;
    QList<TranslationProviderConfiguration> providers() override {
        return {TranslationProviderConfiguration::onDevice()};
    }
    std::optional<TranslationProviderConfiguration> providerForNewTranslation() override {
        return available ? std::optional(TranslationProviderConfiguration::onDevice()) : std::nullopt;
    }
    std::shared_ptr<TranslationProviding> engine(const TranslationProviderConfiguration&, bool) override {
        return nullptr;
    }
    QString unavailableReasonKey() override { return QStringLiteral("translate.unavailable.needsOS15"); }
    QString targetLanguage() override { return QStringLiteral("en"); }
    std::optional<QString> secondaryLanguage() override { return std::nullopt; }
    bool historyEnabled() override { return false; }
    void recordHistory(const TranslationHistoryEntry&) override {}
};

// Holds every translate request until the test resolves or fails it.
class ScriptedPipeline final : public EditorTranslationPipeline {
public:
    struct Request {
        CancellationToken cancellation;
        AsyncCallback<Output> done;
    };
    QList<Request> requests;
    Environment translationEnvironment;

    void recognize(const QImage&, const TranslationDiagnostics::RunPointer&,
                   std::function<void(QList<TextBlock>)> done) override {
        TextBlock block;
        block.text = QStringLiteral("Hallo");
        done({block});
    }
    void translate(const QList<TextBlock>&, const QImage&,
                   const std::optional<TranslationProviderConfiguration>&, bool,
                   const CancellationToken& cancellation, const TranslationDiagnostics::RunPointer&,
                   AsyncCallback<Output> done) override {
        requests.append({cancellation, std::move(done)});
    }
    TranslationEnvironment& environment() override { return translationEnvironment; }
    void setSessionTargetOverride(const QString&) override {}
    // Resolves like a real pipeline: a cancelled request ends in the cancellation error.
    void resolve(int index, const Output& output) {
        const auto& r = requests[index];
        if (r.cancellation.isCancelled())
            r.done(AsyncResult<Output>::failure(TranslationError::cancelled()));
        else
            r.done(AsyncResult<Output>::success(output));
    }
    void fail(int index, const TranslationError& error) {
        requests[index].done(AsyncResult<Output>::failure(error));
    }
};

AnnotationElement translated(const QString& source, const QString& target, bool locked = false,
                             double size = 20) {
    TranslatedBlock block;
    block.source = source;
    block.target = target;
    block.fontSizeLocked = locked;
    auto e = editorElement(AnnotationKind::translatedText(block), Geometry::rect(QRectF(0, 0, 50, 20)));
    e.style.fontSize = size;
    return e;
}

EditorTranslationPipeline::Output output(QList<AnnotationElement> elements) {
    EditorTranslationPipeline::Output o;
    o.elements = std::move(elements);
    TextBlock block;
    block.text = QStringLiteral("Hallo Welt");
    o.blocks = {block};
    o.pair = {QStringLiteral("de"), QStringLiteral("en")};
    o.engineName = QStringLiteral("Fake");
    o.overflowCount = 1;
    return o;
}

struct TranslateFixture : EditorFixture {
    TranslateFixture() {
        scripted = std::make_shared<ScriptedPipeline>();
        environment = &scripted->translationEnvironment;
        pipeline = scripted;
    }
    ~TranslateFixture() { controller.reset(); }
    AnnotationEditorController& editor(QList<AnnotationElement> elements = {}) {
        auto& c = make(std::move(elements));
        c.supportsTranslation = true;
        c.supportsOCR = true;
        return c;
    }
    Environment* environment = nullptr;
    std::shared_ptr<ScriptedPipeline> scripted;
};
} // namespace

class TestEditorTranslate : public QObject {
    Q_OBJECT

private slots:
    void modesNeedSupport() {
        TranslateFixture f;
        auto& c = f.make();
        c.toggleTranslate();
        c.toggleOCRMode();
        QVERIFY(!c.translateMode());
        QVERIFY(!c.ocrMode());
        QVERIFY(f.scripted->requests.isEmpty());
    }

    void firstToggleTranslatesAndTicks() {
        TranslateFixture f;
        auto rect = editorRect();
        auto& c = f.editor({rect});
        c.setTool(AnnotationTool::rectangle);
        c.toggleOCRMode();
        QVERIFY(c.ocrMode());
        c.setSelectedID(rect.id);
        c.toggleTranslate();
        QVERIFY(c.translateMode());
        QVERIFY(!c.ocrMode());
        QCOMPARE(c.tool(), AnnotationTool::select);
        QVERIFY(!c.selectedID());
        QCOMPARE(c.translation().translateState().state, State::running);
        QCOMPARE(f.scripted->requests.size(), 1);
        f.clock->advance(3.05);
        QCOMPARE(c.translateElapsedSeconds(), 3);

        f.scripted->resolve(0, output({translated("Hallo", "Hello"), rect}));
        QCOMPARE(c.translation().translateState().state, State::ready);
        QCOMPARE(c.translation().translateState().count, 2);
        QCOMPARE(c.translation().translateState().overflow, 1);
        QCOMPARE(c.translation().translateState().engine, QStringLiteral("Fake"));
        QCOMPARE(c.translation().translatedElementIDs().size(), 1);
        QCOMPARE(c.document().elements.size(), 2); // the rectangle of the output is not inserted
        QCOMPARE(c.translation().lastTranslationPair(),
                 std::optional(TranslationLanguagePair{QStringLiteral("de"), QStringLiteral("en")}));
        f.clock->advance(2);
        QCOMPARE(c.translateElapsedSeconds(), 3);

        // Hiding and showing record nothing; undo takes the translation back.
        c.toggleTranslate();
        QVERIFY(c.translation().translationsHidden());
        QVERIFY(!c.translateMode());
        c.toggleTranslate();
        QVERIFY(c.translationsShown());
        QVERIFY(c.translateMode());
        QCOMPARE(f.scripted->requests.size(), 1);
        c.performUndo();
        QVERIFY(!c.translation().hasTranslations());
        QVERIFY(!c.canUndo());
    }

    void supersededRunTouchesNothing() {
        TranslateFixture f;
        auto& c = f.editor();
        c.translation().translateNow();
        f.clock->advance(1.05);
        c.translation().translateNow();
        QCOMPARE(c.translateElapsedSeconds(), 0);
        f.clock->advance(1.0);
        f.scripted->resolve(0, output({translated("a", "first")}));
        QCOMPARE(c.translation().translateState().state, State::running);
        QVERIFY(!c.translation().hasTranslations());
        f.clock->advance(1.0);
        QCOMPARE(c.translateElapsedSeconds(), 2); // the newer run's counter keeps going
        f.scripted->resolve(1, output({translated("b", "second")}));
        QCOMPARE(c.translation().translateState().state, State::ready);
        QCOMPARE(c.document().elements.size(), 1);
        QCOMPARE(c.document().elements[0].kind.blockPayload()->target, QStringLiteral("second"));
    }

    void failures_data() {
        QTest::addColumn<State>("state");
        QTest::newRow("pack missing") << State::needsLanguagePack;
        QTest::newRow("target undecided") << State::needsTarget;
        QTest::newRow("network") << State::failed;
    }
    void failures() {
        QFETCH(State, state);
        const auto error = state == State::needsLanguagePack
                               ? TranslationError::languagePackMissing(std::nullopt, QStringLiteral("en"))
                           : state == State::needsTarget
                               ? TranslationError::targetUndecided(QStringLiteral("en"))
                               : TranslationError::network(QStringLiteral("offline"));
        TranslateFixture f;
        auto& c = f.editor({translated("x", "kept")});
        c.translation().translateNow();
        f.scripted->fail(0, error);
        QCOMPARE(c.translation().translateState().state, state);
        if (state == State::needsLanguagePack) {
            QCOMPARE(c.translation().translateState().source, std::nullopt);
            QCOMPARE(c.translation().translateState().target, QStringLiteral("en"));
            // Without an installer the download fails.
            c.translation().downloadLanguagePackAndRetry();
            QCOMPARE(c.translation().translateState().state, State::failed);
        } else if (state == State::needsTarget) {
            // The text's language, for the row to ask which other one to translate into.
            QCOMPARE(c.translation().translateState().source, std::optional<QString>(QStringLiteral("en")));
            QVERIFY(c.translation().translateState().message.isEmpty());
        } else {
            QVERIFY(!c.translation().translateState().message.isEmpty());
        }
        QCOMPARE(c.translation().translatedElementIDs().size(), 1);
        f.clock->advance(2);
        QCOMPARE(c.translateElapsedSeconds(), 0);
    }

    void unavailableStartsNothing() {
        TranslateFixture f;
        f.environment->available = false;
        auto& c = f.editor();
        c.translation().translateNow();
        QCOMPARE(c.translation().translateState().state, State::failed);
        QVERIFY(f.scripted->requests.isEmpty());
    }

    void closingTheEditorDropsTheRun() {
        TranslateFixture f;
        auto& c = f.editor();
        c.translation().translateNow();
        QCOMPARE(f.clock->pendingCount(), 1); // the elapsed-time ticker
        f.controller.reset();
        // Closing cancels the run and stops its ticker; the late result reaches nothing
        // (the sanitizers catch a use of the closed editor).
        QVERIFY(f.scripted->requests[0].cancellation.isCancelled());
        QCOMPARE(f.clock->pendingCount(), 0);
        f.clock->advance(2);
        f.scripted->resolve(0, output({translated("a", "late")}));
        QCOMPARE(f.clock->pendingCount(), 0);
    }

    void lockedSizesSurviveRetranslation() {
        TranslateFixture f;
        auto& c = f.editor({translated("Hallo", "Hello", true, 33), translated("Welt", "World", false, 20)});
        c.translation().translateNow();
        f.scripted->resolve(
            0, output({translated("Hallo", "Hi", false, 18), translated("Welt", "Earth", false, 18)}));
        const auto& e = c.document().elements;
        QCOMPARE(e.size(), 2);
        QCOMPARE(e[0].style.fontSize, 33.0);
        QVERIFY(e[0].kind.blockPayload()->fontSizeLocked);
        QCOMPARE(e[1].style.fontSize, 18.0);
        QVERIFY(!e[1].kind.blockPayload()->fontSizeLocked);
    }

    void copyTranslationsIncludesHidden() {
        TranslateFixture f;
        FakeClipboard clipboard;
        auto& empty = f.editor({translated("a", "  ")});
        const auto before = clipboard.changeCount();
        QVERIFY(!empty.translation().copyTranslations(clipboard));
        QCOMPARE(clipboard.changeCount(), before);
        auto& c = f.editor({translated("a", " one "), translated("b", "two")});
        c.translation().setTranslationsHidden(true);
        QVERIFY(c.translation().copyTranslations(clipboard));
        QCOMPARE(clipboard.items().size(), 1);
    }
};

QTEST_MAIN(TestEditorTranslate)
#include "tst_editor_translate.moc"
