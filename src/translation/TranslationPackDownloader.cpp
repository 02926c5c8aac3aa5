#include "translation/TranslationPackDownloader.h"

#include "core/translation/TranslationError.h"
#include "platform/TranslationPackInstaller.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/ui/WindowPlacement.h"
#include "translation/TranslationDiagnostics.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace {

// The download window: closing it by hand tells its owner.
class DownloadWindow final : public QWidget {
public:
    explicit DownloadWindow(std::function<void()> onClose)
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
          onClose_(std::move(onClose)) {}
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (onClose_)
            onClose_();
    }

private:
    std::function<void()> onClose_;
};

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString milliseconds(const QElapsedTimer& timer) {
    return QString::number(timer.nsecsElapsed() / 1e6, 'f', 0);
}

} // namespace

TranslationPackDownloader::TranslationPackDownloader(TranslationPackInstaller& installer,
                                                     const Screens& screens, QObject* parent)
    : QObject(parent), installer_(installer), screens_(screens) {}

QWidget* TranslationPackDownloader::window() const {
    return window_.data();
}

TranslationPackDownloader::~TranslationPackDownloader() {
    if (continuation_)
        installer_.cancel();
    delete window_.data();
}

void TranslationPackDownloader::download(const std::optional<QString>& source, const QString& target,
                                         AsyncCallback<bool> done) {
    if (continuation_) {
        done(AsyncResult<bool>::failure(TranslationError::cancelled()));
        return;
    }
    started_.start();
    TranslationDiagnostics::note(QStringLiteral("language pack download requested ") +
                                 source.value_or(QStringLiteral("auto")) + QStringLiteral("→") + target);
    const QString pairLabel = LanguageDisplayName::pair(source, target);

    QPointer<TranslationPackDownloader> self(this);
    auto* window = new DownloadWindow([self] {
        if (self)
            self->windowClosed();
    });
    window->setWindowTitle(L(QStringLiteral("translate.pack.window.title")));
    window->setFixedSize(380, 120);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* progress = new QProgressBar(window);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(48, 10);
    row->addWidget(progress, 0, Qt::AlignVCenter);
    auto* hint = plainLabel(L(QStringLiteral("translate.pack.window.hint"), pairLabel), window);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(13);
    hint->setFont(hintFont);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    row->addWidget(hint, 1, Qt::AlignVCenter);
    column->addLayout(row);
    // What is fetched from where, under the product's own explanation.
    QString detailText = L(QStringLiteral("translate.pack.window.detail"));
    if (source)
        detailText += u'\n' + installer_.origin(*source, target);
    auto* detail = plainLabel(detailText, window);
    QFont detailFont = detail->font();
    detailFont.setPixelSize(11);
    detail->setFont(detailFont);
    detail->setObjectName(QStringLiteral("detail"));
    detail->setForegroundRole(QPalette::PlaceholderText);
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    column->addWidget(detail);
    WindowPlacement::centre(*window, QSizeF(window->size()), screens_);
    window_ = window;
    window->show();
    window->raise();
    window->activateWindow();

    continuation_ = std::move(done);
    const quint64 generation = ++generation_;
    QElapsedTimer preparing;
    preparing.start();
    TranslationDiagnostics::note(QStringLiteral("pack window: prepareTranslation…"));
    auto ended = [self, generation, preparing, source,
                  target](std::optional<TranslationPackInstaller::Failure> failure) {
        if (!self || self->generation_ != generation)
            return;
        if (!failure) {
            TranslationDiagnostics::note(
                QStringLiteral("pack window: prepared in %1ms").arg(milliseconds(preparing)));
            self->finish(nullptr);
            return;
        }
        TranslationDiagnostics::note(QStringLiteral("pack window: failed after %1ms: %2")
                                         .arg(milliseconds(preparing), failure->message));
        self->finish(std::make_exception_ptr(failure->unsupported
                                                 ? TranslationError::unsupportedPair(source, target)
                                                 : TranslationError::provider(failure->message)));
    };
    if (!source) {
        // Apertium translates from a known language only.
        QMetaObject::invokeMethod(
            this,
            [self, generation] {
                if (!self || self->generation_ != generation)
                    return;
                TranslationDiagnostics::note(
                    QStringLiteral("pack window: failed after 0ms: no source language"));
                self->finish(std::make_exception_ptr(TranslationError::languageUndetermined()));
            },
            Qt::QueuedConnection);
        return;
    }
    installer_.install(*source, target, ended);
}

void TranslationPackDownloader::windowClosed() {
    if (!continuation_)
        return;
    ++generation_;
    installer_.cancel();
    finish(std::make_exception_ptr(TranslationError::cancelled()));
}

void TranslationPackDownloader::finish(std::exception_ptr error) {
    if (!continuation_)
        return;
    AsyncCallback<bool> done = std::move(continuation_);
    continuation_ = nullptr;
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
    window_ = nullptr;
    TranslationDiagnostics::note(
        QStringLiteral("language pack window closed after %1ms").arg(milliseconds(started_)));
    done(error ? AsyncResult<bool>::failure(error) : AsyncResult<bool>::success(true));
}
