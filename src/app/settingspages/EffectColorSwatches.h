#pragma once
// Five round colour swatches for the cursor effects' colour; the ring marks the choice.
// The recording page's strip keeps "recording.effects.color"; the presentation page's
// twin stores its own key and tells the running presentation.
#include "shared/settings/FeatureChoices.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>

class PreferencesStore;

class EffectColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    EffectColorSwatch(EffectColor color, QWidget* parent = nullptr);
    EffectColor color() const { return color_; }
    // The outline's opacity: stronger on white, which would vanish otherwise.
    double outlineOpacity() const { return color_ == EffectColor::white ? 0.25 : 0.12; }
    void setRinged(bool ringed);
    bool isRinged() const { return ringed_; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    EffectColor color_;
    bool ringed_ = false;
};

class EffectColorSwatches : public QWidget {
    Q_OBJECT
public:
    // `store` runs on every click, the same colour again included.
    EffectColorSwatches(EffectColor initial, std::function<void(EffectColor)> store,
                        QWidget* parent = nullptr);
    // The recording effects' strip over `store`, which outlives it.
    static EffectColorSwatches* forRecording(PreferencesStore& store, QWidget* parent = nullptr);

    EffectColor selection() const { return selection_; }
    // Rings the colour without storing it (a page reading its value again).
    void setSelection(EffectColor color);
    const QList<EffectColorSwatch*>& swatches() const { return swatches_; }

private:
    void select(EffectColor color);

    EffectColor selection_;
    std::function<void(EffectColor)> store_;
    QList<EffectColorSwatch*> swatches_;
};
