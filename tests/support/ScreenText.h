#pragma once
// The lines of text in an image as tesseract reads them, each with its box in the image:
// what a person reads on the screen, for desktop tests that find menu entries by their titles.
#include <QImage>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>

inline QList<std::pair<QString, QRect>> textLines(const QImage& image) {
    QList<std::pair<QString, QRect>> lines;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("text.png"));
    // Menu text is small: twice the size reads better.
    if (!folder.isValid() ||
        !image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(file))
        return lines;
    QProcess reader;
    // One thread: tesseract's thread per core crawls on a machine already busy with other tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    reader.setProcessEnvironment(environment);
    reader.start(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("tsv")});
    if (!reader.waitForFinished(60000))
        return lines;
    QMap<QString, std::pair<QStringList, QRect>> byLine;
    QStringList order;
    for (const QByteArray& row : reader.readAllStandardOutput().split('\n')) {
        // level page block paragraph line word left top width height confidence text
        const QList<QByteArray> fields = row.split('\t');
        if (fields.size() < 12 || fields[0] != "5" || fields[11].trimmed().isEmpty())
            continue;
        const QString key = QString::fromLatin1(fields[2] + '.' + fields[3] + '.' + fields[4]);
        const QRect box(fields[6].toInt() / 2, fields[7].toInt() / 2, fields[8].toInt() / 2,
                        fields[9].toInt() / 2);
        if (!byLine.contains(key))
            order << key;
        auto& line = byLine[key];
        line.first << QString::fromUtf8(fields[11].trimmed());
        line.second = line.second.united(box);
    }
    for (const QString& key : order)
        lines.append({byLine[key].first.join(QLatin1Char(' ')), byLine[key].second});
    return lines;
}
