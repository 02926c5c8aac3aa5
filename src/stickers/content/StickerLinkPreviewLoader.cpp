#include "stickers/content/StickerLinkPreviewLoader.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Sends no cookie and keeps none: a sticker is no browser session.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// The decoder of a charset name; UTF-8 for names Qt does not know, Latin-1 for the
// Western single-byte family.
QStringDecoder decoderFor(const QByteArray& charset) {
    const QByteArray name = charset.trimmed().toLower();
    if (!name.isEmpty()) {
        QStringDecoder named(name.constData());
        if (named.isValid())
            return named;
        static const QList<QByteArray> western{"windows-1252", "cp1252",  "us-ascii", "ascii",
                                               "iso8859-1",    "latin-1", "l1",       "iso-8859-15"};
        if (western.contains(name))
            return QStringDecoder(QStringDecoder::Latin1);
    }
    return QStringDecoder(QStringDecoder::Utf8);
}

QString decodeEntities(const QString& text) {
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,8});"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString body = match.captured(1);
        std::optional<char32_t> code;
        if (body.startsWith(u'#')) {
            bool ok = false;
            const uint value = body.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                                   ? body.mid(2).toUInt(&ok, 16)
                                   : body.mid(1).toUInt(&ok, 10);
            // Only characters: no NUL, no surrogate halves, nothing past the last plane.
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                code = char32_t(value);
        } else {
            static const QHash<QString, char32_t> named{{"amp", U'&'},   {"lt", U'<'},    {"gt", U'>'},
                                                        {"quot", U'"'},  {"apos", U'\''}, {"nbsp", U' '},
                                                        {"ndash", U'–'}, {"mdash", U'—'}, {"hellip", U'…'},
                                                        {"copy", U'©'},  {"middot", U'·'}};
            if (const auto found = named.constFind(body.toLower()); found != named.constEnd())
                code = *found;
        }
        if (code)
            out += QString::fromUcs4(&*code, 1);
        else
            out += match.captured(0);
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

StickerLinkPreviewLoader::StickerLinkPreviewLoader(const QUrl& url, const QString& cacheFolder,
                                                   QObject* parent)
    : QObject(parent), url_(url), finalURL_(url), manager_(new QNetworkAccessManager(this)) {
    manager_->setCookieJar(new NoCookies(manager_));
    if (!cacheFolder.isEmpty()) {
        auto* cache = new QNetworkDiskCache(manager_);
        cache->setCacheDirectory(QDir(cacheFolder).filePath(QStringLiteral("LinkCards")));
        manager_->setCache(cache);
    }
}

StickerLinkPreviewLoader::~StickerLinkPreviewLoader() {
    // A transfer under way ends with the sticker.
    for (QNetworkReply* reply : {page_.data(), iconReply_.data()})
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
}

bool StickerLinkPreviewLoader::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

QNetworkReply* StickerLinkPreviewLoader::get(const QUrl& url) {
    QNetworkRequest request(url);
    // Redirects are followed here, one checked hop at a time.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMilliseconds);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    return manager_->get(request);
}

std::optional<QUrl> StickerLinkPreviewLoader::redirectTarget(QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    const QByteArray location = reply->rawHeader("Location").trimmed();
    if (location.isEmpty())
        return std::nullopt;
    return reply->url().resolved(QUrl::fromEncoded(location));
}

void StickerLinkPreviewLoader::start() {
    if (page_ || finished_)
        return;
    if (!isFetchable(url_)) {
        finish();
        return;
    }
    requestPage(url_);
}

void StickerLinkPreviewLoader::requestPage(const QUrl& url) {
    page_ = get(url);
    connect(page_, &QNetworkReply::readyRead, this, &StickerLinkPreviewLoader::pageRead);
    connect(page_, &QNetworkReply::finished, this, &StickerLinkPreviewLoader::pageDone);
}

void StickerLinkPreviewLoader::requestIcon(const QUrl& url) {
    iconReply_ = get(url);
    connect(iconReply_, &QNetworkReply::readyRead, this, &StickerLinkPreviewLoader::iconRead);
    connect(iconReply_, &QNetworkReply::finished, this, &StickerLinkPreviewLoader::iconDone);
}

void StickerLinkPreviewLoader::pageRead() {
    if (!page_)
        return;
    pageBytes_ += page_->read(pageByteLimit - pageBytes_.size());
    // The rest of a large page is not needed for its title.
    if (pageBytes_.size() >= pageByteLimit) {
        QNetworkReply* reply = page_;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        pageDone();
    }
}

