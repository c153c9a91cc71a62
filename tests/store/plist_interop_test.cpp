// Property lists shared with other programs: files we write load in Python's
// plistlib and in libplist (plistutil) with equal values, and files plistlib
// writes load in our reader and are written back without loss.
#include "store/XMLDictionary.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace store;

namespace {

// The same values twice: as our dictionary and as a Python literal.
PlistDict richDict(bool withCarriageReturn)
{
    // Holds every byte value from 0 to 255 once, in order, the same bytes as Python's
    // bytes(range(256)), so the data entry's encoding is checked for each byte in both directions.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    PlistDict d{
        {"spaces", "  two  spaces  "},
        {"markup", "a <b> & c ]]>"},
        {"multiline", "line1\nline2\ttab"},
        {"empty", ""},
        {"unicode", "Grüße 😀"},
        {"nested", PlistDict{{"inner", PlistDict{{"deep", PlistArray{1, "two", 3.5}}}}, {"none", PlistDict()}}},
        {"list", PlistArray{true, false, 0, -1, PlistArray()}},
        {"data", bytes},
        {"date", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)},
        {"real", 1234.5},
        {"pi", 3.141592653589793},
        {"tiny", 1e-20},
        {"big", qint64(1099511627777LL)},
        {"negbig", qint64(-1099511627776LL)},
        {"max", qint64(9223372036854775807LL)},
        {"t", true},
        {"f", false},
        {"key <&>", "x"},
    };
    // The carriage-return entry is optional because plistlib writes RICH without it; the test that
    // starts from a Python-written file compares against richDict(false).
    if (withCarriageReturn)
        d.insert(QStringLiteral("cr"), QStringLiteral("a\rb\r\nc"));
    return d;
}

// The script takes a mode and a path. "write" dumps RICH. The check modes load the file as XML or
// binary and exit 1 if the values differ from RICH, printing each differing key first; check-xml
// and check-binary also expect "cr".
const char kPythonValues[] = R"PY(
import datetime, plistlib, sys
RICH = {
    "spaces": "  two  spaces  ",
    "markup": "a <b> & c ]]>",
    "multiline": "line1\nline2\ttab",
    "empty": "",
    "unicode": "Grüße 😀",
    "nested": {"inner": {"deep": [1, "two", 3.5]}, "none": {}},
    "list": [True, False, 0, -1, []],
    "data": bytes(range(256)),
    "date": datetime.datetime(2024, 1, 2, 3, 4, 5),
    "real": 1234.5,
    "pi": 3.141592653589793,
    "tiny": 1e-20,
    "big": 1099511627777,
    "negbig": -1099511627776,
    "max": 9223372036854775807,
    "t": True,
    "f": False,
    "key <&>": "x",
}
def expect(path, fmt, with_cr):
    with open(path, "rb") as f:
        got = plistlib.load(f, fmt=fmt)
    want = dict(RICH)
    if with_cr:
        want["cr"] = "a\rb\r\nc"
    if got != want:
        for k in sorted(set(got) | set(want)):
            if got.get(k) != want.get(k):
                print("differs:", k, repr(got.get(k)), repr(want.get(k)))
        sys.exit(1)
mode, path = sys.argv[1], sys.argv[2]
if mode == "write":
    with open(path, "wb") as f:
        plistlib.dump(RICH, f)
elif mode == "check-xml":
    expect(path, plistlib.FMT_XML, True)
elif mode == "check-binary":
    expect(path, plistlib.FMT_BINARY, True)
elif mode == "check-plain":
    expect(path, plistlib.FMT_XML, False)
)PY";

class Interop : public ::testing::Test
{
protected:
    // Writes the script into a fresh temporary directory before each test, so every file a test
    // makes is created there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        testenv::writeFile(path("values.py"), kPythonValues);
    }

    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Runs a tool; the test is skipped when the tool is not installed.
    bool run(const QString &tool, const QStringList &args, QString *output = nullptr)
    {
        // Each test looks the tool up and skips before calling here. So a false result from this
        // check means the tool vanished, and the caller's assertion reports it.
        const QString exe = QStandardPaths::findExecutable(tool);
        if (exe.isEmpty())
            return false;
        QProcess p;
        // Merged channels put the tool's error text into the same stream. A failed check's
        // "differs:" lines are then printed to stderr, or handed back through output.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exe, args);
        // Waits at most 60 seconds; a tool still running then counts as a failed run.
        if (!p.waitForFinished(60000))
            return false;
        if (output)
            *output = QString::fromUtf8(p.readAll());
        else
            std::fprintf(stderr, "%s", p.readAll().constData());
        // Success needs a normal exit and exit code 0. A crash, or the script's sys.exit(1) on a
        // mismatch, gives false.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The script path goes first, so the caller's arguments become sys.argv[1] (the mode) and
    // sys.argv[2] (the file).
    bool python(const QStringList &args) { return run(QStringLiteral("python3"), QStringList{path("values.py")} + args); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Interop, OurFilesLoadInPlistlib)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // The file is written with "cr", which is why check-xml adds "cr" to the values it expects.
    ASSERT_TRUE(XMLDictionary::SaveXML(richDict(true), path("ours.plist")));
    EXPECT_TRUE(python({QStringLiteral("check-xml"), path("ours.plist")}));
}

TEST_F(Interop, OurFilesLoadInLibplist)
{
    if (QStandardPaths::findExecutable(QStringLiteral("plistutil")).isEmpty())
        GTEST_SKIP() << "plistutil (libplist-utils) is not installed";
    ASSERT_TRUE(XMLDictionary::SaveXML(richDict(true), path("ours.plist")));
    // plistutil copies XML to XML untouched, so make it parse: XML to binary and back.
    ASSERT_TRUE(run(QStringLiteral("plistutil"), {"-i", path("ours.plist"), "-o", path("ours.bin"), "-f", "bin"}));
    // Going from XML to binary and back makes libplist really parse our XML; our reader then loads
    // libplist's output.
    ASSERT_TRUE(run(QStringLiteral("plistutil"), {"-i", path("ours.bin"), "-o", path("libplist.plist"), "-f", "xml"}));
    // libplist writes a carriage return as it is, which every XML reader turns
    // into a line feed, so compare that one value through the binary form.
    PlistDict back;
    ASSERT_TRUE(XMLDictionary::LoadXML(back, path("libplist.plist")));
    // Puts back the carriage-return value, which libplist's XML loses on reading; every other
    // value is compared as written.
    back.insert(QStringLiteral("cr"), QStringLiteral("a\rb\r\nc"));
    EXPECT_EQ(back, richDict(true));
    // When python3 is present, plistlib also checks the binary file, which covers "cr" through a
    // form that keeps its carriage returns.
    if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        EXPECT_TRUE(python({QStringLiteral("check-binary"), path("ours.bin")}));
    }
}

TEST_F(Interop, PlistlibFilesLoadAndAreWrittenBackWithoutLoss)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(python({QStringLiteral("write"), path("python.plist")}));
    PlistDict d;
    ASSERT_TRUE(XMLDictionary::LoadXML(d, path("python.plist")));
    // plistlib wrote RICH without "cr", so the expected dictionary is richDict(false).
    EXPECT_EQ(d, richDict(false));
    ASSERT_TRUE(XMLDictionary::SaveXML(d, path("again.plist")));
    // check-plain expects no "cr" and fails on any other differing value.
    EXPECT_TRUE(python({QStringLiteral("check-plain"), path("again.plist")}));
}
