#include "platform/linux/ApertiumPipeline.h"

#include <QPointer>
#include <QProcessEnvironment>

namespace {

// Apertium's tools read and write UTF-8 only under a UTF-8 locale.
QProcessEnvironment utf8Environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

bool isReserved(QChar c) {
    static const QString reserved = QStringLiteral("\\[]^$/@<>{}");
    return reserved.contains(c);
}

// Pipeline words that a shell would treat specially; such a pipeline is not run.
bool isPlainWord(const QString& word) {
    static const QString special = QStringLiteral("$`;&<>()*?~!#{}");
    for (QChar c : word)
        if (special.contains(c))
            return false;
    return true;
}

} // namespace

std::optional<QList<ApertiumPipeline::Command>> ApertiumPipeline::parseCommands(const QString& pipelineText) {
    QList<Command> commands;
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    auto endWord = [&]() -> bool {
        if (!inWord)
            return true;
        if (!quoted) {
            // The mode's two parameters: the generator's unknown-word option and the
            // tagger's ambiguity option. Unknown words stay unmarked; no ambiguity.
            if (word == QLatin1String("$1")) {
                words.append(QStringLiteral("-n"));
                word.clear();
                inWord = false;
                return true;
            }
            if (word == QLatin1String("$2")) {
                word.clear();
                inWord = false;
                return true;
            }
            if (!isPlainWord(word))
                return false;
        }
        words.append(word);
        word.clear();
        inWord = false;
        quoted = false;
        return true;
    };
    auto endCommand = [&]() -> bool {
        // A quoted empty word is no program to start.
        if (words.isEmpty() || words.first().isEmpty())
            return false;
        commands.append({words.first(), words.mid(1)});
        words.clear();
        return true;
    };
    const QString text = pipelineText.trimmed();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0)
                return std::nullopt;
            const QString inside = text.mid(i + 1, close - i - 1);
            if (c == u'"' && (inside.contains(u'$') || inside.contains(u'`') || inside.contains(u'\\')))
                return std::nullopt;
            word += inside;
            inWord = true;
            quoted = true;
            i = close;
        } else if (c == u'|') {
            if (!endWord() || !endCommand())
                return std::nullopt;
        } else if (c.isSpace()) {
            if (!endWord())
                return std::nullopt;
        } else if (c == u'\\') {
            return std::nullopt;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (!endWord() || !endCommand())
        return std::nullopt;
    return commands;
}

QByteArray ApertiumPipeline::escaped(const QString& text) {
    QString result;
    result.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == QChar(0))
            continue;
        if (isReserved(c))
            result += u'\\';
        result += c;
    }
    return result.toUtf8();
}

QString ApertiumPipeline::unescaped(const QByteArray& stream) {
    const QString text = QString::fromUtf8(stream);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

QString ApertiumPipeline::withSourceIndents(const QString& source, const QString& translation) {
    auto indentOf = [](const QString& line) {
        qsizetype end = 0;
        while (end < line.size() && (line[end] == u' ' || line[end] == u'\t'))
            ++end;
        return end;
    };
    const QStringList sourceLines = source.split(u'\n');
    QStringList lines = translation.split(u'\n');
    // Apertium passes line breaks through as they are; lines that no longer pair up
    // are left alone.
    if (lines.size() != sourceLines.size())
        return translation;
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] = sourceLines[i].left(indentOf(sourceLines[i])) + lines[i].mid(indentOf(lines[i]));
    return lines.join(u'\n');
}

ApertiumPipeline::ApertiumPipeline(QList<Command> commands, QObject* parent)
    : QObject(parent), commands_(std::move(commands)) {}