void StickerLinkPreviewLoader::pageDone() {
    QNetworkReply* reply = page_;
    page_.clear();
    if (!reply)
        return;
    reply->disconnect(this);
    reply->deleteLater();
    if (const auto next = redirectTarget(reply)) {
        // Only to http or https, and five hops at most.
        pageBytes_.clear();
        if (!isFetchable(*next) || ++pageHops_ > maximumRedirects) {
            finish();
            return;
        }
        requestPage(*next);
        return;
    }
    const bool complete = pageBytes_.size() >= pageByteLimit;
    if (!complete && reply->isReadable())
        pageBytes_ += reply->read(pageByteLimit - pageBytes_.size());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((reply->error() != QNetworkReply::NoError && !complete) || status < 200 || status > 299) {
        finish();
        return;
    }
    finalURL_ = reply->url();
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray mime = type.split(';').first().trimmed().toLower();
    if (!mime.isEmpty() && mime != "text/html" && mime != "application/xhtml+xml") {
        // Not a page: no title, and the site's own icon.
        iconBytes_.clear();
        pageBytes_.clear();
    }
    QByteArray charset = charsetOfContentType(type);
    if (charset.isEmpty())
        charset = charsetOfMeta(pageBytes_.left(4096));
    title_ = titleOf(pageBytes_, charset);
    const QString html = decoderFor(charset).decode(pageBytes_);
    pageBytes_.clear();
    emit changed();

    const QUrl icon = iconURLOf(html, finalURL_);
    if (!isFetchable(icon)) {
        finish();
        return;
    }
    requestIcon(icon);
}

void StickerLinkPreviewLoader::iconRead() {
    if (!iconReply_)
        return;
    iconBytes_ += iconReply_->read(iconByteLimit + 1 - iconBytes_.size());
    if (iconBytes_.size() > iconByteLimit) {
        // Too large for an icon: none is shown.
        QNetworkReply* reply = iconReply_;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        iconReply_.clear();
        iconBytes_.clear();
        finish();
    }
}

void StickerLinkPreviewLoader::iconDone() {
    QNetworkReply* reply = iconReply_;
    iconReply_.clear();
    if (!reply)
        return;
    reply->disconnect(this);
    reply->deleteLater();
    if (const auto next = redirectTarget(reply)) {
        iconBytes_.clear();
        if (!isFetchable(*next) || ++iconHops_ > maximumRedirects) {
            finish();
            return;
        }
        requestIcon(*next);
        return;
    }
    if (reply->isReadable())
        iconBytes_ += reply->read(iconByteLimit + 1 - iconBytes_.size());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
        iconBytes_.size() <= iconByteLimit)
        icon_ = decodeIcon(iconBytes_);
    iconBytes_.clear();
    finish();
}

void StickerLinkPreviewLoader::finish() {
    finished_ = true;
    emit changed();
}

QByteArray StickerLinkPreviewLoader::charsetOfContentType(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            QByteArray value = trimmed.mid(8).trimmed();
            if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')))
                value = value.mid(1, value.size() - 2);
            return value.left(40);
        }
    }
    return {};
}

QByteArray StickerLinkPreviewLoader::charsetOfMeta(const QByteArray& head) {
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.\\-]{1,40})"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(head));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

std::optional<QString> StickerLinkPreviewLoader::titleOf(const QByteArray& bytes, const QByteArray& charset) {
    const QString text = decoderFor(charset).decode(bytes.left(pageByteLimit));
    static const QRegularExpression title(QStringLiteral("<title(?:\\s[^>]*)?>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString shown = decodeEntities(match.captured(1)).simplified();
    // No control characters reach the card.
    shown.removeIf(
        [](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    if (shown.isEmpty())
        return std::nullopt;
    if (shown.size() > titleLengthLimit)
        shown = shown.left(titleLengthLimit - 1) + QStringLiteral("\u2026");
    return shown;
}

QUrl StickerLinkPreviewLoader::iconURLOf(const QString& html, const QUrl& pageURL) {
    static const QRegularExpression link(QStringLiteral("<link\\s[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rel(
        QStringLiteral("\\srel\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(
        QStringLiteral("\\shref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    auto value = [](const QRegularExpressionMatch& match) {
        for (int i = 1; i <= 3; ++i)
            if (match.capturedStart(i) >= 0)
                return match.captured(i);
        return QString();
    };
    auto it = link.globalMatch(html);
    while (it.hasNext()) {
        const QString tag = it.next().captured(0);
        const QRegularExpressionMatch relation = rel.match(tag);
        if (!relation.hasMatch())
            continue;
        const QStringList tokens =
            value(relation).toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (!tokens.contains(QStringLiteral("icon")))
            continue;
        const QRegularExpressionMatch target = href.match(tag);
        if (!target.hasMatch())
            continue;
        const QString address = decodeEntities(value(target)).trimmed();
        if (!address.isEmpty())
            return pageURL.resolved(QUrl(address));
    }
    QUrl origin =
        pageURL.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    origin.setPath(QStringLiteral("/favicon.ico"));
    return origin;
}

std::optional<QImage> StickerLinkPreviewLoader::decodeIcon(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > iconByteLimit)
        return std::nullopt;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A small file may still claim a huge picture: such a claim is refused.
    reader.setAllocationLimit(16);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
