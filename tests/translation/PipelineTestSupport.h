#pragma once
// Shared by the pipeline tests: the stages a diagnostics run writes, and waiting for
// asynchronous results with the event loop running.
#include "translation/TranslationDiagnostics.h"

#include <QFuture>
#include <QMutex>
#include <QStringList>
#include <QTest>

// Collects the timing log's lines for the lifetime of the object.
class StageLines {
public:
    StageLines() {
        TranslationDiagnostics::setEchoForTesting([this](const QString& line) {
            QMutexLocker lock(&mutex_);
            lines_.append(line);
        });
    }
    ~StageLines() { TranslationDiagnostics::setEchoForTesting({}); }

    // The details of the stages with this name, in order.
    QStringList details(const QString& stage) const {
        QMutexLocker lock(&mutex_);
        QStringList found;
        for (const QString& echoed : lines_) {
            // "[product][Translate] run#<id> <stage, padded> +<t>ms  Δ<t>ms  <detail>\n"
            const qsizetype run = echoed.indexOf(QLatin1String("run#"));
            if (run < 0)
                continue;
            const QString line = echoed.mid(run).chopped(echoed.endsWith(u'\n') ? 1 : 0);
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (words.size() < 2 || words[1] != stage)
                continue;
            const qsizetype delta = line.indexOf(QChar(0x0394));
            const qsizetype start = line.indexOf(QLatin1String("ms  "), delta);
            found.append(line.mid(start + 4));
        }
        return found;
    }
    QString detail(const QString& stage) const { return details(stage).value(0, QStringLiteral("<none>")); }
    qsizetype count() const {
        QMutexLocker lock(&mutex_);
        return lines_.size();
    }

private:
    mutable QMutex mutex_;
    QStringList lines_;
};

template <typename T> T awaitFuture(QFuture<T> future, int timeoutMs = 60000) {
    // result() would block the event loop that finishes continuations on this thread.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs))
        return T();
    return future.result();
}
