// The word lookup over the installed WordNet and GCIDE databases: finding, inflating,
// adapting and parsing the entries of 1,000 WordNet headwords, warm and for the first word
// after the databases are opened, against the dict program asking a private dictd for the
// same words from the same files.
#include "BenchSmoke.h"
#include "platform/linux/DictdDatabases.h"
#include "translation/SystemDictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString folder = QStringLiteral("/usr/share/dictd");

// Single-word headwords spread evenly over the index.
QStringList sampleWords(int count) {
    QFile index(folder + QStringLiteral("/wn.index"));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression word(QStringLiteral("^[a-z]{3,}$"));
    QStringList all;
    while (!index.atEnd()) {
        const QString headword = QString::fromUtf8(index.readLine()).section(u'\t', 0, 0);
        if (word.match(headword).hasMatch())
            all.append(headword);
    }
    QStringList picked;
    const qsizetype step = std::max<qsizetype>(1, all.size() / count);
    for (qsizetype i = 0; i < all.size() && picked.size() < count; i += step)
        picked.append(all.at(i));
    return picked;
}

struct Figures {
    double warmMeanMs = 0;
    double warmWorstMs = 0;
    double firstMs = 1e18;
    int found = 0;
};
Figures figures;
QStringList words;

void BM_FirstAfterStart(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        DictdDatabases databases(folder);
        const SystemDictionary dictionary(databases);
        benchmark::DoNotOptimize(dictionary.entry(words.first()));
        figures.firstMs = std::min(figures.firstMs, timer.nsecsElapsed() / 1e6);
    }
}

void BM_Warm(benchmark::State& state) {
    DictdDatabases databases(folder);
    const SystemDictionary dictionary(databases);
    for (const auto& word : words) // the files' pages in memory, as after the first lookups
        benchmark::DoNotOptimize(dictionary.entry(word));
    for (auto _ : state) {
        double total = 0;
        double worst = 0;
        int found = 0;
        for (const auto& word : words) {
            QElapsedTimer timer;
            timer.start();
            const auto entry = dictionary.entry(word);
            const double ms = timer.nsecsElapsed() / 1e6;
            total += ms;
            worst = std::max(worst, ms);
            found += entry ? 1 : 0;
        }
        figures.warmMeanMs = total / words.size();
        figures.warmWorstMs = worst;
        figures.found = found;
    }
}

// dict asking a dictd of our own for every word in one connection; milliseconds per word.
double dictPerWordMs() {
    QTemporaryDir dir;
    // dictd started as root reads its configuration as its own user.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther |
                                          QFile::ReadGroup | QFile::ExeGroup);
    QFile config(dir.filePath(QStringLiteral("dictd.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    config.write(QStringLiteral("global {\n  listen_to 127.0.0.1\n}\n"
                                "database wn {\n  data \"%1/wn.dict.dz\"\n  index \"%1/wn.index\"\n}\n")
                     .arg(folder)
                     .toUtf8());
    config.close();
    config.setPermissions(config.permissions() | QFile::ReadOther | QFile::ReadGroup);
    const QString port = QString::number(20000 + QCoreApplication::applicationPid() % 20000);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("dictd"),
                 {"-d", "nodetach", "-c", config.fileName(), "-p", port, "--listen-to", "127.0.0.1",
                  "--pid-file", dir.filePath(QStringLiteral("dictd.pid"))});
    if (!server.waitForStarted(5000))
        return -1;
    const auto ask = [&](const QStringList& asked) {
        QProcess client;
        client.start(QStringLiteral("dict"), QStringList{"-h", "127.0.0.1", "-p", port, "-d", "wn"} + asked);
        client.waitForFinished(120000);
        return client.exitCode() == 0 ? client.readAllStandardOutput() : QByteArray();
    };
    // Up once it answers.
    for (int attempt = 0; attempt < 100 && ask({words.first()}).isEmpty(); ++attempt)
        QThread::msleep(50);
    ask(words); // the same warm start as ours
    double best = 1e18;
    for (int round = 0; round < benchSize(3, 1); ++round) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray answer = ask(words);
        if (answer.isEmpty())
            best = -1;
        else
            best = std::min(best, timer.nsecsElapsed() / 1e6 / words.size());
    }
    server.terminate();
    if (!server.waitForFinished(5000))
        server.kill();
    return best;
}

} // namespace

BENCHMARK(BM_FirstAfterStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    words = sampleWords(benchSize(1000, 20));
    if (words.isEmpty()) {
        std::fprintf(stderr, "bench dictionary-lookup: no WordNet index in %s\n", qPrintable(folder));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double reference = dictPerWordMs();
    std::printf("bench dictionary-lookup-first: %.2f ms\n", figures.firstMs);
    std::printf("bench dictionary-lookup-warm-worst: %.3f ms (%d of %d words found)\n", figures.warmWorstMs,
                figures.found, int(words.size()));
    if (reference > 0)
        std::printf("bench dictionary-lookup-warm: ours %.3f ms, dict-dictd %.3f ms, speed-up %.1fx\n",
                    figures.warmMeanMs, reference, reference / figures.warmMeanMs);
    else
        std::printf("bench dictionary-lookup-warm: %.3f ms per word (dictd or dict not usable)\n",
                    figures.warmMeanMs);
    std::fflush(stdout);
    return 0;
}
