// Text passed over eight bytes at a time: a word read first byte lowest, and
// which of its bytes hold a value.
#pragma once

#include <QtEndian>
#include <QtGlobal>

#include <cstring>

namespace store::bytewords {

inline constexpr quint64 kOnes = 0x0101010101010101ULL;
inline constexpr quint64 kTopBits = 0x8080808080808080ULL;

// The eight bytes at `p`, the first lowest.
inline quint64 load(const void *p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return qFromLittleEndian(word);
}

// The top bit of each byte below `limit` (at most 0x80), or equal to `c`.
// The lowest bit set is exact; the borrow may set bits above it.
constexpr quint64 below(quint64 x, uchar limit)
{
    return (x - kOnes * limit) & ~x & kTopBits;
}

constexpr quint64 equal(quint64 x, uchar c)
{
    return below(x ^ (kOnes * c), 1);
}

} // namespace store::bytewords
