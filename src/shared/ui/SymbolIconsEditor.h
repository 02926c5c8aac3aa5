#pragma once
// The symbols of the annotation editor's toolbar that the icon theme has no fitting icon
// for, drawn by us in a 16-unit square. SymbolIcons adds them to its table.
#include <QPainter>
#include <functional>

namespace SymbolIconsEditor {
using Drawing = std::function<void(QPainter&, double side)>;
using AddThemed = std::function<void(const char* name, const char* icon)>;
using AddDrawn = std::function<void(const char* name, Drawing drawing)>;
void addSymbols(const AddThemed& themed, const AddDrawn& drawn);
} // namespace SymbolIconsEditor
