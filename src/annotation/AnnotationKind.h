#pragma once
#include "annotation/AnnotationImage.h"
#include "annotation/TranslatedBlock.h"
#include "platform/RawEnum.h"
#include <array>
#include <variant>

// What an annotation element is, with the little data some kinds carry: the text of
// a text or watermark, the label of a step badge, a pasted picture, a translated
// block. Geometry and style live in the element.
class AnnotationKind {
public:
    enum class Case {
        arrow,
        line,
        rectangle,
        ellipse,
        freehand,
        highlighter,
        text,
        stepBadge,
        watermark,
        mosaic,
        blur,
        magnifier,
        spotlight,
        image,
        translatedText
    };

    AnnotationKind() = default;             // an arrow
    static AnnotationKind plain(Case kind); // a case without payload; text-carrying cases get ""
    static AnnotationKind arrow() { return plain(Case::arrow); }
    static AnnotationKind line() { return plain(Case::line); }
    static AnnotationKind rectangle() { return plain(Case::rectangle); }
    static AnnotationKind ellipse() { return plain(Case::ellipse); }
    static AnnotationKind freehand() { return plain(Case::freehand); }
    static AnnotationKind highlighter() { return plain(Case::highlighter); }
    static AnnotationKind text(const QString& text);
    static AnnotationKind stepBadge(const QString& label);
    static AnnotationKind watermark(const QString& text);
    static AnnotationKind mosaic() { return plain(Case::mosaic); }
    static AnnotationKind blur() { return plain(Case::blur); }
    static AnnotationKind magnifier() { return plain(Case::magnifier); }
    static AnnotationKind spotlight() { return plain(Case::spotlight); }
    static AnnotationKind image(const AnnotationImage& image);
    static AnnotationKind translatedText(const TranslatedBlock& block);

    Case kind() const { return m_case; }
    bool is(Case kind) const { return m_case == kind; }
    // The text of a text or watermark, or the label of a step badge; null otherwise.
    const QString* textPayload() const;
    const AnnotationImage* imagePayload() const;
    const TranslatedBlock* blockPayload() const;

    // Mosaic, blur and magnifier; not spotlight.
    bool isRegionEffect() const;

    QJsonObject toJson() const;
    static AnnotationKind fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});

    friend bool operator==(const AnnotationKind& a, const AnnotationKind& b) {
        return a.m_case == b.m_case && a.m_payload == b.m_payload;
    }

private:
    using Payload = std::variant<std::monostate, QString, AnnotationImage, TranslatedBlock>;
    AnnotationKind(Case kind, Payload payload) : m_case(kind), m_payload(std::move(payload)) {}

    Case m_case = Case::arrow;
    Payload m_payload;
};

// The case names, which are also the keys of the encoded form.
inline constexpr std::array<std::pair<AnnotationKind::Case, const char*>, 15>
rawValueTable(AnnotationKind::Case) {
    using C = AnnotationKind::Case;
    return {{{C::arrow, "arrow"},
             {C::line, "line"},
             {C::rectangle, "rectangle"},
             {C::ellipse, "ellipse"},
             {C::freehand, "freehand"},
             {C::highlighter, "highlighter"},
             {C::text, "text"},
             {C::stepBadge, "stepBadge"},
             {C::watermark, "watermark"},
             {C::mosaic, "mosaic"},
             {C::blur, "blur"},
             {C::magnifier, "magnifier"},
             {C::spotlight, "spotlight"},
             {C::image, "image"},
             {C::translatedText, "translatedText"}}};
}

size_t qHash(const AnnotationKind& kind, size_t seed = 0);
