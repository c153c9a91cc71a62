/*
 * Makes the shell's shared parts reachable from the platform layer. It installs four things: an
 * accessor for the shared menu bar, a picture source and a sound source that look things up by
 * name, and the window links. Each later lookup goes through these installed functions.
 */
#include "shell/SharedParts.h"

#include "platform/Menus.h"
#include "platform/Pictures.h"
#include "platform/Sounds.h"
#include "shell/BundleResources.h"
#include "shell/Menu.h"
#include "shell/ShellWindowLinks.h"

namespace shell {

namespace {

platform::MenuBarModel *menuBar()
{
    // The first call builds the whole bar; later calls return the same one.
    return Menu();
}

// Compares the name against a fixed table, one entry at a time, and calls the matching entry's
// function on every lookup. An unknown name yields nullptr.
const QPixmap *pictureNamed(const QString &name)
{
    static const struct
    {
        const char *name;
        const QPixmap *(*picture)();
    } pictures[] = {
        {"NewDocumentIcon", &NewDocumentIcon},
        {"ToolbarDeleteIcon", &ToolbarDeleteIcon},
        {"noteinfoicon", &noteinfoicon},
        {"PrintIcon", &PrintIcon},
        {"iPodTransferIcon", &iPodTransferIcon},
        {"EmailIcon", &EmailIcon},
        {"settingsicon", &settingsicon},
        {"Categoriesicon", &Categoriesicon},
        {"Stylesicon", &Stylesicon},
        {"coloredtick", &coloredtick},
        {"NewPencil32", &NewPencil32},
        {"donatecard", &donatecard},
        {"ejecticon", &ejecticon},
        {"MagnifyingGlassIcon", &MagnifyingGlassIcon},
        {"NewPencilIcon128", &NewPencilIcon128},
    };
    for (const auto &p : pictures)
        if (name == QLatin1String(p.name))
            return p.picture();
    return nullptr;
}

QString soundNamed(const QString &name)
{
    // Only "alarmclock" is known. An unknown name, or a missing sound, gives an empty path.
    if (name == QLatin1String("alarmclock"))
        if (const Sound *sound = alarmclock())
            return sound->path();
    return {};
}

} // namespace

void installSharedParts()
{
    platform::installMenuBarAccessor(&menuBar);
    platform::installPictureSource(&pictureNamed);
    platform::installSoundSource(&soundNamed);
    installWindowLinks();
}

} // namespace shell
