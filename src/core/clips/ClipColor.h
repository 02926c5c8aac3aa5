#pragma once
// A colour named by clip text: "#…" hexadecimal, rgb()/rgba() or hsl().
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ClipColor {
public:
    struct Format {
        QString label;
        QString value;
        bool operator==(const Format&) const = default;
    };

    // Channels are clamped into 0...255 and alpha into 0...1; a NaN alpha becomes 0.
    ClipColor(qint64 red, qint64 green, qint64 blue, double alpha);

    int red() const { return red_; }
    int green() const { return green_; }
    int blue() const { return blue_; }
    double alpha() const { return alpha_; }

    QString hex() const;
    QList<Format> formats() const;

    static std::optional<ClipColor> parse(const QString& text);
    // The title of the best colour among the candidates (hsl over rgb over hex), or none.
    static std::optional<QString> preferredDisplayText(const QStringList& candidates);

    bool operator==(const ClipColor&) const = default;

private:
    int red_;
    int green_;
    int blue_;
    double alpha_;
};
