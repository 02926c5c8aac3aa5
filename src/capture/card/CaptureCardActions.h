#pragma once
#include "capture/card/CaptureCardItem.h"
#include "capture/output/CaptureDelivery.h"

#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

class DesktopFiles;
class PreferencesStore;
class ScreenshotDecoration;

// What a card's Pin hands on: the capture at full size (a movie's first frame), its PNG
// when it has one, its file, and the frame the sticker takes.
struct CaptureCardPin {
    QImage image;
    std::optional<QByteArray> png;
    std::optional<QUrl> fileURL;
    bool isVideo = false;
    std::optional<QRectF> at;
    bool operator==(const CaptureCardPin&) const = default;
};

// The bars and length of an audio recording.
struct CaptureCardRecording {
    QList<float> waveform;
    double duration = 0;
    bool operator==(const CaptureCardRecording&) const = default;
};

// What the card's actions work with, given by the composition root. The actions outlive
// nothing they hold: the card stack ends before the services.
struct CaptureCardServices {
    DesktopFiles* files = nullptr;
    PreferencesStore* defaults = nullptr;
    // The plain captures behind shadowed ones; none remembers nothing.
    QPointer<const ScreenshotDecoration> decoration;
    std::function<void(const QString& text, double seconds)> showToast;
    // Opens a picture in the editor. A fresh capture's result gets its shadow again.
    std::function<void(const QImage& image, double scale, bool translating, bool freshCapture)> annotate;
    // A sticker of a card's capture.
    std::function<void(const CaptureCardPin& pin)> pin;
    // The bars and length of the audio recording at the URL, when it is the one just
    // finished; none for any other.
    std::function<std::optional<CaptureCardRecording>(const QUrl& url)> audioRecording;
    std::function<bool()> translationAvailable;
};

// What each button of a capture card does: copy, edit, pin, reveal, delete and open for
// a picture; copy text and translate once its text is read. A picture that must be read
// or decoded first is, on a worker; the action is carried out back on the main thread.
class CaptureCardActions {
public:
    static constexpr double toastSeconds = 1.6;

    explicit CaptureCardActions(CaptureCardServices services);

    // The item of a delivery with its picture made already; none without a picture.
    // `dismiss` closes the card the item ends up on.
    std::optional<CaptureCardItem> item(const CaptureDelivery& delivery, const std::optional<QImage>& picture,
                                        std::function<void()> dismiss) const;
    CaptureCardItem audioItem(const QUrl& url, std::function<void()> dismiss) const;
    // The item with copy text for the recognised text, and translate where translation
    // is available and the capture can be edited.
    CaptureCardItem addingText(const CaptureCardItem& item, const QString& text,
                               const CaptureDelivery& delivery, std::function<void()> dismiss) const;

    // A file's kind by its extension.
    enum class MediaKind { video, audio, other };
    static MediaKind mediaKind(const QUrl& url);

private:
    // Shows the file in the file manager.
    CaptureCardItem::Action revealAction(const QUrl& url) const;

    CaptureCardServices services_;
};
