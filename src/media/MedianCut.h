#pragma once
#include <cstdint>
#include <vector>

// Median-cut palette over colours packed 0x00RRGGBB.
namespace MedianCut {

// At most maxColors colours, ascending by packed value. When the samples hold no more
// distinct colours than asked, those colours are returned as they are.
std::vector<uint32_t> palette(const std::vector<uint32_t>& samples, int maxColors);

} // namespace MedianCut
