#pragma once
#include "annotation/RGBAColor.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class PreferencesStore;

// The editor's remembered style as stored between runs: per-tool maps keyed by the
// tool's raw value, plus the editor-wide values. Stored as JSON in the preferences.
struct AnnotationStyleStore {
    static constexpr int currentVersion = 4;
    static inline const QString defaultsKey = QStringLiteral("annotationStyleDefaults");

    RGBAColor strokeColor = RGBAColor::Palette::red;
    QMap<QString, double> toolWidths;
    std::optional<QMap<QString, bool>> toolDashed;
    std::optional<QMap<QString, bool>> toolShadow;
    std::optional<QMap<QString, bool>> toolOutline;
    std::optional<QMap<QString, bool>> toolFill;
    std::optional<QMap<QString, double>> toolOutlineWidth;
    std::optional<QMap<QString, double>> toolShadowRadius;
    std::optional<QMap<QString, QList<double>>> toolShadowOffset;
    std::optional<QMap<QString, double>> toolDashLength;
    double textFontSize = 40;
    double mosaicBlockSize = 16;
    double blurRadius = 12;
    std::optional<double> magnifierZoom;
    std::optional<double> watermarkAngle;
    std::optional<double> watermarkOpacity;
    std::optional<double> watermarkSpacing;
    std::optional<double> spotlightVeilOpacity;
    std::optional<QMap<QString, double>> toolOpacity;
    std::optional<QMap<QString, double>> toolFillOpacity;
    std::optional<int> version;

    static AnnotationStyleStore defaults();

    QJsonObject toJson() const;
    // Nothing when the object lacks a required field or holds a field of the wrong type.
    static std::optional<AnnotationStyleStore> fromJson(const QJsonObject& object);

    // The stored value with missing default widths added, or the defaults.
    static AnnotationStyleStore load(const PreferencesStore& preferences);
    void save(PreferencesStore& preferences) const;

    friend bool operator==(const AnnotationStyleStore&, const AnnotationStyleStore&) = default;
};

// Where a controller reads and writes its style memory; the preferences by default.
class AnnotationStyleStorage {
public:
    virtual ~AnnotationStyleStorage() = default;
    virtual AnnotationStyleStore load() = 0;
    virtual void save(const AnnotationStyleStore& store) = 0;

    // The style memory in this preferences store, which outlives the storage.
    static std::shared_ptr<AnnotationStyleStorage> preferences(PreferencesStore& preferences);
};
