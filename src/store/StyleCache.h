// A value worked out once per style of a list of runs: a note has a few
// styles for thousands of runs. The keys refer to the runs looked up, which
// outlive the cache.
#pragma once

#include "store/StyleRun.h"

#include <QHash>

#include <utility>

namespace store {

// A run's style as a hash key: the run's text is not part of it.
struct StyleKey
{
    const StyleRun &run;
    bool operator==(const StyleKey &other) const { return sameStyle(run, other.run); }
};

// Hashing the whole font name for every run costs more than the rest of the
// key: its length and outer letters tell a note's few fonts apart.
inline size_t qHash(const StyleKey &key, size_t seed = 0)
{
    const StyleRun &r = key.run;
    const QString &f = r.font;
    return qHashMulti(seed, r.bold, r.italic, r.underline, r.size, r.color & 0xFFFFFF, f.size(),
                      f.isEmpty() ? 0 : f.front().unicode(), f.isEmpty() ? 0 : f.back().unicode());
}

// The value a hash of a run's style gives, the runs of one style in a row
// looked up once.
template <class Value, class Make>
class StyleCache
{
public:
    explicit StyleCache(Make make)
        : m_make(std::move(make))
    {
    }
    const Value &operator()(const StyleRun &run)
    {
        if (m_last && sameStyle(*m_lastRun, run))
            return *m_last;
        auto found = m_values.constFind(StyleKey{run});
        if (found == m_values.cend())
            found = m_values.insert(StyleKey{run}, m_make(run));
        m_lastRun = &run;
        m_last = &*found;
        return *m_last;
    }

private:
    Make m_make;
    QHash<StyleKey, Value> m_values;
    const StyleRun *m_lastRun = nullptr;
    const Value *m_last = nullptr;
};

} // namespace store
