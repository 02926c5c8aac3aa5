#include "platform/linux/AptTranslationPackInstaller.h"

#include "platform/linux/ApertiumPairs.h"
#include "platform/linux/ApertiumPipeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

using Failure = TranslationPackInstaller::Failure;

class ProcessRunner final : public PackageCommandRunner {
public:
    Result run(const QString& program, const QStringList& arguments, const QString& workingDirectory,
               const std::atomic<bool>& cancelled) override {
        Result result;
        QProcess process;
        process.setWorkingDirectory(workingDirectory);
        // Messages in one language, whatever the user's locale.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForStarted(10000))
            return result;
        result.started = true;
        while (!process.waitForFinished(100)) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (cancelled.load()) {
                process.kill();
                process.waitForFinished(5000);
                return result;
            }
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = process.readAllStandardOutput();
        result.errors = process.readAllStandardError();
        return result;
    }
};

Failure failure(const QString& message) {
    return Failure{false, message};
}

QString lastLine(const QByteArray& text) {
    const QString all = QString::fromUtf8(text).trimmed();
    const QStringList lines = all.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

// The value of one control field of `dpkg-deb -f`'s output.
QString controlField(const QByteArray& control, const QString& name) {
    const QStringList lines = QString::fromUtf8(control).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(name + u':'))
            continue;
        QString value = lines[i].mid(name.size() + 1).trimmed();
        // Continuation lines begin with a blank.
        while (i + 1 < lines.size() && lines[i + 1].startsWith(u' '))
            value += u' ' + lines[++i].trimmed();
        return value;
    }
    return {};
}

bool isInside(const QString& path, const QString& folder) {
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(QDir::cleanPath(folder) + u'/');
}

// A word of the pipeline text in single quotes, a quote inside it closed and reopened.
QString singleQuoted(QString word) {
    word.replace(u'\'', QStringLiteral("'\"'\"'"));
    return u'\'' + word + u'\'';
}

// The pipeline text with every word that names a path written as the cleaned path, in
// single quotes; the other words and the separators stay as they are. The text is one
// that parses as a pipeline.
QString withCleanPaths(const QString& text) {
    QString result;
    QString raw;
    QString value;
    auto endWord = [&] {
        result += value.contains(u'/') ? singleQuoted(QDir::cleanPath(value)) : raw;
        raw.clear();
        value.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = text.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? text.size() - 1 : close;
            raw += text.mid(i, end - i + 1);
            value += text.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'|' || c.isSpace()) {
            endWord();
            result += c;
        } else {
            raw += c;
            value += c;
        }
    }
    endWord();
    return result;
}

void removeStaleStaging(const QString& userFolder) {
    const QDir folder(userFolder);
    for (const QString& name : folder.entryList({QStringLiteral(".staging-*")}, QDir::Dirs | QDir::Hidden))
        QDir(folder.filePath(name)).removeRecursively();
}

std::optional<Failure> runInstall(const QString& userFolder, PackageCommandRunner& runner,
                                  const std::atomic<bool>& cancelled, const QString& source,
                                  const QString& target);

} // namespace

std::shared_ptr<PackageCommandRunner> PackageCommandRunner::processes() {
    return std::make_shared<ProcessRunner>();
}

AptTranslationPackInstaller::AptTranslationPackInstaller(QString userFolder,
                                                         std::shared_ptr<PackageCommandRunner> runner)
    : userFolder_(std::move(userFolder)), runner_(std::move(runner)),
      cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

AptTranslationPackInstaller::~AptTranslationPackInstaller() {
    cancelled_->store(true);
}

QString AptTranslationPackInstaller::origin(const QString& source, const QString& target) const {
    const auto direction = ApertiumPairs::packagedDirection(source, target);
    if (!direction)
        return QStringLiteral("No Debian package holds this pair.");
    QString folder = userFolder_;
    const QString home = QDir::homePath();
    if (folder.startsWith(home + u'/'))
        folder = u'~' + folder.mid(home.size());
    return QStringLiteral("%1 (apt-get download) → %2").arg(direction->package, folder);
}

