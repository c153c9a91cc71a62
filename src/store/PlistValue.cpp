/*
 * Implements property-list value access, copy-on-write container access, equality, and the
 * dictionary's key lookup. Each typed accessor reads only its own variant alternative and
 * otherwise returns a neutral value. PlistDict keeps keys and values side by side in stored order.
 * Below 16 keys it scans them; from 16 keys it lazily builds an open-addressing table of entry
 * numbers, which insert then keeps in step. Every lookup first tries the entry after the last one
 * found, so reading keys in stored order costs one comparison each.
 */
#include "store/PlistValue.h"

namespace store {

namespace {
// At fewer keys than this, lookUp scans linearly and never builds the index.
constexpr qsizetype kIndexThreshold = 16;
}

bool PlistValue::toBool() const
{
    const bool *b = std::get_if<bool>(&m_v);
    return b && *b;
}

qint64 PlistValue::toInteger() const
{
    const qint64 *i = std::get_if<qint64>(&m_v);
    return i ? *i : 0;
}

double PlistValue::toReal() const
{
    const double *d = std::get_if<double>(&m_v);
    return d ? *d : 0.0;
}

QDateTime PlistValue::toDate() const
{
    const QDateTime *d = std::get_if<QDateTime>(&m_v);
    return d ? *d : QDateTime();
}

QString PlistValue::toString() const
{
    const QString *s = std::get_if<QString>(&m_v);
    return s ? *s : QString();
}

QByteArray PlistValue::toData() const
{
    const QByteArray *b = std::get_if<QByteArray>(&m_v);
    return b ? *b : QByteArray();
}

Rgb PlistValue::toColor() const
{
    const PlistColor *c = std::get_if<PlistColor>(&m_v);
    return c ? c->rgb : 0;
}

QString PlistValue::toFilePath() const
{
    const PlistFile *f = std::get_if<PlistFile>(&m_v);
    return f ? f->path : QString();
}

const PlistArray &PlistValue::toArray() const
{
    // A function-local static lets a value of another kind return a reference that outlives the
    // call.
    static const PlistArray empty;
    const auto *a = std::get_if<std::shared_ptr<PlistArray>>(&m_v);
    return a ? **a : empty;
}

const PlistDict &PlistValue::toDict() const
{
    static const PlistDict empty;
    const auto *d = std::get_if<std::shared_ptr<PlistDict>>(&m_v);
    return d ? **d : empty;
}

PlistArray &PlistValue::array()
{
    auto *a = std::get_if<std::shared_ptr<PlistArray>>(&m_v);
    // A value of another kind is replaced by an empty array, losing what it held; a shared array
    // is copied first so that changes do not reach other values sharing it.
    if (!a) {
        m_v = std::make_shared<PlistArray>();
        a = std::get_if<std::shared_ptr<PlistArray>>(&m_v);
    } else if (a->use_count() > 1) {
        *a = std::make_shared<PlistArray>(**a);
    }
    return **a;
}

PlistDict &PlistValue::dict()
{
    auto *d = std::get_if<std::shared_ptr<PlistDict>>(&m_v);
    if (!d) {
        m_v = std::make_shared<PlistDict>();
        d = std::get_if<std::shared_ptr<PlistDict>>(&m_v);
    } else if (d->use_count() > 1) {
        *d = std::make_shared<PlistDict>(**d);
    }
    return **d;
}

bool operator==(const PlistValue &a, const PlistValue &b)
{
    if (a.kind() != b.kind())
        return false;
    // Containers compare by contents rather than by pointer; the other kinds use the variant's
    // equality, where colours compare by their RGB bits only.
    switch (a.kind()) {
    case PlistValue::Kind::Array:
        return a.toArray() == b.toArray();
    case PlistValue::Kind::Dict:
        return a.toDict() == b.toDict();
    default:
        return a.m_v == b.m_v;
    }
}

PlistDict::PlistDict(std::initializer_list<std::pair<QString, PlistValue>> entries)
{
    for (const auto &[k, v] : entries)
        insert(k, v);
}

void PlistDict::reserve(qsizetype n)
{
    m_keys.reserve(n);
    m_values.reserve(size_t(n));
    m_hashes.reserve(size_t(n));
}

namespace {
size_t hashOf(const QString &key)
{
    return qHash(key, QHashSeed::globalSeed());
}

quint32 checkOf(size_t hash)
{
    return quint32(quint64(hash) >> 32);
}
} // namespace

void PlistDict::buildIndex() const
{
    // The table size is a power of two, at least 64 and at least twice the key count, so it is at
    // most half full and every probe meets an empty slot. For 100 keys: 64, then 128, then 256.
    size_t capacity = 64;
    while (capacity < size_t(m_keys.size()) * 2)
        capacity *= 2;
    // Hashes are recomputed only when their count differs from the keys', as after inserts made
    // while no index existed.
    if (m_hashes.size() != size_t(m_keys.size())) {
        m_hashes.resize(size_t(m_keys.size()));
        for (qsizetype i = 0; i < m_keys.size(); ++i)
            m_hashes[size_t(i)] = hashOf(m_keys[i]);
    }
    m_slots.assign(capacity, Slot{-1, 0});
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        placeInIndex(i);
}

void PlistDict::placeInIndex(qsizetype entry) const
{
    const size_t mask = m_slots.size() - 1;
    const size_t hash = m_hashes[size_t(entry)];
    // Linear probing starts at the hash's low bits; the mask works because the size is a power of
    // two.
    size_t slot = hash & mask;
    while (m_slots[slot].entry >= 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = Slot{qint32(entry), checkOf(hash)};
}

qsizetype PlistDict::indexOf(const QString &key, size_t *hash) const
{
    // Keys are unique, so an equal key is the entry. No hash is needed then:
    // insert only uses it for a key that is not there yet.
    if (m_next < m_keys.size() && m_keys[m_next] == key)
        return m_next++;
    // When the guess misses, a full lookup follows; a hit moves the next guess past the found
    // entry.
    const qsizetype found = lookUp(key, hash);
    if (found >= 0)
        m_next = found + 1;
    return found;
}

qsizetype PlistDict::lookUp(const QString &key, size_t *hash) const
{
    if (m_keys.size() < kIndexThreshold) {
        for (qsizetype i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] == key)
                return i;
        }
        return -1;
    }
    // The index is rebuilt when it was never built or its hashes are out of step with the keys.
    if (m_slots.empty() || m_hashes.size() != size_t(m_keys.size()))
        buildIndex();
    const size_t h = hashOf(key);
    // The hash is reported only on the indexed path; on the scanning path the caller's value is
    // left unchanged.
    if (hash)
        *hash = h;
    const size_t mask = m_slots.size() - 1;
    const quint32 check = checkOf(h);
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const Slot s = m_slots[slot];
        if (s.entry < 0)
            return -1;
        if (s.check == check && m_keys[s.entry] == key)
            return s.entry;
    }
}

