// The block of ratios each benchmark prints after its table, in the one form
// scripts/bench.sh reads: a heading line beginning "Ratios", then one line
// per ratio, "  <name>  <value>  (<what it is set against>)", the name
// followed by two spaces at least, and a blank line or the end of the output
// after the last. The goals are not the benchmarks' but bench/goals.txt's.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace summary {

struct Ratio
{
    Ratio(std::string name_, double value_, std::string detail_ = {}, const char *format_ = "%.2f")
        : name(std::move(name_)), value(value_), detail(std::move(detail_)), format(format_)
    {
    }
    std::string name;
    double value;
    std::string detail; // what the ratio sets against what, and in what figures
    const char *format;
};

inline void print(const std::string &heading, const std::vector<Ratio> &list)
{
    size_t width = 0;
    for (const Ratio &r : list)
        width = std::max(width, r.name.size());
    std::printf("\nRatios (%s):\n", heading.c_str());
    for (const Ratio &r : list) {
        char value[32];
        std::snprintf(value, sizeof value, r.format, r.value);
        std::printf("  %-*s  %6s", int(width), r.name.c_str(), value);
        if (!r.detail.empty())
            std::printf("  (%s)", r.detail.c_str());
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace summary
