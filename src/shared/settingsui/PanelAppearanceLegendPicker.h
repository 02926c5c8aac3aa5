#pragma once
// Chooses the window appearance from three cards, each with a miniature window drawn
// in that appearance.
#include "shared/appearance/AppearanceChoices.h"

#include <QWidget>

class QAbstractButton;

class PanelAppearanceLegendPicker : public QWidget {
    Q_OBJECT
public:
    explicit PanelAppearanceLegendPicker(QWidget* parent = nullptr);
    AppearanceMode selection() const { return selection_; }
    void setSelection(AppearanceMode mode);
    QAbstractButton* card(AppearanceMode mode) const;
    void retranslate();

signals:
    // A card was clicked.
    void chosen(AppearanceMode mode);

private:
    AppearanceMode selection_ = AppearanceMode::system;
    QList<QAbstractButton*> cards_;
};