const PlistValue *PlistDict::find(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : &m_values[size_t(i)];
}

PlistValue *PlistDict::find(const QString &key)
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : &m_values[size_t(i)];
}

PlistValue PlistDict::value(const QString &key) const
{
    const PlistValue *v = find(key);
    return v ? *v : PlistValue();
}

void PlistDict::insert(QString &&key, PlistValue value)
{
    size_t hash = 0;
    const qsizetype i = indexOf(key, &hash);
    if (i >= 0) {
        m_values[size_t(i)] = std::move(value);
        return;
    }
    // This is decided before appending. Without an index, the hash is not stored and the table is
    // built later from scratch.
    const bool indexed = !m_slots.empty() && m_hashes.size() == size_t(m_keys.size());
    m_keys.append(std::move(key));
    m_values.push_back(std::move(value));
    m_next = m_keys.size(); // a reader storing keys compares none on the way
    if (!indexed)
        return; // built when first needed
    m_hashes.push_back(hash);
    // The table grows once it would be more than half full. For example, the 33rd key in 64 slots
    // triggers a rebuild with 128 slots.
    if (size_t(m_keys.size()) * 2 > m_slots.size())
        buildIndex();
    else
        placeInIndex(m_keys.size() - 1);
}

bool operator==(const PlistDict &a, const PlistDict &b)
{
    // Since keys are unique, equal sizes plus every key of `a` found in `b` with an equal value
    // mean the key sets match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const PlistValue *other = b.find(a.keyAt(i));
        if (!other || !(*other == a.valueAt(i)))
            return false;
    }
    return true;
}

} // namespace store
