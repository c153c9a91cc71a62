// The main window: the note list, the editor, the search box, the style bar
// and the toolbar. It owns the working state of a run and saves everything
// when it closes. Its methods are spread over doc_*.cpp by concern.
#pragma once

#include "platform/Menus.h"
#include "store/NoteBody.h"
#include "store/NoteRow.h"
#include "store/SettingsFile.h"
#include "store/Rgb.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPainter;
class QTextDocument;
class QTextEdit;
class QTimer;
class BevelButton;
class DocToolbar;
class NoteListBox;
class PopupArrow;
class RectangleControl;
class ToolButton;
namespace platform {
class MenuItem;
class Timer;
}
namespace store {
class XMLPreferences;
}

class doc : public QMainWindow, public platform::MenuHandlerTarget
{
    Q_OBJECT
public:
    doc();
    ~doc() override;

    // ---- properties (saved ones are read at start-up and written on close) ----
    int pUniqueNoteNumberForOpenNote = 0;
    QString PageS;
    QString texttosearchfor;
    int thelastresult = 0;
    QString thelasttextsearchedfor;
    bool findinallnotes = false;
    int thelastnotesearchedin = 0;
    QString LabelName1, LabelName2, LabelName3, LabelName4, LabelName5, LabelName6, LabelName7;
    QString defaultbold;
    QString defaultfont;
    QString defaultitalic;
    int defaultsize = 0;
    QString defaultunderline;
    QString printcolor;
    bool showconfirmdialog = false;
    store::Rgb thelastdefaultcolor = store::rgb(0, 0, 0);
    store::Rgb thelasttextcolor = store::rgb(0, 0, 0);
    store::Rgb thelasttextfieldcolor = store::rgb(0, 0, 0);
    std::array<store::Rgb, 6> customcolor{store::rgb(0, 0, 0), store::rgb(0, 0, 0), store::rgb(0, 0, 0),
                                          store::rgb(0, 0, 0), store::rgb(0, 0, 0), store::rgb(0, 0, 0)};
    std::array<QString, 6> customcolorname;
    bool autoversioncheck = false;
    std::array<int, 10> UndoCursorPosition{};
    std::array<int, 10> UndoSelLength{};
    int CurrentUndoLevel = 0;
    bool doinganundoorredo = false;
    int pMouseDownSelStart = 0;
    int pMouseDownSelLength = 0;
    QString pKeepNotesSorted;
    bool loadingnote = false;
    bool pPlayAlarmSound = true;
    bool pUseAbbreviatedNoteAsName = false;
    bool pDoNotShowReminder = false;
    int pVersionLastUsed = 0;
    QString LabelName8;
    QString LabelName10;
    QString LabelName9;

    // ---- the 19 controls, in creation order (also reachable by object name) ----
    QObject *versionsocket = nullptr; // the update-check socket; its class comes with the update check
    QTextEdit *Field1 = nullptr;
    NoteListBox *ListBox1 = nullptr;
    RectangleControl *sliderectangle = nullptr;
    RectangleControl *Rectangle1 = nullptr;
    QTextEdit *blackfield = nullptr;
    QLineEdit *eFindField = nullptr;
    PopupArrow *searchpopup = nullptr;
    platform::Timer *mUndoBackupTimer = nullptr;
    platform::Timer *lengthtimer = nullptr;
    DocToolbar *DocToolbar1 = nullptr;
    QComboBox *cSizeBox = nullptr;
    QComboBox *cFontBox = nullptr;
    BevelButton *cItalicBox = nullptr;
    BevelButton *cUnderlineBox = nullptr;
    BevelButton *cBoldBox = nullptr;
    RectangleControl *cColorBox = nullptr;
    QTextEdit *FontChecker = nullptr;
    platform::Timer *tStyleCheckTimer = nullptr;

    // The content area the controls are placed in (the window below its
    // menu bar and toolbar); positions of the controls are in its coordinates.
    QWidget *content() const { return m_content; }

