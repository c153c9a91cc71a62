/*
 * Reads the notes of older versions out of resource forks, keyed by "STR " resource IDs: note i's
 * name at i, text at 1000 + i, style data at 2000 + i (notes file only), creation date at 3000 +
 * i, alarm at 4000 + i, category at 5000 + i and caret at 6000 + i. The saved-notes readers decode
 * strings as UTF-8 and the text as RTF. The notes-file reader decodes Mac OS Roman and applies
 * classic style data. Single note files are first filtered by their Mac type, then read from their
 * data fork with the fork's "styl" resource.
 */
#include "interchange/LegacyNotes.h"

#include "interchange/LegacyStyle.h"
#include "interchange/Rtf.h"
#include "platform/TextEncodings.h"
#include "platform/MacFileInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace interchange {

namespace {

// Upper bound on a single note file's data. A larger file, or one that cannot be read, leaves the
// note without text.
constexpr qint64 kMaxNoteFileSize = 64 * 1024 * 1024;

// Returns a view into `holder`, which keeps the bytes alive. The view stays valid only until the
// next call reassigns holder.
QByteArrayView strResource(const platform::ResourceFork &fork, int id, QByteArray &holder)
{
    holder = fork.resource("STR ", id);
    return holder;
}

QString utf8Resource(const platform::ResourceFork &fork, int id)
{
    return QString::fromUtf8(fork.resource("STR ", id));
}

QString macRomanResource(const platform::ResourceFork &fork, int id)
{
    return platform::fromMacRoman(fork.resource("STR ", id));
}

// Only empty fields are replaced; a stored value is kept as it is.
void fillDefaults(LegacyNote &note, const QString &todayLongDate)
{
    if (note.alarmTime.isEmpty())
        note.alarmTime = kNoAlarmText;
    if (note.dateCreated.isEmpty())
        note.dateCreated = todayLongDate;
}

} // namespace

int legacyNoteCount(int resourceCount, int perNote)
{
    // A non-positive perNote or a negative count gives 0, which also avoids dividing by zero.
    if (perNote <= 0 || resourceCount < 0)
        return 0;
    // For example, at 6 resources a note, 11 resources give 2 notes and 5 give 1.
    return (resourceCount + 1) / perNote;
}

QList<LegacyNote> readLegacySavedNotes(const platform::ResourceFork &fork, const QString &todayLongDate)
{
    const int n = legacySavedNoteCount(fork);
    QList<LegacyNote> notes;
    notes.reserve(n);
    QByteArray holder;
    for (int i = 0; i < n; ++i) {
        LegacyNote note;
        note.name = utf8Resource(fork, i);
        // One holder serves the whole loop, since each text is parsed before the next call
        // replaces the holder's bytes.
        note.runs = styledTextFromRtf(strResource(fork, 1000 + i, holder));
        note.dateCreated = utf8Resource(fork, 3000 + i);
        note.alarmTime = utf8Resource(fork, 4000 + i);
        note.category = utf8Resource(fork, 5000 + i);
        note.caretPosition = utf8Resource(fork, 6000 + i);
        fillDefaults(note, todayLongDate);
        notes.append(std::move(note));
    }
    return notes;
}

int legacySavedNoteCount(const platform::ResourceFork &fork)
{
    return legacyNoteCount(fork.count("STR "), 6);
}

LegacyNote readLegacySavedNote(const platform::ResourceFork &fork, int index, const QString &todayLongDate)
{
    LegacyNote note;
    QByteArray holder;
    note.name = utf8Resource(fork, index);
    // Unlike readLegacySavedNotes, this uses the limited RTF reader and records in textBeyond
    // which limit the text passed.
    RtfText text = styledTextFromRtfWithinLimits(strResource(fork, 1000 + index, holder));
    note.runs = std::move(text.runs);
    note.textBeyond = text.exceeded;
    note.dateCreated = utf8Resource(fork, 3000 + index);
    note.alarmTime = utf8Resource(fork, 4000 + index);
    note.category = utf8Resource(fork, 5000 + index);
    note.caretPosition = utf8Resource(fork, 6000 + index);
    fillDefaults(note, todayLongDate);
    return note;
}

