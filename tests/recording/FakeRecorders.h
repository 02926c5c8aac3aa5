#pragma once
// A screen recorder, an audio recorder and an audio panel that keep what they are asked
// and report what the test scripts.
#include "recording/audio/AudioRecordingControlling.h"
#include "recording/audio/AudioRecordingHUDPresenting.h"
#include "recording/session/RecordingControlling.h"

#include <QStringList>
#include <functional>

class FakeRecorder final : public RecordingControlling {
public:
    State current = State::idle;
    QStringList calls;
    State state() const override { return current; }
    void toggle() override { calls << "toggle"; }
    void beginFullScreen() override { calls << "fullScreen"; }
    void togglePause() override { calls << "pause"; }
    void startFromPicker(const Pick& pick) override {
        calls << QStringLiteral("picked %1").arg(pick.windowID.value_or(0));
    }
};

class FakeAudioRecorder final : public AudioRecordingControlling {
public:
    State current = State::idle;
    QStringList calls;
    bool confirmsDiscard = false;
    // Runs while the question is up.
    std::function<void()> whileAsking;
    std::optional<Finished> finished;
    State state() const override { return current; }
    void start(const AppSettings&) override {
        calls << "start";
        current = State::recording;
    }
    void stop(Ending ending) override {
        calls << (ending == Ending::keep ? "stop keep" : "stop discard");
        current = State::idle;
    }
    void togglePause() override {
        calls << "pause";
        current = current == State::paused ? State::recording : State::paused;
    }
    void confirmDiscard(QWidget*, std::function<void()> then) override {
        calls << "ask discard";
        if (whileAsking)
            whileAsking();
        if (!confirmsDiscard)
            return;
        current = State::idle;
        then();
    }
    std::optional<Finished> lastFinished() const override { return finished; }
};

class FakeAudioHUD final : public AudioRecordingHUDPresenting {
public:
    bool shown = false;
    Actions actions;
    void show(Actions given) override {
        actions = std::move(given);
        shown = true;
    }
    void close() override { shown = false; }
    bool isShown() const override { return shown; }
};
