#include "editor/session/AnnotationFileSaver.h"

#include "shared/localization/Localization.h"
#include "shared/ui/SaveFileDialog.h"
#include "shared/ui/ScreenshotToast.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace {
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool writeAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows in the count: through the
    // buffer Qt reports it written and commits the cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
} // namespace

QString AnnotationFileSaver::defaultFileName(const QDateTime& now) {
    // Built by hand: locale-aware formatting may use other digits or calendars.
    const QDateTime local = now.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return QStringLiteral("Tovra_%1%2%3_%4%5%6.png")
        .arg(QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')), twoDigits(date.month()),
             twoDigits(date.day()), twoDigits(time.hour()), twoDigits(time.minute()),
             twoDigits(time.second()));
}

std::optional<QString> AnnotationFileSaver::desktopFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        return std::nullopt;
    return folder;
}

AnnotationFileSaver::Outcome AnnotationFileSaver::save(const QByteArray& png) {
    return save(png, *SaveFileDialog::system(), QDateTime::currentDateTime());
}

AnnotationFileSaver::Outcome AnnotationFileSaver::save(const QByteArray& png, SaveFileDialog& dialog,
                                                       const QDateTime& now) {
    return save([&png] { return png; }, dialog, now);
}

AnnotationFileSaver::Outcome AnnotationFileSaver::save(const std::function<QByteArray()>& png,
                                                       SaveFileDialog& dialog, const QDateTime& now) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    SaveFileDialog::Request request;
    request.proposedName = defaultFileName(now);
    request.folder = desktopFolder();
    // The pattern is not translated.
    request.nameFilter = L(QStringLiteral("annotation.save.pngType")) + QStringLiteral(" (*.png)");
    request.defaultSuffix = QStringLiteral("png");
    const auto path = dialog.run(request);
    if (!path)
        return Outcome::cancelled;
    if (writeAtomically(*path, png()))
        return Outcome::saved;
    ScreenshotToast::show(L(QStringLiteral("annotation.save.failed")), failureToastSeconds);
    return Outcome::failed;
}
