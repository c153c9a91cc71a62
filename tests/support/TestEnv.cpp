#include "support/TestEnv.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

namespace testenv {

namespace {
std::unique_ptr<QTemporaryDir> &tempHome()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// The fonts every test sees, from fonts-dejavu-core (installed with the
// program's packages): whatever else the machine has installed stays out.
const char *const kKnownFontFolder = "/usr/share/fonts/truetype/dejavu";
const char *const kKnownFontFiles[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                       "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};

// Points the font configuration at a folder of links to the known fonts,
// with the generic names mapped onto them, and a cache of its own.
void useKnownFonts(const QString &home)
{
    const QString fonts = home + "/fonts";
    QDir().mkpath(fonts);
    for (const char *name : kKnownFontFiles) {
        const QString file = QString::fromLatin1(kKnownFontFolder) + "/" + QLatin1String(name);
        if (!QFileInfo::exists(file) || !QFile::link(file, fonts + "/" + QLatin1String(name)))
            std::fprintf(stderr, "The tests' font %s is missing: install fonts-dejavu-core.\n", qPrintable(file));
    }
    QByteArray aliases;
    const char *const generic[][2] = {{"sans-serif", "DejaVu Sans"}, {"Sans Serif", "DejaVu Sans"},
                                      {"Sans", "DejaVu Sans"},       {"serif", "DejaVu Serif"},
                                      {"monospace", "DejaVu Sans Mono"}};
    for (const auto &g : generic)
        aliases += QByteArray("  <alias binding=\"same\"><family>") + g[0] + "</family><prefer><family>" + g[1]
                   + "</family></prefer></alias>\n";
    const QString config = home + "/fonts.conf";
    writeFile(config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n  <dir>" + fonts.toHtmlEscaped().toUtf8() + "</dir>\n  <cachedir>"
                          + (home + "/.cache/fontconfig").toHtmlEscaped().toUtf8() + "</cachedir>\n"
                          + aliases + "</fontconfig>\n");
    qputenv("FONTCONFIG_FILE", config.toLocal8Bit());
}

// The host's environment names its session (a display, a session bus, the
// desktop, its folders, Qt's and the locale's settings), which no test may
// depend on: the tests, and the programs they start, see only what finds
// the tools and libraries, where temporary files go, the test runner's
// choice of Qt platform, and the sanitizers' and GoogleTest's own
// settings. setUp() adds the rest.
void keepOnlyCleanEnvironment()
{
    static const char *const kKept[] = {"PATH", "LD_LIBRARY_PATH", "TMPDIR", "QT_QPA_PLATFORM",
                                        "TESSALINE_SOURCE_DIR"};
    static const char *const kKeptPrefixes[] = {"ASAN_", "UBSAN_", "LSAN_", "GTEST_"};
    std::vector<std::pair<QByteArray, QByteArray>> kept;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        const qsizetype equals = variable.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray name = variable.left(equals);
        const bool keep =
            std::any_of(std::begin(kKept), std::end(kKept), [&](const char *k) { return name == k; })
            || std::any_of(std::begin(kKeptPrefixes), std::end(kKeptPrefixes),
                           [&](const char *prefix) { return name.startsWith(prefix); });
        if (keep)
            kept.emplace_back(name, variable.mid(equals + 1));
    }
    ::clearenv();
    for (const auto &[name, value] : kept)
        ::setenv(name.constData(), value.constData(), 1);
}
} // namespace

QStringList knownFontFamilies()
{
    // Qt lists its three generic families beside the installed ones.
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Serif"),
            QStringLiteral("Monospace"),   QStringLiteral("Sans Serif"),       QStringLiteral("Serif")};
}

void setUp()
{
    keepOnlyCleanEnvironment();
    auto &dir = tempHome();
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tessaline-test-XXXXXX");
    if (!dir->isValid())
        std::abort();
    const QString h = dir->path();
    const char *subdirs[] = {".config", ".local/share", ".cache", "runtime"};
    for (const char *s : subdirs)
        QDir().mkpath(h + "/" + s);
    QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", h.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (h + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (h + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (h + "/.cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (h + "/runtime").toLocal8Bit());
    useKnownFonts(h);
    // A session bus address where there is none: a program a test starts on
    // an X display of its own launches no bus of its own (through
    // dbus-launch, where dbus-x11 is installed), which would write into the
    // runtime folder and outlive the test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + h + "/no-session-bus").toLocal8Bit());
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("TZ", "UTC");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString home()
{
    return tempHome() ? tempHome()->path() : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString sourceDir()
{
#ifdef TESSALINE_SOURCE_DIR
    return QStringLiteral(TESSALINE_SOURCE_DIR);
#else
    return QString::fromLocal8Bit(qgetenv("TESSALINE_SOURCE_DIR"));
#endif
}

QString prefsPath(const QString &name)
{
    return platform::preferencesFolder() + "/" + name;
}

QString notesFolder()
{
    return platform::preferencesFolder() + "/Tessaline Files";
}

QString notePath(const QString &name)
{
    return notesFolder() + "/" + name;
}

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
}

} // namespace testenv
