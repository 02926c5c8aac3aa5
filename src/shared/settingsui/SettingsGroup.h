#pragma once
// A settings group: an optional header, a rounded card of rows stacked without spacing,
// an optional footer. An anchored group is a deep link's scroll target and flashes
// when the window's navigator highlights its anchor.
#include "shared/settingsui/SettingsNavigation.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class EasedValue;
class QLabel;
class QVBoxLayout;
class SettingsNavigator;

// The rounded card; it paints the anchor highlight when one is set.
class SettingsGroupCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double highlightFadeSeconds = 0.25;

    explicit SettingsGroupCard(QWidget* parent = nullptr);
    void addRow(QWidget* row);
    QVBoxLayout* rows() const { return rows_; }

    void setAnchor(std::optional<SettingsAnchor> anchor) { anchor_ = anchor; }
    // True while the navigator highlights this card's anchor.
    bool isHighlighted() const { return highlighted_; }
    // 0 to 1 as the outline and tint fade.
    double highlightAmount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    QVBoxLayout* rows_;
    std::optional<SettingsAnchor> anchor_;
    QPointer<SettingsNavigator> navigator_;
    bool highlighted_ = false;
    EasedValue* amount_;
};

class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    explicit SettingsGroup(const std::optional<QString>& header = {},
                           const std::optional<QString>& footer = {},
                           std::optional<SettingsAnchor> anchor = {}, QWidget* parent = nullptr);

    // Rows go in the order added; the page puts a SettingsRowDivider between them.
    void addRow(QWidget* row);
    std::optional<SettingsAnchor> anchor() const { return anchor_; }
    SettingsGroupCard* card() const { return card_; }
    QLabel* headerLabel() const { return header_; }
    QLabel* footerLabel() const { return footer_; }
    void setHeader(const QString& text);
    void setFooter(const QString& text);

private:
    std::optional<SettingsAnchor> anchor_;
    QLabel* header_ = nullptr;
    SettingsGroupCard* card_;
    QLabel* footer_ = nullptr;
};
