// The settings store: typed values by key, bound to one property-list file in
// the Preferences folder at a time, loaded when bound and saved whole on
// request. The settings file and the note index file both go through it.
// Its messages go to a sink so the core needs no widgets: the GUI passes
// platform::services().msgBox, tests record them.
#pragma once

#include "platform/AtomicFile.h"
#include "store/PlistValue.h"
#include "store/StoredFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace store {

class XMLPreferences
{
public:
    using MessageSink = std::function<void(const QString &)>;

    explicit XMLPreferences(MessageSink messages = {});

    // Binds the store to the file `name` in the Preferences folder, with a
    // fresh dictionary loaded from the file when it exists. An empty name
    // changes nothing.
    void InitPrefFile(const QString &name);
    // Binds the store like InitPrefFile, first offering the file's bytes (and
    // which version of the file they are of) to `read`. When it answers true, the file is loaded into the dictionary
    // only once the store's values are first needed (as InitPrefFile would
    // load it then), so a reader that took what it wants from the bytes
    // spares building a large dictionary that is seldom used.
    void InitPrefFileReading(const QString &name,
                             const std::function<bool(QByteArrayView, const platform::FileIdentity &)> &read);
    // Binds the store like InitPrefFile, with the dictionary loaded from
    // `text`, what the program knows the file held, rather than from the
    // file: for writing over a version another program put there once that
    // is kept aside. A text that does not load gives an empty dictionary.
    void InitPrefFileWithText(const QString &name, QByteArrayView text);
    // Saves the whole dictionary to the bound file. A file that failed to load
    // when bound (damaged, no regular file, far too large) is first kept aside
    // as "<name>.damaged" (or "-2" and so on, never over an earlier copy). A
    // file that already holds exactly what would be written is left as it
    // is. False when nothing was saved; else `written`, when given, gets the
    // bytes the file holds.
    bool WritePrefFile(QByteArray *written = nullptr);
    // The same for a file other programs write too (the note index). `known`
    // is the version of it this run last read or wrote (nothing: none is
    // known, and whatever is there is replaced): another program's version
    // found in its place as the new file goes in is kept beside it
    // (store::write), and `otherVersionKept` gets where. `known` then tells
    // what the file holds.
    bool WritePrefFile(std::optional<KnownVersion> &known, QString *otherVersionKept);

    QString GetPrefString(const QString &key, const QString &defaultValue);
    // Integers beyond 32 bits (written by other programs) read as the nearest
    // 32-bit value; they are written back unchanged unless set.
    int GetPrefInteger(const QString &key, int defaultValue);
    bool GetPrefBoolean(const QString &key, bool defaultValue);
    void SetPrefString(const QString &key, const QString &value);
    void SetPrefInteger(const QString &key, int value);
    void SetPrefBoolean(const QString &key, bool value);
    // Sets the value whatever kind the key held before, without a message:
    // for the note index, a file the program alone writes, where a value of
    // another kind is damage to be written over, not a setting to keep.
    void ReplacePref(const QString &key, PlistValue value);

    // True when the bound file exists but did not load (its message shown).
    // A file that the reader given to InitPrefFileReading took counts as
    // loaded: it is not loaded to answer.
    bool boundFileFailedToLoad() const;
    // The bound file loaded, but its reader found what it holds damaged: the
    // load-failed message shows, as for a file that would not load, and the
    // next save keeps the file aside as "<name>.damaged" before writing over
    // it. The values loaded stay.
    void ReportDamaged();

    // True (after the not-initialised message) when the store is not bound.
    bool NotInitialized();
    // True when the key is absent or holds a value of `kind` (else the
    // wrong-type message).
    bool RightType(const QString &key, PlistValue::Kind kind);
    void ErrorInitMsg();

    bool isBound() const { return m_prefs.has_value() && !m_prefFile.isEmpty(); }
    // The bound file's path, empty when unbound.
    QString boundFile() const { return m_prefFile; }
    // The values of the bound file (empty when unbound).
    const PlistDict &values() const;

    // The messages, word for word.
    static QString messageLookupFailed(const QString &name);
    // With `keptAs`, the message also says where the file as it was is kept.
    static QString messageLoadFailed(const QString &name, const QString &keptAs = QString());
    static QString messageSaveFailed();
    static QString messageNotInitialized();
    static QString messageWrongType(const QString &key);

private:
    // The stored value when the store is bound, the key present and of the
    // right kind; null otherwise (after the message the case calls for).
    const PlistValue *lookup(const QString &key, PlistValue::Kind kind);
    void set(const QString &key, PlistValue value);
    void show(const QString &text) const;

    // Loads the bound file when InitPrefFileReading left that for later.
    void loadPending() const;
    // Marks the bound file as failed to load, keeps it aside as
    // "<name>.damaged" (or "-2" and so on) and tells so, naming the copy.
    void reportLoadFailed() const;
    bool bindTo(const QString &name);
    // WritePrefFile, keeping another program's version when `known` is given.
    bool writeFile(QByteArray *written, std::optional<KnownVersion> *known, QString *otherVersionKept);

    mutable std::optional<PlistDict> m_prefs;
    mutable bool m_loadPending = false; // see InitPrefFileReading
    QString m_prefFile;
    mutable bool m_loadFailed = false; // the bound file exists but did not load
    mutable bool m_keptAside = false;  // ...and is kept as a "<name>.damaged" copy
    MessageSink m_messages;
};

} // namespace store
