#pragma once
// The content view of text stickers: a rounded card (plate, an accent tint and border while
// editing, a thin border otherwise) holding the session's text, read-only until a
// double-click starts editing. Every edit goes back to the session; Escape or the focus
// going elsewhere ends editing. The text's band resizes the sticker, folding any zoom into
// the font size; zoom magnifies the font and the insets. Code shows in the monospaced
// system font, coloured by the highlighting hook when one is installed.
#include "stickers/content/StickerContentView.h"

#include <QColor>
#include <QFont>
#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class StickerTextContentTextView;
struct StickerContentContext;

// A highlighted text: colour runs over the text's UTF-16 units; a run without a colour is
// drawn in the label colour.
struct StickerHighlightedText {
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        std::optional<QColor> color;
        bool operator==(const Run&) const = default;
    };
    qsizetype length = 0;
    QList<Run> runs;
};

namespace StickerCodeHighlighting {
// Takes the text and whether the appearance is dark; answers with the colours or nothing.
using Provider = std::function<QFuture<std::optional<StickerHighlightedText>>(const QString&, bool isDark)>;
// The process-wide hook; unset, so code shows uncoloured. Main thread only.
Provider& provider();
} // namespace StickerCodeHighlighting

class StickerTextView final : public StickerContentView {
    Q_OBJECT
public:
    StickerTextView(StickerSessionController& session, StickerContentCallbacks callbacks,
                    const StickerContentContext& context, QWidget* parent = nullptr);
    ~StickerTextView() override;

    StickerTextContentTextView* textEdit() const { return editor_; }

    // The type of a text sticker's text at a size in points (one point one pixel at zoom 1).
    static QFont textFont(double size, bool isCode);
    // The height of a text sticker `width` wide at zoom 1 that shows the whole text, wrapped
    // as the view wraps it, with no scroll bar: the lines, the insets above and below, and
    // the one pixel the text view keeps free under its last line.
    static double fittingHeight(const QString& text, double fontSize, bool isCode, double width);
    // How many highlights were asked of the provider.
    int highlightRequests() const { return highlightRequests_; }
    // Whether highlight colours are on the text now.
    bool hasHighlightColors() const { return hasColours_; }

    // Brings the view to the session's state (called on each of its changes).
    void sync();

protected:
    void applyContentHidden(bool hidden) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct HighlightKey {
        QString text;
        bool isDark = false;
        bool operator==(const HighlightKey&) const = default;
    };

    bool isDark() const;
    QColor labelColor() const;
    void applyFont();
    void applyMode();
    void applyColors();
    void updateHighlight();
    void applyHighlight(const StickerHighlightedText& result);
    void resetColours();

    StickerTextContentTextView* editor_;
    bool writingBack_ = false;
    std::optional<bool> appliedDark_;
    std::optional<HighlightKey> attempted_;
    bool attemptFailed_ = false;
    bool hasColours_ = false;
    int highlightRequests_ = 0;
    std::unique_ptr<QFutureWatcher<std::optional<StickerHighlightedText>>> highlightTask_;
};
