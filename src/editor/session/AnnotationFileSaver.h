#pragma once
// Saves a finished image where the user chooses: a modal save panel for one PNG,
// proposed as "Tovra_<date>_<time>.png" in the Desktop folder, written atomically.
// A failed write leaves any file already there whole and says so in a toast.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class SaveFileDialog;

struct AnnotationFileSaver {
    enum class Outcome { saved, cancelled, failed };

    static constexpr double failureToastSeconds = 1.6;

    // Main thread only: the panel blocks it until the user answers.
    static Outcome save(const QByteArray& png);
    static Outcome save(const QByteArray& png, SaveFileDialog& dialog, const QDateTime& now);
    // The same with the PNG asked for only once the user has chosen where: what makes it
    // runs while the panel is up.
    static Outcome save(const std::function<QByteArray()>& png, SaveFileDialog& dialog, const QDateTime& now);

    // "Tovra_yyyyMMdd_HHmmss.png" in local time, in ASCII digits whatever the locale.
    static QString defaultFileName(const QDateTime& now);
    // The desktop folder when it exists.
    static std::optional<QString> desktopFolder();
};
