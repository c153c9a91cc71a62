// The values a property list holds: nil, Boolean, integer (64-bit, so values
// written by other programs survive), real, date, string, data, array and
// dictionary, plus the colour and file kinds that the reader understands.
// Values are plain values; containers are shared until changed.
#pragma once

#include <QByteArray>
#include "store/Rgb.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>
#include <variant>

namespace store {

class PlistArray;
class PlistDict;

struct PlistColor
{
    Rgb rgb = 0;
    friend bool operator==(PlistColor a, PlistColor b) { return (a.rgb & 0xFFFFFF) == (b.rgb & 0xFFFFFF); }
};

struct PlistFile
{
    QString path;
    friend bool operator==(const PlistFile &a, const PlistFile &b) { return a.path == b.path; }
};

class PlistValue
{
public:
    // In the order of the alternatives of Storage.
    enum class Kind { Nil, Boolean, Integer, Real, Date, String, Data, Array, Dict, Color, File };

    PlistValue() = default;
    PlistValue(bool b) : m_v(b) {}
    PlistValue(int i) : m_v(qint64(i)) {}
    PlistValue(qint64 i) : m_v(i) {}
    PlistValue(double d) : m_v(d) {}
    PlistValue(const QString &s) : m_v(s) {}
    PlistValue(QString &&s) : m_v(std::move(s)) {}
    PlistValue(const char *utf8) : m_v(QString::fromUtf8(utf8)) {}
    PlistValue(const QByteArray &data) : m_v(data) {}
    PlistValue(const QDateTime &date) : m_v(date) {}
    PlistValue(PlistArray array);
    PlistValue(PlistDict dict);
    PlistValue(PlistColor color) : m_v(color) {}
    PlistValue(PlistFile file) : m_v(std::move(file)) {}

    Kind kind() const { return Kind(m_v.index()); }
    bool isNil() const { return kind() == Kind::Nil; }

    // Each gives a neutral value for another kind.
    bool toBool() const;
    qint64 toInteger() const;
    double toReal() const;
    QDateTime toDate() const;
    QString toString() const; // the text of a string
    QByteArray toData() const;
    Rgb toColor() const;
    QString toFilePath() const;
    const PlistArray &toArray() const;
    const PlistDict &toDict() const;

    // Mutable access to a container of that kind (copied first when shared).
    PlistArray &array();
    PlistDict &dict();

    friend bool operator==(const PlistValue &a, const PlistValue &b);

private:
    using Storage = std::variant<std::monostate, bool, qint64, double, QDateTime, QString, QByteArray,
                                 std::shared_ptr<PlistArray>, std::shared_ptr<PlistDict>, PlistColor, PlistFile>;
    Storage m_v;
};

class PlistArray
{
public:
    PlistArray() = default;
    PlistArray(std::initializer_list<PlistValue> values) : m_items(values) {}

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const PlistValue &at(qsizetype i) const { return m_items.at(i); }
    PlistValue &operator[](qsizetype i) { return m_items[i]; }
    void append(PlistValue v) { m_items.append(std::move(v)); }
    const QList<PlistValue> &items() const { return m_items; }

    friend bool operator==(const PlistArray &a, const PlistArray &b) { return a.m_items == b.m_items; }

private:
    QList<PlistValue> m_items;
};

// String keys in the order they were first stored; storing under a key that
// is present replaces its value in place. Keys compare exactly (case kept),
// as property lists of other programs expect.
class PlistDict
{
public:
    PlistDict() = default;
    PlistDict(std::initializer_list<std::pair<QString, PlistValue>> entries);

    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    void reserve(qsizetype n);

    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // The value under the key, or null.
    const PlistValue *find(const QString &key) const;
    PlistValue *find(const QString &key);
    // The value under the key, or nil.
    PlistValue value(const QString &key) const;
    void insert(const QString &key, PlistValue value) { insert(QString(key), std::move(value)); }
    void insert(QString &&key, PlistValue value);

    const QString &keyAt(qsizetype i) const { return m_keys.at(i); }
    const PlistValue &valueAt(qsizetype i) const { return m_values.at(size_t(i)); }
    PlistValue &valueAt(qsizetype i) { return m_values[size_t(i)]; }
    const QList<QString> &keys() const { return m_keys; }

    // Same keys with equal values; the order does not matter.
    friend bool operator==(const PlistDict &a, const PlistDict &b);

private:
    // The entry of the key, or -1; `hash` receives the key's hash when the
    // index is in use.
    qsizetype indexOf(const QString &key, size_t *hash = nullptr) const;
    qsizetype lookUp(const QString &key, size_t *hash) const;
    void buildIndex() const;
    void placeInIndex(qsizetype entry) const;

    QList<QString> m_keys;
    // A vector: growing it moves the values instead of copying them.
    std::vector<PlistValue> m_values;
    // Built on demand once the dictionary is big enough to make scanning
    // slow: open addressing over entry numbers, each key's hash kept so the
    // table grows without hashing the keys again. A slot holds part of its
    // key's hash too, so probing a large table passes over other keys
    // without reading them.
    struct Slot
    {
        qint32 entry; // -1 for an empty slot
        quint32 check; // the upper half of the key's hash
    };
    mutable std::vector<size_t> m_hashes;
    mutable std::vector<Slot> m_slots;
    // The entry after the one last found: readers look keys up in the order
    // they were stored (a note index reads its six keys per note in file
    // order), and one comparison there spares hashing the key and probing.
    mutable qsizetype m_next = 0;
};

inline PlistValue::PlistValue(PlistArray array) : m_v(std::make_shared<PlistArray>(std::move(array))) {}
inline PlistValue::PlistValue(PlistDict dict) : m_v(std::make_shared<PlistDict>(std::move(dict))) {}

} // namespace store
