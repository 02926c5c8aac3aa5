// The dialog that sets up one cloud engine: when it can be saved, which fields each
// kind shows, what a change of kind keeps, its placeholders, and how it hands the
// draft back without saving anything itself.
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "support/FakePlatform.h"
#include "translationcard/TranslationProviderEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Configuration = TranslationProviderConfiguration;
using Kind = Configuration::Kind;
using Draft = TranslationProviderDraft;
Q_DECLARE_METATYPE(TranslationProviderDraft)

namespace {

Draft draftOf(Kind kind, const QString& endpoint, const QString& model, const QString& key, bool stored) {
    return {
        Configuration::make(QStringLiteral("engine"), QStringLiteral("Engine"), kind, endpoint, model, false),
        key, stored, true};
}

void type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

void choose(SettingsPopUp* picker, Kind kind) {
    const int index = picker->findData(toRawValue(kind));
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

} // namespace

class TestTranslationProviderEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform.install(); }

    void savable_data();
    void savable();
    void typingMakesItSavable();
    void fieldsFollowTheKind();
    void placeholders();
    void returnSavesOnlyWhenSavable();
    void cancelAndClosingTellTheOwner();
    void theKeyIsNeverShown();
    void aSaveErrorIsShownUntilCleared();

private:
    FakePlatform platform;
};

void TestTranslationProviderEditor::savable_data() {
    QTest::addColumn<Draft>("draft");
    QTest::addColumn<bool>("savable");
    const QString url = QStringLiteral("https://api.example.com/v1");
    QTest::newRow("chat, empty endpoint") << draftOf(Kind::openAICompatible, {}, "m", "sk-1", false) << false;
    QTest::newRow("chat, empty model") << draftOf(Kind::openAICompatible, url, {}, "sk-1", false) << false;
    QTest::newRow("chat, spaces for a model") << draftOf(Kind::anthropic, url, "   ", "sk-1", false) << false;
    QTest::newRow("chat, complete with a key")
        << draftOf(Kind::openAICompatible, url, "m", "sk-1", false) << true;
    QTest::newRow("chat, complete, a blank key and none stored")
        << draftOf(Kind::openAICompatible, url, "m", " \n", false) << false;
    QTest::newRow("chat, complete, key stored and left empty")
        << draftOf(Kind::openAICompatible, url, "m", {}, true) << true;
    QTest::newRow("DeepL with only a key") << draftOf(Kind::deepL, {}, {}, "k", false) << true;
    QTest::newRow("DeepL without any key") << draftOf(Kind::deepL, {}, {}, {}, false) << false;
}

void TestTranslationProviderEditor::savable() {
    QFETCH(Draft, draft);
    QFETCH(bool, savable);
    TranslationProviderEditor editor(draft);
    QCOMPARE(editor.saveButton()->isEnabled(), savable);
}

void TestTranslationProviderEditor::typingMakesItSavable() {
    TranslationProviderEditor editor(draftOf(Kind::openAICompatible, {}, {}, {}, false));
    editor.show();
    QVERIFY(!editor.saveButton()->isEnabled());
    type(editor.endpointField(), QStringLiteral("https://api.example.com/v1"));
    type(editor.modelField(), QStringLiteral("gpt-4o-mini"));
    QVERIFY(!editor.saveButton()->isEnabled());
    type(editor.keyField(), QStringLiteral("sk-typed "));
    QVERIFY(editor.saveButton()->isEnabled());
    type(editor.nameField(), QStringLiteral("Work"));
    QList<Draft> saved;
    editor.onSave = [&saved](const Draft& draft) { saved.append(draft); };
    editor.saveButton()->click();
    QCOMPARE(saved.size(), 1);
    // Handed back as typed: trimming and storing the key are the owner's.
    QCOMPARE(saved[0].apiKey, QStringLiteral("sk-typed "));
    QCOMPARE(saved[0].configuration.name, QStringLiteral("Work"));
    QCOMPARE(saved[0].configuration.model, QStringLiteral("gpt-4o-mini"));
    QCOMPARE(saved[0].configuration.id, QStringLiteral("engine"));
    QVERIFY(saved[0].isNew);
    // Saving does not close the dialog: its owner does.
    QVERIFY(editor.isVisible());
}