QString tooManyOlderNotesMessage(const QString &fileName, int notes)
{
    const QLocale english(QLocale::English);
    return QStringLiteral("'") + fileName + QStringLiteral("' holds ") + english.toString(notes)
           + QStringLiteral(" notes, more than the ") + english.toString(kMaxNotesPerOlderFile)
           + QStringLiteral(" notes taken from one older saved-notes file. No note was imported.");
}

int legacyNotesPerNote(const platform::ResourceFork &fork)
{
    if (!fork.resource("STR ", 6000).isEmpty())
        return 7;
    if (!fork.resource("STR ", 4000).isEmpty())
        return 6;
    return 4;
}

QList<LegacyNote> readLegacyNotesFile(const platform::ResourceFork &fork, const QString &todayLongDate)
{
    // The per-note count feeds the division. For example, 27 "STR " resources at 7 a note make (27
    // + 1) / 7 = 4 notes.
    const int n = legacyNoteCount(fork.count("STR "), legacyNotesPerNote(fork));
    QList<LegacyNote> notes;
    notes.reserve(n);
    for (int i = 0; i < n; ++i) {
        LegacyNote note;
        note.name = macRomanResource(fork, i);
        // The plain text is decoded from Mac OS Roman, while the style bytes at 2000 + i are
        // passed raw.
        note.runs = styledTextFromLegacyStyle(macRomanResource(fork, 1000 + i), fork.resource("STR ", 2000 + i));
        note.dateCreated = macRomanResource(fork, 3000 + i);
        note.alarmTime = macRomanResource(fork, 4000 + i);
        note.category = macRomanResource(fork, 5000 + i);
        note.caretPosition = macRomanResource(fork, 6000 + i);
        fillDefaults(note, todayLongDate);
        notes.append(std::move(note));
    }
    return notes;
}

QByteArray legacyMacType(const QString &path)
{
    if (const auto codes = platform::readMacCodes(path, platform::Links::Follow))
        return codes->type;
    const QStringList candidates = resourceForkCandidates(path);
    // The first candidate is the companion beside the file, which
    // readMacCodes has read already; the last is the file itself.
    for (qsizetype i = 1; i + 1 < candidates.size(); ++i) {
        const platform::FileBytes file = platform::readAppleDouble(candidates[i]);
        if (!file.ok())
            continue;
        const auto entries = platform::parseAppleDouble(file.bytes);
        // The Finder info must hold at least 8 bytes; its first 4 are taken as the file type.
        if (entries && entries->value(platform::kAppleDoubleFinderInfo).size() >= 8)
            return entries->value(platform::kAppleDoubleFinderInfo).left(4);
    }
    return {};
}

std::optional<LegacyNote> readLegacyNoteFile(const QString &path, const QString &todayLongDate)
{
    const QFileInfo info(path);
    // Non-files and AppleDouble companions are skipped, so a companion is never read as a note.
    if (!info.isFile() || platform::isAppleDoubleCompanion(info.fileName()))
        return std::nullopt;
    if (QString::fromLatin1(legacyMacType(path)).compare(QLatin1String("text"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto fork = openResourceFork(path);
    if (!fork)
        return std::nullopt;
    LegacyNote note;
    // The name may be UTF-8 or Mac OS Roman, and an empty name becomes "Untitled Note".
    note.name = platform::fromUtf8OrMacRoman(fork->resource("STR ", 2000));
    if (note.name.isEmpty())
        note.name = kUntitledNoteName;
    const platform::FileBytes text = platform::readRegularFile(path, platform::Links::Follow, kMaxNoteFileSize);
    // A data fork that cannot be read or is too large keeps the note, but with empty runs.
    if (text.ok())
        note.runs = styledTextFromLegacyStyle(platform::fromMacRoman(text.bytes), fork->resource("styl", 128));
    // The creation date is always today and the alarm always "No Time"; these fields are not read
    // from the file.
    note.dateCreated = todayLongDate;
    note.alarmTime = kNoAlarmText;
    return note;
}

QList<LegacyNote> readLegacyNoteFiles(const QString &folder, const QString &todayLongDate)
{
    QList<LegacyNote> notes;
    const QDir dir(folder);
    if (!dir.exists())
        return notes;
    // Hidden and system entries are included and visited in name order. Files that are not older
    // notes are skipped without a report.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        if (auto note = readLegacyNoteFile(dir.filePath(name), todayLongDate))
            notes.append(std::move(*note));
    return notes;
}

} // namespace interchange
