// The seam between the program and everything modal or outside the process:
// message boxes, the beep, URL hand-off, open and save panels, sound and
// printing. The application installs the Qt implementation; tests install a
// recording fake that answers at once, so nothing ever blocks on a modal loop.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class QTextDocument;

namespace platform {

// Work of many steps in progress, shown to the user with a Cancel button.
// Its steps turn the event loop from inside the work's own handler: what
// must not run in there (a quit signal's close, which frees the windows the
// work uses) stops the work as Cancel does and waits until none is under way.
class Progress
{
public:
    Progress();
    virtual ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // `done` steps of the total are done; the window gets a turn. False once
    // the user cancelled, or cancel() was called: the work stops there.
    virtual bool step(qint64 done) = 0;
    // Stops the work at its next step, as the Cancel button does.
    virtual void cancel() = 0;

    // True while any work with a progress is under way.
    static bool underWay();
    // Cancels each work under way.
    static void cancelAll();
};

class SystemServices
{
public:
    virtual ~SystemServices() = default;

    // A modal message with an OK button; returns once dismissed.
    virtual void msgBox(const QString &text) = 0;
    // The system alert sound.
    virtual void beep() = 0;
    // Hands a web or mailto: URL to the system's default handler.
    virtual bool showUrl(const QString &url) = 0;
    // An open panel offering files of the given file-type names
    // (e.g. {"Text/Any", "TSLN/NOTEDATA"}); empty when cancelled.
    virtual QString openPanel(const QStringList &fileTypeNames) = 0;
    // A save panel with a default file name, filtered by one file-type name;
    // empty when cancelled.
    virtual QString savePanel(const QString &defaultName, const QString &fileTypeName) = 0;
    // Plays a sound file once, without waiting for it to finish.
    virtual void playSound(const QString &path) = 0;
    // Shows the page setup dialog, starting from `setupText` (see
    // PageSetupText.h; empty or unreadable: the printing system's defaults).
    // When confirmed, puts the new setup's text in `setupText` and returns
    // true; when cancelled, leaves it and returns false.
    virtual bool pageSetup(QWidget *parent, QString &setupText) = 0;
    // Shows the print dialog, its page set up from `setupText`, and prints the
    // document; returns false when cancelled or when printing failed.
    virtual bool print(QWidget *parent, QTextDocument *document, const QString &setupText) = 0;
    // A panel over `parent` that shows how far work of `total` steps got and
    // lets the user cancel it, once the work takes longer than a moment; it
    // goes when the returned object does.
    virtual std::unique_ptr<Progress> progress(QWidget *parent, const QString &text, qint64 total) = 0;
};

// The services in use. Never null after install().
SystemServices &services();
// Installs an implementation (the application installs the Qt one at start-up).
void installServices(std::unique_ptr<SystemServices> impl);

} // namespace platform