void AptTranslationPackInstaller::install(const QString& source, const QString& target, Done done) {
    if (installing_) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(failure(QStringLiteral("Another install is running."))); },
            Qt::QueuedConnection);
        return;
    }
    installing_ = true;
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    QPointer<AptTranslationPackInstaller> self(this);
    (void)QtConcurrent::run([self, folder = userFolder_, runner = runner_, cancelled = cancelled_, source,
                             target, done = std::move(done)]() mutable {
        auto outcome = runInstall(folder, *runner, *cancelled, source, target);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, outcome = std::move(outcome), done = std::move(done)]() mutable {
                if (self)
                    self->installing_ = false;
                done(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

void AptTranslationPackInstaller::cancel() {
    cancelled_->store(true);
}

std::optional<Failure> AptTranslationPackInstaller::installNow(const QString& source, const QString& target) {
    const std::atomic<bool> cancelled(false);
    return runInstall(userFolder_, *runner_, cancelled, source, target);
}

std::optional<QString> AptTranslationPackInstaller::acceptedMode(const QString& modeText,
                                                                 const QString& userFolder,
                                                                 const QStringList& pairFolders,
                                                                 QString& reason) {
    // The folder is put into the pipeline's quoted words: a quote would change them.
    if (userFolder.contains(u'\'') || userFolder.contains(u'"')) {
        reason = QStringLiteral("the data folder's path holds a quote");
        return std::nullopt;
    }
    QString text = modeText;
    text.replace(QString::fromLatin1(systemFolder) + u'/', userFolder + u'/');
    auto commands = ApertiumPipeline::parseCommands(text);
    if (!commands || commands->isEmpty()) {
        reason = QStringLiteral("it is not a plain pipeline");
        return std::nullopt;
    }
    for (const auto& command : *commands) {
        if (command.program.contains(u'/') || QStandardPaths::findExecutable(command.program).isEmpty()) {
            reason = QStringLiteral("its tool %1 is not installed").arg(command.program);
            return std::nullopt;
        }
        for (const QString& argument : command.arguments) {
            if (!argument.contains(u'/'))
                continue;
            const bool inside = std::any_of(pairFolders.begin(), pairFolders.end(), [&](const QString& pair) {
                return isInside(argument, userFolder + u'/' + pair) &&
                       !argument.contains(QStringLiteral(".."));
            });
            if (!inside) {
                reason = QStringLiteral("it reads %1, outside the pair's folder").arg(argument);
                return std::nullopt;
            }
        }
    }
    // The mode written holds the paths as they were checked: cleaned.
    for (auto& command : *commands)
        for (QString& argument : command.arguments)
            if (argument.contains(u'/'))
                argument = QDir::cleanPath(argument);
    const QString written = withCleanPaths(text);
    if (ApertiumPipeline::parseCommands(written) != commands) {
        reason = QStringLiteral("its paths cannot be written plainly");
        return std::nullopt;
    }
    return written;
}

namespace {

// Each group of alternatives needs one installed package; the missing groups' first names.
QStringList missingPackages(const QByteArray& control, PackageCommandRunner& runner,
                            const std::atomic<bool>& cancelled) {
    QStringList missing;
    const QString depends = controlField(control, QStringLiteral("Depends"));
    for (const QString& group : depends.split(u',', Qt::SkipEmptyParts)) {
        QStringList names;
        for (const QString& alternative : group.split(u'|', Qt::SkipEmptyParts))
            names.append(alternative.trimmed().section(u' ', 0, 0).section(u':', 0, 0).section(u'(', 0, 0));
        bool found = false;
        for (const QString& name : names) {
            if (name.isEmpty())
                continue;
            const auto query = runner.run(QStringLiteral("dpkg-query"),
                                          {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), name},
                                          QDir::tempPath(), cancelled);
            if (query.exitCode == 0 &&
                QString::fromUtf8(query.output).endsWith(QStringLiteral(" installed"))) {
                found = true;
                break;
            }
        }
        if (!found && !names.isEmpty())
            missing.append(names.first());
    }
    return missing;
}

std::optional<Failure> runInstall(const QString& userFolder, PackageCommandRunner& runner,
                                  const std::atomic<bool>& cancelled, const QString& source,
                                  const QString& target) {
    const auto direction = ApertiumPairs::packagedDirection(source, target);
    if (!direction)
        return Failure{true, QStringLiteral("No Debian package holds the pair %1-%2.").arg(source, target)};
    if (!QDir().mkpath(userFolder))
        return failure(QStringLiteral("The folder %1 cannot be made.").arg(userFolder));
    removeStaleStaging(userFolder);
    const auto stopped = [&] { return cancelled.load(); };
    const Failure cancelledFailure = failure(QStringLiteral("The install was stopped."));

    QTemporaryDir download; // made 0700
    if (!download.isValid())
        return failure(QStringLiteral("No temporary folder could be made."));
    // Only what the signed archive index vouches for.
    const auto fetched = runner.run(QStringLiteral("apt-get"),
                                    {QStringLiteral("-q"), QStringLiteral("-o"),
                                     QStringLiteral("APT::Get::AllowUnauthenticated=false"),
                                     QStringLiteral("download"), direction->package},
                                    download.path(), cancelled);
    if (stopped())
        return cancelledFailure;
    if (!fetched.started)
        return failure(QStringLiteral("apt-get could not be started."));
    if (fetched.exitCode != 0)
        return failure(QStringLiteral("apt-get could not fetch %1: %2")
                           .arg(direction->package, lastLine(fetched.errors)));
    const QStringList debs = QDir(download.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    if (debs.size() != 1)
        return failure(QStringLiteral("apt-get fetched no single package of %1.").arg(direction->package));
    const QString deb = QDir(download.path()).filePath(debs.first());

    const auto control =
        runner.run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb}, download.path(), cancelled);
    if (stopped())
        return cancelledFailure;
    if (control.exitCode != 0 ||
        controlField(control.output, QStringLiteral("Package")) != direction->package)
        return failure(QStringLiteral("The fetched file is not the package %1.").arg(direction->package));
    const QStringList missing = missingPackages(control.output, runner, cancelled);
    if (stopped())
        return cancelledFailure;
    if (!missing.isEmpty())
        return failure(QStringLiteral("%1 needs tools that are not installed: %2. An administrator can "
                                      "install them with: sudo apt install %3")
                           .arg(direction->package, missing.join(QStringLiteral(", ")), missing.join(u' ')));

    QTemporaryDir staging(QDir(userFolder).filePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        return failure(QStringLiteral("No staging folder could be made in %1.").arg(userFolder));
    const auto unpacked = runner.run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, staging.path()},
                                     download.path(), cancelled);
    if (stopped())
        return cancelledFailure;
    if (unpacked.exitCode != 0)
        return failure(QStringLiteral("dpkg-deb could not unpack %1: %2")
                           .arg(direction->package, lastLine(unpacked.errors)));

    const QDir unpackedData(staging.path() + QString::fromLatin1(AptTranslationPackInstaller::systemFolder));
    const QStringList pairFolders = unpackedData.entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                        .filter(QRegularExpression("^(?!modes$).+$"));
    const QStringList modeFiles = QDir(unpackedData.filePath(QStringLiteral("modes")))
                                      .entryList({QStringLiteral("*.mode")}, QDir::Files);
    if (pairFolders.isEmpty() || modeFiles.isEmpty())
        return failure(QStringLiteral("%1 holds no Apertium pair.").arg(direction->package));
    QList<QPair<QString, QString>> modes;
    for (const QString& name : modeFiles) {
        QFile file(unpackedData.filePath(QStringLiteral("modes/") + name));
        if (!file.open(QIODevice::ReadOnly))
            return failure(QStringLiteral("The mode %1 cannot be read.").arg(name));
        QString reason;
        const auto accepted = AptTranslationPackInstaller::acceptedMode(QString::fromUtf8(file.readAll()),
                                                                        userFolder, pairFolders, reason);
        if (!accepted)
            return failure(QStringLiteral("The mode %1 was refused: %2.").arg(name, reason));
        modes.append({name, *accepted});
    }
    if (stopped())
        return cancelledFailure;

    // Into place: the pair's folders, replacing an older copy, then the modes.
    for (const QString& pair : pairFolders) {
        const QString destination = QDir(userFolder).filePath(pair);
        if (QFileInfo::exists(destination)) {
            const QString old = staging.path() + QStringLiteral("/old-") + pair;
            if (!QDir().rename(destination, old))
                return failure(QStringLiteral("%1 cannot be replaced.").arg(destination));
        }
        if (!QDir().rename(unpackedData.filePath(pair), destination))
            return failure(QStringLiteral("%1 cannot be moved into place.").arg(pair));
    }
    const QString modesFolder = QDir(userFolder).filePath(QStringLiteral("modes"));
    if (!QDir().mkpath(modesFolder))
        return failure(QStringLiteral("The folder %1 cannot be made.").arg(modesFolder));
    for (const auto& [name, text] : modes) {
        QSaveFile file(QDir(modesFolder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            return failure(QStringLiteral("The mode %1 cannot be written.").arg(name));
    }
    return std::nullopt;
}

} // namespace
