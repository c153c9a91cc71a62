/*
 * Finds and parses a file's resource fork. resourceForkCandidates lists where the fork may be
 * kept. openResourceFork tries each place in turn, taking the fork from an AppleDouble companion
 * or, last, reading the file itself as a raw fork.
 */
#include "interchange/ResourceFork.h"

#include "platform/MacFileInfo.h"

#include <QDir>
#include <QFileInfo>

namespace interchange {

namespace {

// Bounds the climb toward the root, so at most 16 "__MACOSX" candidates are listed.
constexpr int kMaxMacosxLevels = 16;

} // namespace

QStringList resourceForkCandidates(const QString &path)
{
    const QFileInfo info(path);
    const QString companionName = QStringLiteral("._") + info.fileName();
    QStringList candidates{info.dir().filePath(companionName)};

    // An archive unpacked at folder A keeps the fork of A/x/y/name in
    // A/__MACOSX/x/y/._name.
    QString folder = QDir::cleanPath(info.absolutePath());
    QString below = companionName;
    // Example: for /a/b/n the loop adds /a/b/__MACOSX/._n, then /a/__MACOSX/b/._n, then
    // /__MACOSX/a/b/._n, and stops at the root.
    for (int level = 0; level < kMaxMacosxLevels; ++level) {
        const bool root = folder == QLatin1String("/") || folder.isEmpty();
        candidates.append((root ? QStringLiteral("/") : folder + QLatin1Char('/')) + QStringLiteral("__MACOSX/") + below);
        if (root)
            break;
        const QFileInfo up(folder);
        below = up.fileName() + QLatin1Char('/') + below;
        folder = up.path();
    }
    candidates.append(path);
    return candidates;
}

std::optional<platform::ResourceFork> openResourceFork(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QStringList candidates = resourceForkCandidates(path);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        // The file itself is the one handed over, a link included; the
        // companions beside it are never links.
        const bool itself = i == candidates.size() - 1;
        const platform::FileBytes file =
            itself ? platform::readRegularFile(candidates[i], platform::Links::Follow, platform::kMaxAppleDoubleSize)
                   : platform::readAppleDouble(candidates[i]);
        // An unreadable candidate is passed over.
        if (!file.ok())
            continue;
        // The file itself is the last candidate, so its parse result is returned whether or not it
        // holds a fork.
        if (itself)
            return platform::ResourceFork::parse(file.bytes);
        const auto entries = platform::parseAppleDouble(file.bytes);
        // A companion without a resource-fork entry, or one whose fork fails to parse, lets the
        // search go on.
        if (!entries || !entries->contains(platform::kAppleDoubleResourceFork))
            continue;
        if (auto fork = platform::ResourceFork::parse(entries->value(platform::kAppleDoubleResourceFork)))
            return fork;
    }
    return std::nullopt;
}

} // namespace interchange
