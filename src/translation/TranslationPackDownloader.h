#pragma once
#include "core/translation/AsyncResult.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;
class Screens;
class TranslationPackInstaller;

// Installs the language pair of a translation while a small floating window says so, then
// closes the window and reports to the caller. One download at a time; closing the window
// by hand stops the install and reports it cancelled. Main thread only.
class TranslationPackDownloader final : public QObject {
    Q_OBJECT
public:
    // The window opens centred on the main one of `screens`.
    TranslationPackDownloader(TranslationPackInstaller& installer, const Screens& screens,
                              QObject* parent = nullptr);
    ~TranslationPackDownloader() override;

    bool isDownloading() const { return static_cast<bool>(continuation_); }
    // Succeeds once the pair is installed; fails with the install's error, or at once with
    // TranslationError::cancelled while another download runs. `done` is called once.
    void download(const std::optional<QString>& source, const QString& target, AsyncCallback<bool> done);
    // The window of the running download.
    QWidget* window() const;

private:
    void finish(std::exception_ptr error);
    void windowClosed();

    TranslationPackInstaller& installer_;
    const Screens& screens_;
    QPointer<QWidget> window_;
    AsyncCallback<bool> continuation_;
    QElapsedTimer started_;
    // Moves on with each download, so a late answer of an earlier install is dropped.
    quint64 generation_ = 0;
};
