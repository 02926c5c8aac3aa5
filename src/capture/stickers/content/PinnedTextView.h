#pragma once
// The content view of text stickers. Plain for now: the session's text at the session's
// font size (monospaced for code) on the panel background, read-only and unselectable
// until text editing begins, when it takes the keyboard and every edit goes back to the
// session. Highlighting and the resize grips come later.
#include "capture/stickers/content/PinnedStickerContentView.h"
#include "shared/ui/PanelTheme.h"

#include <optional>

class QPlainTextEdit;

class PinnedTextView final : public PinnedStickerContentView {
    Q_OBJECT
public:
    PinnedTextView(PinnedImageSessionController& session, PinnedStickerContentCallbacks callbacks,
                   QWidget* parent = nullptr);

    QPlainTextEdit* textEdit() const { return editor_; }

private:
    void applyFont();
    void applyMode();
    void applyColors();

    QPlainTextEdit* editor_;
    bool writingBack_ = false;
    std::optional<PanelTheme> appliedTheme_;
};
