#pragma once
// What a link card shows of a web address, fetched once: the page's title and its icon.
// The page is one GET of the address (http or https only; at most five redirects, each to
// http or https), of which the first 512 KiB are read for <title> in the declared
// charset; the icon is one GET of <link rel=icon> or "/favicon.ico" (at most 256 KiB,
// decoded under an allocation limit). Nothing else is requested: no scripts, styles or
// other parts of the page. Both transfers end after 60 seconds; responses may come from
// a disk cache; no cookie is sent or stored. Fetched bytes are outside input: every read
// is bounded and a failure leaves the field empty.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class StickerLinkPreviewLoader final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 pageByteLimit = 512 * 1024;
    static constexpr qint64 iconByteLimit = 256 * 1024;
    static constexpr int maximumRedirects = 5;
    static constexpr int transferTimeoutMilliseconds = 60000;
    // The most of a title that is kept, in characters.
    static constexpr int titleLengthLimit = 300;

    // `cacheFolder` empty: no disk cache.
    StickerLinkPreviewLoader(const QUrl& url, const QString& cacheFolder, QObject* parent = nullptr);
    ~StickerLinkPreviewLoader() override;

    // Starts the fetch; nothing happens for an address that is not http or https.
    void start();

    const std::optional<QString>& title() const { return title_; }
    const std::optional<QImage>& icon() const { return icon_; }
    // The address the page came from after its redirects.
    QUrl finalURL() const { return finalURL_; }
    bool isFinished() const { return finished_; }

    // Whether a request may go to the address (and a redirect lead there).
    static bool isFetchable(const QUrl& url);
    // The charset named by a Content-Type value ("text/html; charset=ISO-8859-1").
    static QByteArray charsetOfContentType(const QByteArray& contentType);
    // The charset a page declares in a <meta> element of its first bytes.
    static QByteArray charsetOfMeta(const QByteArray& head);
    // The text of the first <title> of the bytes decoded in the charset (UTF-8 when the
    // charset is empty or unknown): entities decoded, white space folded, length capped;
    // none without a title or with an empty one.
    static std::optional<QString> titleOf(const QByteArray& bytes, const QByteArray& charset);
    // The icon's address: the first <link> whose rel names "icon", resolved against the
    // page; "/favicon.ico" of the page's origin otherwise.
    static QUrl iconURLOf(const QString& html, const QUrl& pageURL);
    // The icon decoded from the bytes under the reader's allocation limit.
    static std::optional<QImage> decodeIcon(const QByteArray& bytes);

signals:
    // A field arrived or the fetch ended.
    void changed();

private:
    QNetworkReply* get(const QUrl& url);
    // Where a redirect response sends the request; none for any other response.
    static std::optional<QUrl> redirectTarget(QNetworkReply* reply);
    void requestPage(const QUrl& url);
    void requestIcon(const QUrl& url);
    void pageRead();
    void pageDone();
    void iconRead();
    void iconDone();
    void finish();

    QUrl url_;
    QUrl finalURL_;
    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> page_;
    QPointer<QNetworkReply> iconReply_;
    QByteArray pageBytes_;
    QByteArray iconBytes_;
    int pageHops_ = 0;
    int iconHops_ = 0;
    std::optional<QString> title_;
    std::optional<QImage> icon_;
    bool finished_ = false;
};
