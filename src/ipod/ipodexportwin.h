// The iPod transfer window: the note list on the left, the chosen iPod's
// note files on the right, arrows copying a note either way, and buttons
// viewing a note of either side, deleting an iPod note and ejecting the iPod.
// It finds iPods among the mounted volumes (polling every 4 s while none is
// connected) and acts only on the chosen one, found again by its mount point.
#pragma once

#include "store/NoteLimits.h"

#include "ipod/IpodVolumes.h"
#include "mainwindow/window/WindowViews.h"
#include "platform/Menus.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTreeWidget;
namespace mainwindow::controls {
class BevelButton;
}
namespace platform {
class Timer;
}
namespace ipod {

struct NoteFileContent;

class ipodexportwin : public QDialog, public platform::MenuHandlerTarget
{
    Q_OBJECT
public:
    // `main` is the main window whose notes are listed and which takes the
    // notes copied from the iPod; with none the Mac list stays empty.
    explicit ipodexportwin(mainwindow::window::IpodView *main = nullptr);
    ~ipodexportwin() override;

    // ---- controls, in creation order ----
    QPushButton *okbut = nullptr;
    QFrame *Separator1 = nullptr;
    QTreeWidget *ipodlistbox = nullptr; // the file names, each row holding its path (ipodRowPath)
    QLabel *noipodsfound = nullptr;
    mainwindow::controls::BevelButton *deletebutton = nullptr;
    mainwindow::controls::BevelButton *bImporttoMac = nullptr;
    mainwindow::controls::BevelButton *viewbut = nullptr;
    QTextEdit *invisifield = nullptr;
    mainwindow::controls::BevelButton *ejectbut = nullptr;
    QComboBox *ipodnamemenu = nullptr; // rows: iPod names, each holding its mount point
    QListWidget *maclistbox = nullptr;
    platform::Timer *lookforipodstimer = nullptr;
    mainwindow::controls::BevelButton *bImportToIpod = nullptr;
    QLabel *contentstext1 = nullptr;
    QFrame *Separator2 = nullptr;
    QLabel *StaticText1 = nullptr;
    mainwindow::controls::BevelButton *viewbut1 = nullptr;

    // ---- event handlers ----
    void okbut_Action();
    void ipodlistbox_DoubleClick();
    void deletebutton_Action();
    void bImporttoMac_Action();
    void viewbut_Action();
    void ejectbut_Action();
    void ipodnamemenu_Change();
    void maclistbox_Open();
    void lookforipodstimer_Action();
    void bImportToIpod_Action();
    void viewbut1_Action();
    void Event_Open();
    bool _fileclose_Action();
    bool _EditClearNote_Action();
    // Close Window and Clear Note run the handlers above while this window is in front.
    bool menuAction(platform::MenuItem *item) override;
    bool handlesMenuItem(const platform::MenuItem *item) const override;
    // While this window holds back the rest of the program, the commands that
    // open another of its windows (Preferences, About, ...) are greyed out:
    // what they open would stand behind it and answer nothing.
    void enableMenuItems() override;

    // ---- routines ----
    void loadipoddetails();
    void ipoddisappeared();
    // True when the chosen iPod is still mounted where it was found;
    // otherwise rescans (ipoddisappeared) and returns false.
    bool checkipodexists();
    // The index of the chosen iPod among the mounted volumes, -1 when it is
    // not mounted: never another volume in its place.
    int getvolumenumber();
    void clearipodfile();
    void lookforemptyfolders();

    // The path of the iPod note file of a row of the iPod list; empty for no row.
    QString ipodRowPath(int row) const;
    static constexpr int kPathRole = Qt::UserRole;

    // The chosen iPod while it is mounted where it was found.
    std::optional<ipod::MountedVolume> chosenIpod() const;
    // Its Notes folder (created when missing); empty when it is gone or has none.
    QString chosenNotesFolder() const;

    static const QString kNoIpodsRow;
    static const QString kNoIpodsMessage;
    static const QString kChooseNoteToCopy;
    static const QString kNoteNotCopied;
    // A copy cut short whose written part the iPod would not let go.
    static QString notCopiedPartLeftMessage(const QString &name);
    static const QString kChooseFileToImport;
    static const QString kFileNotImported;
    static const QString kChooseFileToView;
    static const QString kFileNotOpened;
    // An iPod note beyond what a note may hold is neither shown nor copied.
    static QString tooLargeMessage(const QString &name, store::NoteLimit limit);
    static const QString kChooseFileToDelete;
    static const QString kFileNotDeleted;
    static const QString kEjectFailed;

protected:
    void mViewNote();
    void hideEvent(QHideEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    // Fills the chooser with the iPods mounted now.
    void addIpodRows(const QList<ipod::MountedVolume> &ipods);
    // Selects the chooser's row 0 and runs its Change, also when row 0 was selected.
    void selectFirstIpodRow();
    void enterNoIpodRows();
    // The selected row of the iPod list, -1 for none.
    int selectedIpodRow() const;
    void refillMacList();
    void setPlainNoteText(QTextEdit *field, const QString &text) const;
    // The family a new note's text is set in, which a note file's text
    // without a font takes; empty without the main window.
    QString newNoteFontFamily() const;
    // A note file's text in its styles, or as plain text when it has none.
    void setNoteFileText(QTextEdit *field, const ipod::NoteFileContent &content) const;

    mainwindow::window::ViewPointer<mainwindow::window::IpodView> m_main;
    QWidget *m_content = nullptr; // the designed content, below the menu bar
};

} // namespace ipod