void TestTranslationProviderEditor::fieldsFollowTheKind() {
    const QString url = QStringLiteral("https://api.example.com/v1");
    TranslationProviderEditor editor(draftOf(Kind::openAICompatible, url, QStringLiteral("m"), {}, false));
    editor.show();
    // The on-device engine is never offered.
    QCOMPARE(editor.kindPicker()->count(), 3);
    QCOMPARE(editor.kindPicker()->findData(toRawValue(Kind::onDevice)), -1);
    QVERIFY(editor.endpointField()->isVisible());
    QVERIFY(!editor.freePlanSwitch()->isVisible());
    QCOMPARE(editor.hintLabel()->text(), L(QStringLiteral("translate.cloud.apiKey.desc")));

    choose(editor.kindPicker(), Kind::deepL);
    QVERIFY(!editor.endpointField()->isVisible());
    QVERIFY(!editor.modelField()->isVisible());
    QVERIFY(editor.freePlanSwitch()->isVisible());
    type(editor.keyField(), QStringLiteral("k"));
    QVERIFY(editor.saveButton()->isEnabled());

    choose(editor.kindPicker(), Kind::anthropic);
    QVERIFY(editor.endpointField()->isVisible());
    QCOMPARE(editor.hintLabel()->text(), L(QStringLiteral("translate.provider.hint.anthropic")));
    // Back to a chat kind: the address, model and key typed before are all there.
    choose(editor.kindPicker(), Kind::openAICompatible);
    QCOMPARE(editor.draft().configuration.endpoint, url);
    QCOMPARE(editor.draft().configuration.model, QStringLiteral("m"));
    QCOMPARE(editor.draft().apiKey, QStringLiteral("k"));
    QCOMPARE(editor.endpointField()->text(), url);
    QVERIFY(editor.saveButton()->isEnabled());
}

void TestTranslationProviderEditor::placeholders() {
    QCOMPARE(TranslationProviderEditor::endpointPlaceholder(Kind::anthropic),
             QStringLiteral("https://api.anthropic.com/v1"));
    QCOMPARE(TranslationProviderEditor::endpointPlaceholder(Kind::openAICompatible),
             QStringLiteral("https://api.openai.com/v1"));
    QCOMPARE(TranslationProviderEditor::modelPlaceholder(Kind::anthropic),
             QStringLiteral("claude-haiku-4-5-20251001"));
    QCOMPARE(TranslationProviderEditor::modelPlaceholder(Kind::deepL), QStringLiteral("gpt-4o-mini"));
    TranslationProviderEditor stored(draftOf(Kind::deepL, {}, {}, {}, true));
    QCOMPARE(stored.keyField()->placeholderText(), L(QStringLiteral("translate.provider.keyStored")));
    TranslationProviderEditor fresh(draftOf(Kind::deepL, {}, {}, {}, false));
    QVERIFY(fresh.keyField()->placeholderText().endsWith(QChar(0x2026)));
    // New or not, the dialog has one title.
    QCOMPARE(stored.windowTitle(), fresh.windowTitle());
}

void TestTranslationProviderEditor::returnSavesOnlyWhenSavable() {
    TranslationProviderEditor editor(draftOf(Kind::deepL, {}, {}, {}, false));
    int saves = 0;
    editor.onSave = [&saves](const Draft&) { ++saves; };
    editor.show();
    editor.keyField()->setFocus();
    QTest::keyClick(editor.keyField(), Qt::Key_Return);
    QCOMPARE(saves, 0);
    QTest::keyClicks(editor.keyField(), QStringLiteral("k"));
    QTest::keyClick(editor.keyField(), Qt::Key_Return);
    QCOMPARE(saves, 1);
}

void TestTranslationProviderEditor::cancelAndClosingTellTheOwner() {
    TranslationProviderEditor editor(draftOf(Kind::deepL, {}, {}, {}, false));
    int cancels = 0;
    editor.onCancel = [&cancels] { ++cancels; };
    editor.show();
    editor.cancelButton()->click();
    QCOMPARE(cancels, 1);
    QTest::keyClick(&editor, Qt::Key_Escape);
    QCOMPARE(cancels, 2);
    editor.close();
    QCOMPARE(cancels, 3);
    // The owner decides: nothing closed it yet.
    QVERIFY(editor.isVisible());
    editor.finish();
    QVERIFY(!editor.isVisible());
    QCOMPARE(cancels, 3);
}

void TestTranslationProviderEditor::theKeyIsNeverShown() {
    TranslationProviderEditor editor(draftOf(Kind::deepL, {}, {}, {}, false));
    QCOMPARE(editor.keyField()->echoMode(), QLineEdit::Password);
    QVERIFY(editor.keyField()->inputMethodHints() & Qt::ImhSensitiveData);
}

void TestTranslationProviderEditor::aSaveErrorIsShownUntilCleared() {
    TranslationProviderEditor editor(draftOf(Kind::deepL, {}, {}, {}, false));
    editor.show();
    QVERIFY(!editor.errorLabel()->isVisible());
    editor.setError(L(QStringLiteral("translate.provider.keyNotSaved")));
    QVERIFY(editor.errorLabel()->isVisible());
    QCOMPARE(editor.errorLabel()->text(), L(QStringLiteral("translate.provider.keyNotSaved")));
    editor.setError(std::nullopt);
    QVERIFY(!editor.errorLabel()->isVisible());
}

QTEST_MAIN(TestTranslationProviderEditor)
#include "tst_translation_provider_editor.moc"