    // ---- control event handlers ----
    void versionsocket_Finished(int code);
    void Field1_TextChange();
    bool Field1_MouseDown(int x, int y);
    void Field1_SelChange();
    void ListBox1_DropObject(const QStringList &files, int action);
    void ListBox1_GotFocus();
    void ListBox1_DoubleClick();
    bool ListBox1_CellClick(int row, int column, int x, int y);
    void ListBox1_Change();
    bool ListBox1_CellBackgroundPaint(QPainter &g, int row, int column, const QRect &cell);
    bool ListBox1_CompareRows(int row1, int row2, int column, int &result);
    bool ListBox1_DragRow(int row);
    void ListBox1_Open();
    void sliderectangle_MouseDrag(int x, int y);
    void sliderectangle_MouseExit();
    bool sliderectangle_MouseDown(int x, int y);
    void sliderectangle_MouseEnter();
    void Rectangle1_MouseEnter();
    void Rectangle1_MouseExit();
    bool Rectangle1_MouseDown(int x, int y);
    void eFindField_GotFocus();
    void eFindField_LostFocus();
    bool eFindField_KeyDown(const QString &key);
    bool searchpopup_MouseDown(int x, int y);
    void mUndoBackupTimer_Action();
    void lengthtimer_Action();
    void DocToolbar1_Action(ToolButton *item);
    void cSizeBox_Open();
    void cSizeBox_Change();
    void cSizeBox_GotFocus();
    void cFontBox_Change();
    void cFontBox_GotFocus();
    void cItalicBox_Action();
    void cUnderlineBox_Action();
    void cBoldBox_Action();
    bool cColorBox_MouseDown(int x, int y);
    void tStyleCheckTimer_Action();

    // ---- window events ----
    // Menu commands reach the window's handlers while it is in front.
    bool menuAction(const QString &name, int index) override;
    // Applies the pane layout rule (list, search box, grip, editor). Runs
    // whenever the content is resized or the list's width changes, so the
    // geometry holds whenever the window is drawn.
    void Event_Paint();

    // ---- note list helpers (doc_list.cpp) ----
    // Sorts the list ascending by `column` (0 name, 2 category, 4 date
    // created): the date keys are computed and unreadable dates repaired
    // once before sorting, with one beep and message when any was repaired.
    void sortListBoxByColumn(int column);
    // The keep-sorted re-sort of ListBox1_Change, run now when one is pending.
    void runPendingResort();
    // The background of the editor and the search box.
    void applyTextFieldColor(store::Rgb color);

    // ---- call points of the editing services (bodies come with them) ----
    void importasnewnote(const QString &path);

    // ---- note store and start-up (doc_notes.cpp, doc_open.cpp) ----
    void Event_Open();
    // Saves the open note, the note index and the settings and ends the run.
    // False (and nothing more done) when the open note could not be saved:
    // its text stays in the editor, and only a second Quit in a row quits.
    bool Event_Close();
    // The orderly close for a signal or the end of the desktop session: the
    // same saves as Quit, run once, and the program quits even when a save
    // fails (there is no one left to answer).
    void closeNow();
    // Opens the note of `row`. With `saveFirst` the open note is saved first;
    // when that fails the open note stays open and nothing else happens.
    void LoadNote(int row, bool saveFirst);
    // Saves the open note (its caret and name into its row, its text into its
    // body file). False, after telling the user, when the text could not be
    // written: it is then still in the editor only.
    bool closecurrentnote();
    void createblanknote();
    void deletethecurrentfile();
    int mGetListboxRow(int noteNumber);
    void loadlistbox();
    void mReadNoteDataFile();
    void mWriteNoteDataFile(bool legacyLayout);
    // Writes the note index when what it stores (each row's name, number,
    // category, caret, date created and alarm time, in list order) differs
    // from what was written last. Every change of the list arms this for the
    // next turn of the event loop, so a burst of changes writes once.
    void saveNoteIndexIfChanged();
    // Saves the open note's text about half a second after typing pauses.
    platform::Timer *typingPauseTimer() const { return m_typingPause; }
    void mReadPreferences();
    void writetoprefsfile();
    QString mAssignNewFileName();
    void mOpenNoteFile(const QString &noteNumber);
    void mSaveEditfieldToTextFile(const QString &noteNumber, const QTextDocument *styledText);
    void mSortByName();
    void mSortByDate();
    void mSortByCategory();
    void setthelabel();
    void updatenotecategories();
    void checkforalarms();
    QDateTime getdatefromstring(const QString &alarmTime);
    void checkfavoritecolors();
    // Re-sorts by the keep-sorted mode ("Category", "Date", "Name"; else none).
    void resortByKeepSortedMode();
    // The Font menu's items as start-up made them (caption, canonical name),
    // through which stored font names are mapped.
    const store::FontTags &fontTags() const { return m_fontTags; }
    // The family new notes start in: the default font's when installed, else
    // the desktop's general font's.
    QString defaultFontFamily() const;

    // Menu handlers of the note life cycle, sorting and categories.
    bool _filenewNote_Action();
    bool _FileClose_Action();
    bool _FileSortNotesByName_Action();
    bool _FileSortNotesByCategory_Action();
    bool _FileSortNotesByDate_Action();
    bool _SortNotesKeepNotesSortedByName_Action();
    bool _SortNotesKeepNotesSortedByCategory_Action();
    bool _SortNotesKeepNotesSortedByDateCreated_Action();
    bool _NoteCategoryMenu_Action(int index);
    // Runs the handler above bound to `name` (case ignored); false when the
    // name is none of them.
    bool noteStoreMenuAction(const QString &name, int index);

