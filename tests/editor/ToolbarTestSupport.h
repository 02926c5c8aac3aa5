#pragma once
// A toolbar over an editor controller with a manual clock, fake translation settings,
// a fake clipboard, a fake colour panel and a translate pipeline the test drives.
#include "EditorTestSupport.h"
#include "annotation/TranslatedBlock.h"
#include "editor/session/AnnotationColorPanel.h"
#include "editor/session/RecentAnnotationColors.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "editor/toolbar/TranslateRowServices.h"
#include "platform/fake/FakeClipboard.h"
#include "support/FakeColorPanelDialog.h"
#include "translation/TranslationEnvironment.h"

#include <QLabel>

// Translation settings as a test sets them.
class FakeTranslateRowServices final : public TranslateRowServices {
public:
    QList<TranslationProviderConfiguration> engines = {TranslationProviderConfiguration::onDevice()};
    QSet<QString> usable = {TranslationProviderConfiguration::onDeviceID};
    QString defaultTarget = QStringLiteral("en");
    QStringList madeDefault;

    QList<TranslationProviderConfiguration> providers() override { return engines; }
    bool isUsable(const TranslationProviderConfiguration& c) override { return usable.contains(c.id); }
    QString unavailableReasonKey() override { return QStringLiteral("translate.unavailable.needsOS15"); }
    QStringList offeredLanguages() override { return defaultOfferedLanguages(); }
    QString targetLanguage() override { return defaultTarget; }
    // The engine reaches these targets from any language.
    QStringList reachable = {QStringLiteral("es"), QStringLiteral("fr")};
    QStringList suggestedTargets(const TranslationProviderConfiguration&, const QString& detected,
                                 int limit) override {
        QStringList codes = reachable;
        codes.removeAll(detected);
        return codes.mid(0, limit);
    }
    void makeDefaultTarget(const QString& code) override { madeDefault.append(code); }
    QWidget* dictionaryView(const DictionaryEntry& entry, const std::optional<QString>&, int width,
                            QWidget* parent) override {
        auto* label = new QLabel(entry.headword, parent);
        label->setObjectName(QStringLiteral("dictionary"));
        label->setMaximumWidth(width);
        return label;
    }
};

// Every translation engine can be asked for; nothing is recorded.
class ToolbarTranslationEnvironment final : public TranslationEnvironment {
public:
    QList<TranslationProviderConfiguration> providers() override {
        return {TranslationProviderConfiguration::onDevice()};
    }
    std::optional<TranslationProviderConfiguration> providerForNewTranslation() override {
        return TranslationProviderConfiguration::onDevice();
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

// Holds every translate request until the test answers it.
class HeldPipeline final : public EditorTranslationPipeline {
public:
    QList<AsyncCallback<Output>> pending;
    ToolbarTranslationEnvironment translationEnvironment;
    void recognize(const QImage&, const TranslationDiagnostics::RunPointer&,
                   std::function<void(QList<TextBlock>)> done) override {
        TextBlock block;
        block.text = QStringLiteral("Hallo");
        done({block});
    }
    void translate(const QList<TextBlock>&, const QImage&,
                   const std::optional<TranslationProviderConfiguration>&, bool, const CancellationToken&,
                   const TranslationDiagnostics::RunPointer&, AsyncCallback<Output> done) override {
        pending.append(std::move(done));
    }
    TranslationEnvironment& environment() override { return translationEnvironment; }
    void setSessionTargetOverride(const QString& target) override { targetOverrides.append(target); }
    QStringList targetOverrides;
};

inline AnnotationElement translatedElement(const QString& target = QStringLiteral("de")) {
    TranslatedBlock block;
    block.source = QStringLiteral("Hello");
    block.target = QStringLiteral("Hallo");
    block.targetLanguage = target;
    return editorElement(AnnotationKind::translatedText(block), Geometry::rect(QRectF(0, 0, 50, 20)));
}

class ToolbarFixture : public EditorFixture {
public:
    ToolbarFixture() {
        pipeline = held;
        AnnotationColorPanel::shared().setDialog(panel);
    }
    ~ToolbarFixture() {
        toolbar.reset();
        controller.reset();
    }

    AnnotationToolbar& makeToolbar(QList<AnnotationElement> elements = {}, bool showsPin = true,
                                   std::function<void(AnnotationEditorController&)> setUp = {}) {
        toolbar.reset();
        auto& c = make(std::move(elements));
        if (setUp)
            setUp(c);
        AnnotationToolbar::Services services{&translation, &clipboard, nullptr};
        toolbar = std::make_unique<AnnotationToolbar>(
            c, [this](AnnotationAction action) { finished.append(action); }, [this] { ++cancels; }, showsPin,
            recording, scrolling, ToolbarDragModifier::OnDrag{}, std::function<void()>{}, services);
        toolbar->show();
        return *toolbar;
    }

    FakeTranslateRowServices translation;
    FakeClipboard clipboard;
    std::shared_ptr<HeldPipeline> held = std::make_shared<HeldPipeline>();
    std::shared_ptr<FakeColorPanelDialog> panel = std::make_shared<FakeColorPanelDialog>();
    std::function<void()> recording;
    std::function<void()> scrolling;
    std::unique_ptr<AnnotationToolbar> toolbar;
    QList<AnnotationAction> finished;
    int cancels = 0;
};
