#pragma once
#include "annotation/AnnotationStyle.h"
#include "annotation/AnnotationTool.h"
#include "annotation/RGBAColor.h"
#include "editor/session/EditorStyleDefaults.h"

#include <QHash>
#include <QObject>
#include <QSizeF>
#include <memory>

class AnnotationStyleStorage;
class EditorDocumentSession;
struct AnnotationElement;
struct AnnotationStyleStore;

// The active tool, the style values the toolbar shows and what each tool remembers of its
// style, loaded from and saved to the style storage. `aboutToChange` fires before every
// assignment of a published value.
class EditorStyleMemory : public QObject {
    Q_OBJECT

public:
    // What each tool remembers.
    struct PerTool {
        QHash<AnnotationTool, RGBAColor> colors;
        QHash<AnnotationTool, double> widths = EditorStyleDefaults::toolWidths();
        QHash<AnnotationTool, double> fontSizes;
        QHash<AnnotationTool, bool> dashed;
        QHash<AnnotationTool, bool> shadow;
        QHash<AnnotationTool, bool> outline;
        QHash<AnnotationTool, bool> fill;
        QHash<AnnotationTool, double> outlineWidth;
        QHash<AnnotationTool, double> shadowRadius;
        QHash<AnnotationTool, QSizeF> shadowOffset;
        QHash<AnnotationTool, double> dashLength;
        QHash<AnnotationTool, double> opacity;
        QHash<AnnotationTool, double> fillOpacity;
    };

    EditorStyleMemory(const EditorDocumentSession& session, std::shared_ptr<AnnotationStyleStorage> storage,
                      bool persists);

    void load(const AnnotationStyleStore& store);
    // The stored value, or the defaults.
    AnnotationStyleStore stored() const;
    // Saves the memory unless this editor keeps it to itself.
    void persist();

    AnnotationTool tool() const { return tool_; }
    void assignTool(AnnotationTool tool);
    // The primary selected element's tool, else the active one.
    AnnotationTool styleStateTool() const;
    PerTool& perTool() { return perTool_; }
    const PerTool& perTool() const { return perTool_; }

    RGBAColor strokeColor() const { return strokeColor_; }
    double lineWidth() const { return lineWidth_; }
    double mosaicBlockSize() const { return mosaicBlockSize_; }
    double blurRadius() const { return blurRadius_; }
    double magnifierZoom() const { return magnifierZoom_; }
    bool dashed() const { return dashed_; }
    bool shadowEnabled() const { return shadowEnabled_; }
    bool outlineEnabled() const { return outlineEnabled_; }
    bool fillEnabled() const { return fillEnabled_; }
    double textFontSize() const { return textFontSize_; }
    double watermarkAngle() const { return watermarkAngle_; }
    double watermarkOpacity() const { return watermarkOpacity_; }
    double watermarkSpacing() const { return watermarkSpacing_; }
    double spotlightVeilOpacity() const { return spotlightVeilOpacity_; }
    double elementOpacity() const { return elementOpacity_; }

    void assignStrokeColor(const RGBAColor& color);
    void assignLineWidth(double width);
    void assignMosaicBlockSize(double size);
    void assignBlurRadius(double radius);
    void assignMagnifierZoom(double zoom);
    void assignDashed(bool on);
    void assignShadow(bool on);
    void assignOutline(bool on);
    void assignFill(bool on);
    void assignTextFontSize(double size);
    void assignWatermarkAngle(double degrees);
    void assignWatermarkOpacity(double opacity);
    void assignWatermarkSpacing(double spacing);
    void assignSpotlightVeilOpacity(double opacity);
    void assignElementOpacity(double opacity);

    // The values shown when the tool changes.
    void toolSwitched(AnnotationTool previous, AnnotationTool next);
    // The switches of the active tool.
    void refreshStyleToggles();
    // The values shown for a selected element.
    void syncStyleControls(const AnnotationElement& element);
    void rememberFontSize(double size);
    void resetToggles(AnnotationTool tool);
    // The style of a new element.
    AnnotationStyle currentStyle() const;
    // The palette, then the recent colours that are not close to one of it.
    static QList<RGBAColor> availableColors(const QList<RGBAColor>& recent);

signals:
    void aboutToChange();
    void toolChanged(AnnotationTool tool);
    void strokeColorChanged(const RGBAColor& color);
    void lineWidthChanged(double width);
    void mosaicBlockSizeChanged(double size);
    void blurRadiusChanged(double radius);
    void magnifierZoomChanged(double zoom);
    void dashedChanged(bool on);
    void shadowEnabledChanged(bool on);
    void outlineEnabledChanged(bool on);
    void fillEnabledChanged(bool on);
    void textFontSizeChanged(double size);
    void watermarkAngleChanged(double degrees);
    void watermarkOpacityChanged(double opacity);
    void watermarkSpacingChanged(double spacing);
    void spotlightVeilOpacityChanged(double opacity);
    void elementOpacityChanged(double opacity);

private:
    RGBAColor persistableSharedColor() const;

    const EditorDocumentSession& session_;
    std::shared_ptr<AnnotationStyleStorage> storage_;
    bool persists_ = true;
    bool isLoading_ = false;
    AnnotationTool tool_ = AnnotationTool::arrow;
    RGBAColor strokeColor_ = RGBAColor::Palette::red;
    double lineWidth_ = 24;
    double mosaicBlockSize_ = 16;
    double blurRadius_ = 12;
    double magnifierZoom_ = 4;
    bool dashed_ = false;
    bool shadowEnabled_ = false;
    bool outlineEnabled_ = true;
    bool fillEnabled_ = false;
    double textFontSize_ = 40;
    double watermarkAngle_ = EditorStyleDefaults::watermarkAngle;
    double watermarkOpacity_ = EditorStyleDefaults::watermarkOpacity;
    double watermarkSpacing_ = EditorStyleDefaults::watermarkSpacing;
    double spotlightVeilOpacity_ = EditorStyleDefaults::spotlightVeilOpacity;
    double elementOpacity_ = 1;
    PerTool perTool_;
};
