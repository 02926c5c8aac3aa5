#pragma once
// Whether the on-device engine has the language pair of one translation direction
// installed, in words, with a busy indicator while it checks, a mark once it knows, an
// Install button when the pair can be installed and a Retry button after a failed
// install. The row checks when it comes on screen and whenever its pair changes.
#include "core/translation/AsyncResult.h"
#include "translation/OnDeviceTranslationPacks.h"

#include <QWidget>
#include <functional>

class OnDeviceTranslation;
class QPushButton;
class SettingsRow;
class SettingsSpinner;
class SettingsSymbolGlyph;
class TranslationPackDownloader;

class LanguagePackRow : public QWidget {
    Q_OBJECT
public:
    enum class PackStatus { checking, installed, downloadable, unsupported, failed };

    struct Services {
        // Whether the engine's programs are installed; without them every pair is unsupported.
        std::function<bool()> engineInstalled;
        // Answers later, on the main thread.
        std::function<void(const QString& source, const QString& target,
                           std::function<void(OnDeviceTranslationPacks::Status)>)>
            status;
        // Installs the pair through the download window.
        std::function<void(const QString& source, const QString& target, AsyncCallback<bool>)> download;

        // The pair's status asked on a worker thread; downloads through the window's service.
        static Services over(OnDeviceTranslation& engine, TranslationPackDownloader& downloader);
    };

    LanguagePackRow(const QString& source, const QString& target, Services services,
                    QWidget* parent = nullptr);

    const QString& source() const { return source_; }
    const QString& target() const { return target_; }
    // A new pair is checked at once; the title follows it.
    void setPair(const QString& source, const QString& target);
    PackStatus status() const { return status_; }
    bool isDownloading() const { return downloading_; }
    // The localized description of the current status.
    QString description() const;

    // Checks the pair again.
    void refresh();
    // Installs the pair, then checks it again.
    void download();

    SettingsRow* row() const { return row_; }
    SettingsSpinner* checkingIndicator() const { return spinner_; }
    SettingsSymbolGlyph* mark() const { return mark_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* retryButton() const { return retry_; }

signals:
    void statusChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString key() const;
    void setStatus(PackStatus status);
    void setDownloading(bool downloading);
    void showStatus();

    QString source_;
    QString target_;
    Services services_;
    PackStatus status_ = PackStatus::checking;
    bool downloading_ = false;
    // Moves on with each check, so that the answer for a pair no longer shown is dropped.
    quint64 generation_ = 0;
    SettingsRow* row_;
    SettingsSpinner* spinner_;
    SettingsSymbolGlyph* mark_;
    QPushButton* download_;
    QPushButton* retry_;
};