    // Call points of later work (editing services, older versions' data,
    // update check, reminder window): called at their place, bodies to come.
    void removestyles();
    void setselectiontofavorite();
    void mClearTheUndos();
    void mUndoBackup();
    void ImportFrom481StylePrefs();
    std::vector<store::NoteRow> convertOlderNotes();
    void startAutomaticUpdateCheck();
    void showReminderWindow();

    // Messages of the main window.
    static QString noteNotSavedMessage(bool hasSavedText, bool quitting);
    static const QString kNoteNotTrashedMessage;

private:
    store::SavedSettings currentSettings() const;
    void applySettings(const store::SavedSettings &settings);
    void listFonts();
    // The open note's text saved as its body file (guarded when it failed to
    // load). A file that already holds exactly this text is not written again.
    store::NoteBodySave saveOpenNoteBody(const QString &noteNumber, const store::StyledText &runs);
    enum class SaveMoment { Leaving, Quitting, Pause, Ending };
    bool saveOpenNote(SaveMoment moment);
    // The orderly end of the run; `force` quits even when the note cannot be saved.
    bool finishRun(bool force);
    void saveAfterTypingPause();
    void noteListChanged();
    platform::MenuItem *categoryItem(int index);
    // The settings store, its messages shown as message boxes.
    store::XMLPreferences &prefs();

    std::unique_ptr<store::XMLPreferences> m_prefs;
    store::NoteBodyGuard m_bodyGuard;
    store::FontTags m_fontTags;
    std::array<QPointer<platform::MenuItem>, 11> m_categoryItems;
    // True while the program itself changes the editor's text.
    bool m_writingEditor = false;
    // The open note's body file held its text at some moment of this run
    // (it was read or written), so a failed save leaves that text on disk.
    bool m_openNoteHasFile = false;
    // A Quit was refused because the open note could not be saved; a second
    // Quit in a row quits. Typing or a successful save clears it.
    bool m_quitRefused = false;
    // A save after a typing pause failed and the user was told; later pauses
    // say nothing more until a save succeeds.
    bool m_pauseSaveFailing = false;
    platform::Timer *m_typingPause = nullptr;

    // The note index as last written (stored cells, in order).
    using IndexCells = std::vector<std::array<QString, 6>>;
    static IndexCells indexCellsOf(const std::vector<store::NoteRow> &rows);
    IndexCells m_writtenIndex;
    bool m_indexWritten = false;
    // A write of the note index failed and the store's message was shown;
    // further failures stay quiet until a write succeeds.
    bool m_indexWriteFailing = false;
    bool m_muteStoreMessages = false;
    QTimer *m_indexWriteTimer = nullptr;

public:
    // ---- end of note store and start-up ----

protected:
    int rowclicked = 0;

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Applies the menu bar, the title and the designed content size.
    void Layout();
    // Sizes the window so that its content area has the designed size.
    void fitWindowToContent();
    static constexpr QSize kDesignedContentSize{590, 368};
    static constexpr QSize kMinimumContentSize{550, 200};
    // Creates the 19 controls with their fonts, bounds, edge locks and wiring.
    void CreateControls();
    void createToolbar();
    // Moves the locked controls by a change of the content size.
    void applyEdgeLocks(const QSize &from, const QSize &to);
    void placeSearchArrow();

    // Edge locks: the content edges whose distance a control keeps.
    enum Lock : unsigned { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
    struct Locked
    {
        QWidget *widget;
        unsigned edges;
        QRect designed; // bounds at the designed content size
    };
    std::vector<Locked> m_locked;
    QWidget *m_content = nullptr;
    QSize m_laidOutSize;
    bool m_inPaintRule = false;
    int m_mouseX = 0; // the pointer's x in content coordinates at the last grip drag
    bool m_resortPending = false;
    bool m_closed = false;
};

// The shared main window, created on first use.
doc *mainWindow();

// Font family names as users know them: a "Family [Foundry]" entry of the
// font database becomes "Family", listed once, in the given order.
QStringList plainFontFamilies(const QStringList &families);

// Window coordinates and sizes the window system can map (X11's are 16-bit);
// within them no sum of the layout overflows.
inline constexpr int kLargestWindowCoordinate = 32767;
// The largest list text size: its row (5 pixels more) still fits a window.
inline constexpr int kLargestListTextSize = kLargestWindowCoordinate - 5;
// Stored window bounds held to what the window system can map; bounds off
// the screen stay as they are.
QRect storedWindowBounds(int left, int top, int width, int height);
