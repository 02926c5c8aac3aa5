#pragma once
// The view that fills one translation card: its plate and border, the resize grip, the
// header (drag strip, title, layout, target-language and keep controls) and the shared
// language menu. The area below the header is the card's content; the view hands its
// height and layout changes to the panel after the update that caused them.
#include <QWidget>
#include <functional>
#include <optional>

class CardResizeGrip;
class CardWindowDragHandle;
class QLabel;
class QMenu;
class TranslationResultModel;
class TranslationResultPanel;

class TranslationResultView : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 4;
    static constexpr int spacing = 6;
    static constexpr int headerHeight = 22;
    static constexpr double cornerRadius = 12;

    struct Services {
        // The session's target override (shared by every card) and its setter.
        std::function<std::optional<QString>()> sessionTargetOverride;
        std::function<void(const QString&)> setSessionTargetOverride;
    };

    TranslationResultView(TranslationResultModel& model, Services services, QWidget* parent = nullptr);

    // The title the header shows for the model's state.
    static QString headerTitle(const TranslationResultModel& model);
    // The card's current target: the selected output's, the last pair's, the session's,
    // else the preferred one.
    QString currentTarget() const;
    // The language menu's entries, built afresh each time it opens.
    void fillLanguageMenu(QMenu& menu);

    std::optional<QString> hoveredButton() const { return hoveredButton_; }
    void setHoveredButton(const std::optional<QString>& id);
    void clearHoveredButton(const QString& id);
    // The area below the header that the columns fill.
    QWidget* content() const { return content_; }
    // The content's measured height, handed to the panel on the next turn of the loop.
    void reportContentHeight(double height);
    QLabel* titleLabel() const { return title_; }
    QWidget* headerButton(const QString& id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TranslationResultPanel* panel() const;
    void refresh();

    TranslationResultModel& model_;
    Services services_;
    std::optional<QString> hoveredButton_;
    CardWindowDragHandle* background_ = nullptr;
    CardWindowDragHandle* titleStrip_ = nullptr;
    QLabel* titleIcon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
    CardResizeGrip* grip_ = nullptr;
    QList<QWidget*> buttons_;
    int lastLayout_ = -1;
};
