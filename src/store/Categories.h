// Note categories: none or one of ten coloured labels. The colours are fixed
// whatever the user names the categories; the list rows, the category swatch,
// the note information sheet and the preferences window all take them here.
#pragma once

#include "store/Rgb.h"

#include <QString>
#include <array>
#include <optional>

namespace store {

inline constexpr int kCategoryCount = 11; // 0 (none) to 10

// The category color table, categories 0 to 10.
inline constexpr std::array<Rgb, kCategoryCount> kCategoryColors{
    rgb(0xFF, 0xFF, 0xFF), rgb(0xFC, 0x78, 0x78), rgb(0xFF, 0xC8, 0x8C), rgb(0xFF, 0xFF, 0xB4),
    rgb(0xC8, 0xFF, 0xC8), rgb(0xD2, 0xE6, 0xF5), rgb(0xDC, 0xC8, 0xFF), rgb(0x7F, 0x7F, 0x7F),
    rgb(0xBE, 0x8C, 0x7E), rgb(0x64, 0xD8, 0xD0), rgb(0x44, 0x77, 0xD7)};

// The category a category cell stands for: its leading number, when that is
// exactly one of 0 to 10 (an empty cell or one without a number is 0); any
// other value (11, -1, 2.5) is no category at all.
std::optional<int> categoryOf(const QString &cell);

// The colour of a category cell, or nothing when it is no category.
std::optional<Rgb> categoryColor(const QString &cell);

} // namespace store
