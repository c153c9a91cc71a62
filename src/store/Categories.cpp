/*
 * Maps a category cell's number to a category and its fixed colour.
 */
#include "store/Categories.h"

#include "platform/Text.h"

namespace store {

std::optional<int> categoryOf(const QString &cell)
{
    const double v = platform::Val(cell);
    for (int k = 0; k < kCategoryCount; ++k) {
        if (v == double(k))
            return k;
    }
    return std::nullopt;
}

std::optional<Rgb> categoryColor(const QString &cell)
{
    const std::optional<int> k = categoryOf(cell);
    if (!k)
        return std::nullopt;
    // categoryOf only yields 0 to 10, so the index stays inside the eleven-entry table.
    return kCategoryColors[size_t(*k)];
}

} // namespace store
