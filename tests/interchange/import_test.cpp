// The import's five-way dispatch, the content it reads and the note names
// it makes safe for the note index.
#include "interchange/ImportFile.h"

#include "platform/FileTypes.h"
#include "platform/MacFileInfo.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

using namespace interchange;

// Each case writes a one-byte file, adds type and creator codes when they are given, and checks
// the kind picked. The codes are weighed before the extension, since "Saved.vnt" with its codes is
// not a VNote. Extensions match in any case. A bare name "rtf" counts as no extension. "prefXXXX"
// shares its type with "prefTSLN" but falls to Text, so the type alone does not pick a kind.
TEST(ImportFile, DispatchInOrderCaseIgnored)
{
    platform::FileTypes::_Initialize();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        QByteArray type; // Mac type and creator, or empty for none
        ImportKind kind;
    };
    const Case cases[] = {
        {"Saved.vnt", "prefTSLN", ImportKind::LegacySavedNotes},
        {"12.rtf", "TsNDTSLN", ImportKind::NoteBodyFile},
        {"note.VNT", "R*chTSLN", ImportKind::VNote},
        {"letter.Rtf", "", ImportKind::Rtf},
        {"letter", "R*chMSWD", ImportKind::Rtf},
        {"Meeting.txt", "", ImportKind::Text},
        {"rtf", "", ImportKind::Text},
        {"prefs", "prefXXXX", ImportKind::Text},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        testenv::writeFile(path, "x");
        if (!c.type.isEmpty()) {
            // The first four bytes are stored as the type and the last four as the creator.
            ASSERT_TRUE(platform::writeMacCodes(path, c.type.left(4), c.type.mid(4)));
        }
        EXPECT_EQ(importKindOf(path), c.kind) << c.name;
    }
}

TEST(ImportFile, ContentOfEachKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f"));
    // The length 14 keeps the trailing NUL in the file; the \xC3\xA9 pair is UTF-8 for é.
    testenv::writeFile(path, QByteArray("BODY:caf\xC3\xA9=0A\0", 14));
    // As plain text the bytes are decoded from UTF-8, unstyled, and the trailing NUL is dropped.
    auto text = readImportedContent(path, ImportKind::Text);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->styled);
    EXPECT_EQ(text->text, QStringLiteral("BODY:caf\u00E9=0A"));
    // The same bytes read as a vNote give only what follows "BODY:", with the encoded =0A becoming
    // a carriage return.
    auto vnote = readImportedContent(path, ImportKind::VNote);
    ASSERT_TRUE(vnote);
    EXPECT_EQ(vnote->text, QStringLiteral("caf\u00E9\r"));
    testenv::writeFile(path, QByteArray("\x01\x00", 2)); // a note body file cut short
    // Two bytes are too few for any style data, yet the body still reads as a styled note with no
    // runs rather than failing.
    auto body = readImportedContent(path, ImportKind::NoteBodyFile);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->styled);
    EXPECT_TRUE(body->runs.isEmpty());

    // Nothing is read from a missing file, a folder or a FIFO (which would block).
    EXPECT_FALSE(readImportedContent(dir.filePath(QStringLiteral("missing")), ImportKind::Text));
    EXPECT_FALSE(readImportedContent(dir.path(), ImportKind::Text));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success; the node it makes is empty but is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(readImportedContent(fifo, ImportKind::Rtf));
}

TEST(ImportFile, NoteNamesKeepOnlyWhatXmlCanHold)
{
    const QString in = QStringLiteral("a\tb\rc\nd") + QChar(0x01) + QChar(0x1F) + QChar(0xFFFE) + QChar(0xFFFF)
                       + QChar(0xD800) + QStringLiteral("e\U0001F600\u00E9") + QChar(0xDC00);
    // Tab, CR and LF are the only control characters that survive. 0x01, 0x1F, U+FFFE, U+FFFF and
    // the unpaired surrogates D800 and DC00 vanish, while the paired emoji and é stay.
    EXPECT_EQ(xmlSafeNoteName(in), QStringLiteral("a\tb\rc\nde\U0001F600\u00E9"));
}
