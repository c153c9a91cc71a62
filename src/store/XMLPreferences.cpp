/*
 * Keeps a settings dictionary bound to one file in the Preferences folder, loads it when bound or
 * defers that load, and writes it back whole. bindTo resets the state, and the three Init calls
 * differ only in where the dictionary's values come from. Each accessor and the write call
 * loadPending first, so a deferred load always lands before values are read, set or saved. A load
 * that fails sets m_loadFailed and tries at once to keep the file aside; writeFile tries again
 * before replacing it. When the file already holds the exact bytes, writeFile does not write.
 */
#include "store/XMLPreferences.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "store/StoredFile.h"
#include "store/XMLDictionary.h"

#include <QFileInfo>
#include <limits>

namespace store {

namespace {

// The identity of the regular file at `path` when it holds exactly `text`.
std::optional<platform::FileIdentity> fileHolding(const QString &path, const QByteArray &text)
{
    // Comparing sizes first skips mapping the file when the lengths already differ. A directory or
    // a missing path fails isFile.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != text.size())
        return std::nullopt;
    const MappedStoredFile file(path);
    if (!file.ok() || file.bytes() != QByteArrayView(text))
        return std::nullopt;
    // The identity is that of the mapping whose bytes were just compared, so it names the version
    // known to hold `text`.
    return file.identity();
}

} // namespace

XMLPreferences::XMLPreferences(MessageSink messages)
    : m_messages(std::move(messages))
{
}

QString XMLPreferences::messageLookupFailed(const QString &name)
{
    return QStringLiteral("An error occurred whilst reading or creating the settings file '") + name + QLatin1Char('\'');
}

QString XMLPreferences::messageLoadFailed(const QString &name, const QString &keptAs)
{
    QString text = QStringLiteral("An error occurred when reading or creating the settings file '") + name + QLatin1Char('\'');
    // Without a kept copy, the message is the first sentence alone, with no trailing blank lines.
    if (!keptAs.isEmpty())
        text += platform::EndOfLine() + platform::EndOfLine() + QStringLiteral("The file as it was is kept as '") + keptAs
                + QStringLiteral("'.");
    return text;
}

QString XMLPreferences::messageSaveFailed()
{
    return QStringLiteral("An error occurred whilst saving to the settings file.");
}

QString XMLPreferences::messageNotInitialized()
{
    return QStringLiteral("Error Creating Preferences File!!!") + platform::EndOfLine() + platform::EndOfLine()
           + QStringLiteral("You must call InitPrefFile() to initialize the preferences first!");
}

QString XMLPreferences::messageWrongType(const QString &key)
{
    return QStringLiteral("Preferences Error!") + platform::EndOfLine() + platform::EndOfLine()
           + QStringLiteral("This Key does not match the assigned Type!") + platform::EndOfLine()
           + QStringLiteral("Key: ") + key;
}

void XMLPreferences::show(const QString &text) const
{
    // With no sink given at construction, messages are dropped.
    if (m_messages)
        m_messages(text);
}

const PlistDict &XMLPreferences::values() const
{
    // A static empty dictionary keeps the returned reference valid while the store is unbound.
    static const PlistDict empty;
    loadPending();
    return m_prefs ? *m_prefs : empty;
}

bool XMLPreferences::bindTo(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QString folder = platform::preferencesFolder();
    // Only a plain file name names an item of the Preferences folder.
    if (folder.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        show(messageLookupFailed(name));
        return false;
    }
    m_prefFile = folder + QLatin1Char('/') + name;
    // A fresh empty dictionary and cleared flags, so neither the values nor the load failure of an
    // earlier binding carry over.
    m_prefs.emplace();
    m_loadPending = false;
    m_loadFailed = false;
    m_keptAside = false;
    return true;
}

void XMLPreferences::InitPrefFile(const QString &name)
{
    if (!bindTo(name))
        return;
    // A missing file is no failure: the store starts with the empty dictionary.
    if (QFileInfo::exists(m_prefFile) && !XMLDictionary::LoadXML(*m_prefs, m_prefFile))
        reportLoadFailed();
}

void XMLPreferences::InitPrefFileReading(
    const QString &name, const std::function<bool(QByteArrayView, const platform::FileIdentity &)> &read)
{
    if (!bindTo(name) || !QFileInfo::exists(m_prefFile))
        return;
    const MappedStoredFile file(m_prefFile);
    // When the reader takes the bytes, nothing is parsed now; m_prefs stays empty until
    // loadPending.
    if (file.ok() && read(file.bytes(), file.identity())) {
        m_loadPending = true;
        return;
    }
    // A reader that declines has its bytes parsed here from the same mapping. A mapping that
    // failed counts as a load failure.
    if (!file.ok() || !XMLDictionary::LoadXMLText(*m_prefs, file.bytes()))
        reportLoadFailed();
}

void XMLPreferences::InitPrefFileWithText(const QString &name, QByteArrayView text)
{
    // Nothing is reported and m_loadFailed stays false. An empty text, or one that fails, leaves
    // an empty dictionary.
    if (bindTo(name) && !text.isEmpty() && !XMLDictionary::LoadXMLText(*m_prefs, text))
        m_prefs.emplace();
}

void XMLPreferences::loadPending() const
{
    if (!m_loadPending)
        return;
    // The flag is cleared before loading, so a failed deferred load is reported once and not
    // retried by later calls.
    m_loadPending = false;
    if (QFileInfo::exists(m_prefFile) && !XMLDictionary::LoadXML(*m_prefs, m_prefFile))
        reportLoadFailed();
}

void XMLPreferences::reportLoadFailed() const
{
    m_loadFailed = true;
    // Kept at once, so that the message can say where; when that fails, the
    // next write tries again, and writes nothing unless it can.
    QString keptAs;
    // m_keptAside is true only when a copy was made and its name is known. Otherwise writeFile
    // tries to keep the file again before writing over it.
    m_keptAside = keepDamagedFile(m_prefFile, &keptAs) && !keptAs.isEmpty();
    show(messageLoadFailed(QFileInfo(m_prefFile).fileName(), m_keptAside ? keptAs : QString()));
}

bool XMLPreferences::WritePrefFile(QByteArray *written)
{
    return writeFile(written, nullptr, nullptr);
}

bool XMLPreferences::WritePrefFile(std::optional<KnownVersion> &known, QString *otherVersionKept)
{
    return writeFile(nullptr, &known, otherVersionKept);
}

bool XMLPreferences::writeFile(QByteArray *written, std::optional<KnownVersion> *known, QString *otherVersionKept)
{
    if (NotInitialized())
        return false;
    // Without this, a deferred file would be replaced by an empty dictionary's text.
    loadPending();
    // Keep what could not be read before the store's values replace it.
    if (m_loadFailed && !m_keptAside && (QFileInfo::exists(m_prefFile) || QFileInfo(m_prefFile).isSymLink())) {
        QString keptAs;
        // When the damaged file cannot be kept, nothing is written over it.
        if (!keepDamagedFile(m_prefFile, &keptAs)) {
            show(messageSaveFailed());
            return false;
        }
        m_keptAside = true;
        if (!keptAs.isEmpty())
            show(QStringLiteral("The settings file '") + QFileInfo(m_prefFile).fileName()
                 + QStringLiteral("' that could not be read is kept as '") + keptAs + QStringLiteral("'."));
    }
    const QByteArray text = XMLDictionary::ExportXMLString(*m_prefs);
    // After a failed load the comparison is skipped, so the file is always rewritten.
    const std::optional<platform::FileIdentity> holding =
        m_loadFailed ? std::nullopt : fileHolding(m_prefFile, text);
    if (holding) {
        // Nothing would change: no rewrite, no flush to disk.
        if (known)
            *known = KnownVersion{text, *holding};
    } else {
        bool saved = false;
        if (known) {
            StoredWrite done = write(m_prefFile, text, *known, platform::Links::Follow);
            *known = std::move(done.known);
            // otherVersionKept changes only when another version was kept; otherwise it keeps what
            // the caller put there.
            if (otherVersionKept && !done.otherVersion.isEmpty())
                *otherVersionKept = done.otherVersion;
            saved = done.written;
        } else {
            saved = writeStoredFile(m_prefFile, text);
        }
        if (!saved) {
            show(messageSaveFailed());
            return false;
        }
        // The file now holds this store's values, so a later write compares again and keeps
        // nothing aside.
        m_loadFailed = false;
        m_keptAside = false;
    }
    // Also set when nothing was rewritten, since the file already holds exactly these bytes.
    if (written)
        *written = text;
    return true;
}

bool XMLPreferences::NotInitialized()
{
    if (isBound())
        return false;
    ErrorInitMsg();
    return true;
}

void XMLPreferences::ErrorInitMsg()
{
    show(messageNotInitialized());
}

bool XMLPreferences::RightType(const QString &key, PlistValue::Kind kind)
{
    loadPending();
    // An unbound store or an absent key passes, so a first set of any kind is accepted.
    const PlistValue *stored = m_prefs ? m_prefs->find(key) : nullptr;
    if (!stored || stored->kind() == kind)
        return true;
    show(messageWrongType(key));
    return false;
}

const PlistValue *XMLPreferences::lookup(const QString &key, PlistValue::Kind kind)
{
    if (NotInitialized())
        return nullptr;
    loadPending();
    // m_prefs is present here because NotInitialized checked isBound.
    const PlistValue *stored = m_prefs->find(key);
    if (!stored)
        return nullptr;
    if (stored->kind() != kind) {
        show(messageWrongType(key));
        return nullptr;
    }
    return stored;
}

QString XMLPreferences::GetPrefString(const QString &key, const QString &defaultValue)
{
    const PlistValue *v = lookup(key, PlistValue::Kind::String);
    return v ? v->toString() : defaultValue;
}

int XMLPreferences::GetPrefInteger(const QString &key, int defaultValue)
{
    const PlistValue *v = lookup(key, PlistValue::Kind::Integer);
    if (!v)
        return defaultValue;
    // Clamped, not wrapped: 5000000000 reads as 2147483647 and -5000000000 as -2147483648. The
    // stored value stays as it was.
    return int(qBound(qint64(std::numeric_limits<int>::min()), v->toInteger(), qint64(std::numeric_limits<int>::max())));
}

bool XMLPreferences::GetPrefBoolean(const QString &key, bool defaultValue)
{
    const PlistValue *v = lookup(key, PlistValue::Kind::Boolean);
    return v ? v->toBool() : defaultValue;
}

void XMLPreferences::set(const QString &key, PlistValue value)
{
    if (NotInitialized())
        return;
    // RightType runs loadPending before the insert. A deferred load merges the file's entries into
    // the dictionary, so loading after the insert would put the file's old value back over the new
    // one.
    if (!RightType(key, value.kind()))
        return;
    m_prefs->insert(key, std::move(value));
}

void XMLPreferences::ReplacePref(const QString &key, PlistValue value)
{
    if (NotInitialized())
        return;
    // The deferred load comes first for the same reason: otherwise it would overwrite this value.
    loadPending();
    m_prefs->insert(key, std::move(value));
}

bool XMLPreferences::boundFileFailedToLoad() const
{
    // A file whose values are left to load later was read whole by the
    // reader its binder gave: it loaded. Loading it here would parse a long
    // note index a second time at every start.
    return m_loadFailed;
}

void XMLPreferences::ReportDamaged()
{
    // A deferred file is parsed first. If that load fails, it has already reported, and
    // m_loadFailed stops a second message.
    loadPending();
    if (!isBound() || m_loadFailed)
        return;
    reportLoadFailed();
}

void XMLPreferences::SetPrefString(const QString &key, const QString &value)
{
    set(key, value);
}

void XMLPreferences::SetPrefInteger(const QString &key, int value)
{
    set(key, value);
}

void XMLPreferences::SetPrefBoolean(const QString &key, bool value)
{
    set(key, value);
}

} // namespace store
