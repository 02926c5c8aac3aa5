#pragma once
// The face of a file shown as a card: the desktop's icon for the file, its name and its
// size, centred on the panel background. File stickers show it, and document stickers
// whose document has no text to preview.
#include <QIcon>
#include <QWidget>

class PinnedFileCardFace final : public QWidget {
    Q_OBJECT
public:
    static constexpr double iconSide = 64;

    // The icon may be null: a plain document glyph stands in.
    PinnedFileCardFace(const QString& path, const QIcon& icon, QWidget* parent = nullptr);

    QString title() const { return title_; }
    // The size in the user's units; empty when the file cannot be read.
    QString detail() const { return detail_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    QString title_;
    QString detail_;
};
