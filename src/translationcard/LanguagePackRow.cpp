#include "translationcard/LanguagePackRow.h"

#include "platform/OnDeviceTranslation.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "translation/TranslationPackDownloader.h"
#include "translationcard/TranslationSettingsGlyphs.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using Status = OnDeviceTranslationPacks::Status;

namespace {

QString title(const QString& source, const QString& target) {
    const QString locale = LanguageDisplayName::uiLocale();
    return L(QStringLiteral("translate.pack"), LanguageDisplayName::of(source, locale),
             LanguageDisplayName::of(target, locale));
}

QColor green(const QWidget*) {
    return {52, 199, 89};
}

} // namespace

LanguagePackRow::Services LanguagePackRow::Services::over(OnDeviceTranslation& engine,
                                                          TranslationPackDownloader& downloader) {
    Services services;
    services.engineInstalled = [&engine] { return engine.isEngineInstalled(); };
    // The pair's folders are looked through off the main thread.
    services.status = [&engine](const QString& source, const QString& target,
                                std::function<void(Status)> done) {
        auto* watcher = new QFutureWatcher<Status>;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
            done(watcher->result());
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run(
            [&engine, source, target] { return OnDeviceTranslationPacks::status(source, target, &engine); }));
    };
    services.download = [&downloader](const QString& source, const QString& target,
                                      AsyncCallback<bool> done) {
        OnDeviceTranslationPacks::requestDownload(source, target, downloader, std::move(done));
    };
    return services;
}

LanguagePackRow::LanguagePackRow(const QString& source, const QString& target, Services services,
                                 QWidget* parent)
    : QWidget(parent), source_(source), target_(target), services_(std::move(services)) {
    auto* controls = new QWidget;
    auto* line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    spinner_ = new SettingsSpinner(controls);
    line->addWidget(spinner_);
    mark_ = new SettingsSymbolGlyph(QString(), 14, {}, QSize(16, 16), controls);
    line->addWidget(mark_);
    download_ = new QPushButton(L(QStringLiteral("translate.pack.download")), controls);
    download_->setAutoDefault(false);
    connect(download_, &QPushButton::clicked, this, &LanguagePackRow::download);
    line->addWidget(download_);
    retry_ = new QPushButton(L(QStringLiteral("translate.pack.retry")), controls);
    retry_->setAutoDefault(false);
    connect(retry_, &QPushButton::clicked, this, &LanguagePackRow::refresh);
    line->addWidget(retry_);

    row_ = new SettingsRow(title(source_, target_), controls, description());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(row_);
    showStatus();
}

QString LanguagePackRow::key() const {
    return source_ + QChar(0x2192) + target_;
}

void LanguagePackRow::setPair(const QString& source, const QString& target) {
    if (source == source_ && target == target_)
        return;
    source_ = source;
    target_ = target;
    if (isVisible()) {
        refresh();
        return;
    }
    // Checked when it comes on screen; meanwhile nothing is known of the new pair.
    ++generation_;
    setStatus(PackStatus::checking);
}

QString LanguagePackRow::description() const {
    switch (status_) {
    case PackStatus::checking:
        return L(QStringLiteral("translate.pack.checking"));
    case PackStatus::installed:
        return L(QStringLiteral("translate.pack.installed"));
    case PackStatus::downloadable:
        return L(QStringLiteral("translate.pack.downloadable"));
    case PackStatus::unsupported:
        return L(QStringLiteral("translate.pack.unsupported"));
    case PackStatus::failed:
        return L(QStringLiteral("translate.pack.failed"));
    }
    return {};
}

void LanguagePackRow::refresh() {
    const quint64 generation = ++generation_;
    if (!services_.engineInstalled || !services_.engineInstalled()) {
        setStatus(PackStatus::unsupported);
        return;
    }
    setStatus(PackStatus::checking);
    QPointer<LanguagePackRow> self(this);
    services_.status(source_, target_, [self, generation](Status answer) {
        // A check of a pair the row no longer shows must not overwrite its newer answer.
        if (!self || generation != self->generation_)
            return;
        switch (answer) {
        case Status::installed:
            return self->setStatus(PackStatus::installed);
        case Status::downloadable:
            return self->setStatus(PackStatus::downloadable);
        case Status::unsupported:
            return self->setStatus(PackStatus::unsupported);
        }
    });
}

void LanguagePackRow::download() {
    if (downloading_ || !services_.engineInstalled || !services_.engineInstalled())
        return;
    setDownloading(true);
    QPointer<LanguagePackRow> self(this);
    const QString started = key();
    services_.download(source_, target_, [self, started](AsyncResult<bool> result) {
        if (!self)
            return;
        self->setDownloading(false);
        if (result.hasValue())
            return self->refresh();
        // The failure belongs to the pair it was for; a row moved on to another pair keeps its check.
        if (self->key() == started)
            self->setStatus(PackStatus::failed);
    });
}

void LanguagePackRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void LanguagePackRow::setStatus(PackStatus status) {
    const bool changed = status != status_;
    status_ = status;
    showStatus();
    if (changed)
        emit statusChanged();
}

void LanguagePackRow::setDownloading(bool downloading) {
    downloading_ = downloading;
    showStatus();
}

void LanguagePackRow::showStatus() {
    row_->label()->setTexts(title(source_, target_), description());
    spinner_->setVisible(status_ == PackStatus::checking);
    mark_->setVisible(status_ == PackStatus::installed || status_ == PackStatus::unsupported);
    if (status_ == PackStatus::installed)
        mark_->setSymbol(QStringLiteral("checkmark.circle.fill"), &green);
    else if (status_ == PackStatus::unsupported)
        mark_->setSymbol(QStringLiteral("xmark.circle"), &SettingsStyle::secondary);
    download_->setVisible(status_ == PackStatus::downloadable);
    download_->setEnabled(!downloading_);
    retry_->setVisible(status_ == PackStatus::failed);
}
