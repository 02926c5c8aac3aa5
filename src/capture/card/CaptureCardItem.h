#pragma once
// Everything one capture card shows and every action it offers. An action that is
// empty is absent: the card offers exactly the actions that are set.
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

struct CaptureCardItem {
    enum class Kind { image, video, audio };
    using Action = std::function<void()>;

    Kind kind = Kind::image;
    // The capture, a movie's first frame, or a null image for audio.
    QImage image;
    // Peak bars and length of an audio capture; empty and 0 for every other kind.
    QList<float> waveform;
    double duration = 0;
    std::optional<QUrl> fileURL;
    QString title;

    Action onCopy;
    Action onEdit;
    Action onPin;
    Action onReveal;
    Action onDelete;
    Action onCopyText;
    Action onTranslate;
    Action onOpen;

    // A copy that also copies the recognised text and may translate; only picture items
    // take them, so the audio fields of the copy are cleared.
    CaptureCardItem addingCopyText(Action copyText, Action translate) const;
};