ApertiumPipeline::~ApertiumPipeline() {
    for (auto& process : processes_) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void ApertiumPipeline::translate(const QString& text, Done done) {
    if (failed_) {
        done(std::nullopt, failure_);
        return;
    }
    queue_.emplace_back(text, std::move(done));
    if (!started_)
        start();
    sendNext();
}

void ApertiumPipeline::start() {
    started_ = true;
    const QProcessEnvironment environment = utf8Environment();
    for (const Command& command : commands_) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(command.program);
        process->setArguments(command.arguments);
        process->setProcessEnvironment(environment);
        process->setStandardErrorFile(QProcess::nullDevice());
        processes_.push_back(std::move(process));
    }
    for (size_t i = 0; i + 1 < processes_.size(); ++i)
        processes_[i]->setStandardOutputProcess(processes_[i + 1].get());
    for (auto& process : processes_) {
        QProcess* raw = process.get();
        connect(raw, &QProcess::finished, this, [this, raw](int code, QProcess::ExitStatus) {
            fail(QStringLiteral("Apertium stage %1 stopped (exit code %2)").arg(raw->program()).arg(code));
        });
        connect(raw, &QProcess::errorOccurred, this, [this, raw](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                fail(QStringLiteral("Apertium stage %1 could not start").arg(raw->program()));
        });
    }
    connect(processes_.back().get(), &QProcess::readyReadStandardOutput, this, &ApertiumPipeline::readOutput);
    for (auto& process : processes_)
        process->start(QIODevice::ReadWrite);
}

void ApertiumPipeline::sendNext() {
    if (failed_ || inFlight_ || queue_.empty())
        return;
    auto [text, done] = std::move(queue_.front());
    queue_.pop_front();
    inFlight_ = std::move(done);
    // The line break lets every stage see the end of the last word before the flush.
    QByteArray block = escaped(text);
    block += '\n';
    block += '\0';
    processes_.front()->write(block);
}

void ApertiumPipeline::readOutput() {
    received_ += processes_.back()->readAllStandardOutput();
    qsizetype end;
    while ((end = received_.indexOf('\0')) >= 0) {
        QByteArray block = received_.left(end);
        received_.remove(0, end + 1);
        if (block.endsWith('\n'))
            block.chop(1);
        if (!inFlight_)
            continue;
        Done done = std::move(*inFlight_);
        inFlight_.reset();
        QPointer<ApertiumPipeline> alive(this);
        done(unescaped(block), QString());
        if (!alive)
            return;
        sendNext();
    }
}

void ApertiumPipeline::fail(const QString& failure) {
    if (failed_)
        return;
    failed_ = true;
    failure_ = failure;
    std::deque<Done> waiting;
    if (inFlight_)
        waiting.push_back(std::move(*inFlight_));
    inFlight_.reset();
    for (auto& entry : queue_)
        waiting.push_back(std::move(entry.second));
    queue_.clear();
    QPointer<ApertiumPipeline> alive(this);
    for (auto& done : waiting) {
        done(std::nullopt, failure);
        if (!alive)
            return;
    }
}

ApertiumProcessRunner::ApertiumProcessRunner(QString program, QStringList arguments, QObject* parent)
    : QObject(parent), program_(std::move(program)), arguments_(std::move(arguments)) {}

ApertiumProcessRunner::~ApertiumProcessRunner() {
    for (QProcess* process : running_) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        delete process;
    }
}

void ApertiumProcessRunner::translate(const QString& text, Done done) {
    auto* process = new QProcess;
    running_.push_back(process);
    process->setProgram(program_);
    process->setArguments(arguments_);
    process->setProcessEnvironment(utf8Environment());
    auto finish = [this, process, done = std::move(done)](std::optional<QString> output, QString failure) {
        std::erase(running_, process);
        process->deleteLater();
        done(std::move(output), std::move(failure));
    };
    auto shared = std::make_shared<decltype(finish)>(std::move(finish));
    connect(process, &QProcess::finished, this, [process, shared](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0) {
            QString output = QString::fromUtf8(process->readAllStandardOutput());
            if (output.endsWith(u'\n'))
                output.chop(1);
            (*shared)(output, QString());
        } else {
            (*shared)(std::nullopt, QStringLiteral("apertium failed (exit code %1): %2")
                                        .arg(code)
                                        .arg(QString::fromUtf8(process->readAllStandardError()).trimmed()));
        }
    });
    connect(process, &QProcess::errorOccurred, this, [shared](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            (*shared)(std::nullopt, QStringLiteral("apertium could not start"));
    });
    process->start();
    process->write(text.toUtf8() + '\n');
    process->closeWriteChannel();
}
