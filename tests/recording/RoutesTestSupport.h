#pragma once
// A capture coordinator wired to fake recorders, a fake audio panel, a scripted scroll
// session and text recogniser, and a real card stack on one 1440 × 900 fake display.
#include "app/CoordinatorTestSupport.h"
#include "capture/CardTestSupport.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "recognition/TextRecognizing.h"
#include "recording/FakeRecorders.h"
#include "scroll/ScrollCaptureController.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/AppSettings.h"

#include <QTest>
#include <QThreadPool>

class FakeScrollCapture final : public ScrollCaptureController {
public:
    ResultHandler onResult;
    void start(const QRectF&, std::optional<quint32>, ResultHandler handler) override {
        events << "scroll session";
        onResult = std::move(handler);
    }
};

// Only its snapshot report matters to the coordinator.
class FakePresentation final : public PresentationControlling {
public:
    bool isActive() const override { return false; }
    void start(std::optional<bool>) override {}
    void stop() override {}
    void toggleAnnotate() override {}
    void setExitHotkeyName(const std::optional<QString>&) override {}
    void setDrawModifier(const std::optional<ModifierFlags>&) override {}
    void settingsDidChange() override {}
    void setScope(PresentationScope) override {}
    void setBackdrop(LiveAnnotationBackdrop) override {}
};

// Answers every call with the scripted outcome, already finished.
class FakeRecognizer final : public TextRecognizing {
public:
    OCROutcome outcome = OCROutcome::recognized(QStringLiteral("Hello"));
    int calls = 0;
    // The pixels it was given, for calls that brought pixels rather than encoded data.
    QList<QImage> images;
    QFuture<OCROutcome> recognizeText(const QByteArray&) override {
        ++calls;
        return QtFuture::makeReadyFuture(outcome);
    }
    QFuture<OCROutcome> recognizeText(const QImage& image) override {
        ++calls;
        images.append(image);
        return QtFuture::makeReadyFuture(outcome);
    }
    QFuture<QList<RecognizedLine>> recognizeLines(const QImage&) override {
        return QtFuture::makeReadyFuture(QList<RecognizedLine>());
    }
};

class RoutesFixture {
public:
    RoutesFixture() : recognizer(std::make_shared<FakeRecognizer>()) {
        events.clear();
        settings = AppSettings::defaultSettings();
        coordinator = make();
    }
    ~RoutesFixture() {
        coordinator.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    std::unique_ptr<CaptureCoordinator> make() {
        CaptureCoordinatorServices services;
        services.regions = &regions;
        services.translationCards = &translationCards;
        services.translationAvailability = &availability;
        services.showToast = [this](const QString& text, double) {
            events << "toast " + text;
            toasts << text;
        };
        CaptureRoadServices roads;
        auto made = std::make_unique<FakeStickers>(events);
        stickers = made.get();
        roads.stickers = std::move(made);
        roads.showToast = services.showToast;
        // The shadow is one larger picture of another colour for every input.
        roads.decorate = [scales = shadowScales](const QImage&, double scale) -> std::optional<QImage> {
            QMutexLocker locked(&scales->lock);
            scales->values << scale;
            return imageOf(Qt::darkGray, QSize(20, 20));
        };
        roads.recorder = &recorder;
        roads.audioRecorder = &audio;
        roads.audioHUD = &hud;
        roads.scrollCapture = &scroll;
        roads.captureCards = cards.controller.get();
        roads.textRecognizer = recognizer;
        roads.movieFirstFrame = [this](const QString& path, int maxPixel) -> std::optional<QImage> {
            movieFrames << std::make_pair(path, maxPixel);
            if (!movieFrame)
                return std::nullopt;
            return *movieFrame;
        };
        return unscripted.make(
            *cards.context, nullptr, [this] { return settings; }, std::move(services), std::move(roads),
            sink);
    }

    void setShadow(bool on) { ScreenshotDropShadow::setEnabled(on, *cards.platform.preferences); }

    // The card shown for the delivery, once its picture is back from the worker (a large
    // picture under the sanitizers on a loaded machine takes seconds).
    const CaptureCardItem* present(const CaptureDelivery& delivery) {
        const int before = cards.controller->visibleCount();
        coordinator->roads().cardPresenter->present(delivery);
        if (!QTest::qWaitFor([&] { return cards.controller->visibleCount() > before; }, 30000))
            return nullptr;
        QCoreApplication::processEvents();
        return newestItem();
    }
    const CaptureCardItem* newestItem() const {
        const QList<CaptureCardPanel*> panels = cards.controller->panels();
        if (panels.isEmpty() || !panels.last()->view())
            return nullptr;
        return &panels.last()->view()->item();
    }
    // Lets queued results and workers finish.
    static void settle() {
        QThreadPool::globalInstance()->waitForDone();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    CardStackFixture cards;
    // After the card stack, which installs the fake services.
    UnscriptedCollaborators unscripted;
    FakeSink sink;
    FakeRegions regions;
    FakeCards translationCards;
    FakeAvailability availability;
    FakeStickers* stickers = nullptr;
    FakeRecorder recorder;
    FakeAudioRecorder audio;
    FakeAudioHUD hud;
    FakeScrollCapture scroll;
    FakePresentation presentation;
    std::shared_ptr<FakeRecognizer> recognizer;
    struct Scales {
        QMutex lock;
        QList<double> values;
    };
    std::shared_ptr<Scales> shadowScales = std::make_shared<Scales>();
    std::optional<QImage> movieFrame;
    QList<std::pair<QString, int>> movieFrames;
    QStringList toasts;
    AppSettings settings;
    std::unique_ptr<CaptureCoordinator> coordinator;
};
