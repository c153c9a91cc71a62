// Every command of the menu bar as the program builds it, in a real run:
// each item is reached as a user reaches it (its key, typed into the note,
// when it has one; else a click on its line) and seen to do its work. An item
// added to the bar without a check here fails the test.
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/doc.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "store/EditorText.h"
#include "store/NoteRow.h"
#include "support/MenuLookup.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using mainwindow::style::StyleBar;
using mainwindow::window::doc;
using mainwindow::window::mainWindow;
using platform::MenuItem;
using shell::Menu;
using store::NoteRow;

namespace {

// One item's check: what to set up first, and whether its work was done.
struct Check
{
    // Runs after settle() and before the item is reached, so it sets the note, list or settings to
    // a state the command must change.
    std::function<void()> prepare;
    // Read once, after the item is reached and pending events are processed; true means the
    // command's work was seen.
    std::function<bool()> done;
};

// Scans every widget the application has, so a window counts however it was opened; inherits()
// matches the class name with its namespace, as in "prefs::wPrefs".
bool windowShown(const char *className)
{
    // Only a visible top-level widget counts, so a window that was closed, or only hidden, makes
    // this false.
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->isWindow() && widget->isVisible() && widget->inherits(className))
            return true;
    return false;
}

// Holds the main window and the recording services for one run, and builds a Check for each menu
// item from the small check builders below; it is made inside the timer, once the application is
// running.
class CommandRun
{
public:
    doc *w = mainWindow();
    RecordingServices &services = RecordingServices::get();

    // With the whole note selected the cursor sits at the end of the text, so this is the format
    // of the last selected character.
    QTextCharFormat selectionFormat() const { return ui(w).Field1->textCursor().charFormat(); }
    // Replaces the note's text and selects all of it, so a later format merge or command acts on
    // the whole text.
    void selectAll(const QString &text)
    {
        ui(w).Field1->setPlainText(text);
        ui(w).Field1->selectAll();
    }
    void mergeFormat(const QTextCharFormat &f) { ui(w).Field1->mergeCurrentCharFormat(f); }
    QStringList names() const
    {
        QStringList out;
        for (const NoteRow &row : ui(w).ListBox1->rows())
            out << row.name();
        return out;
    }
    // Falls back to row 0 when the open note is not found in the list.
    int openRow() { return int(ui(w).ListBox1->findNoteRow(int(w->openNote().number())).value_or(0)); }

    // Rows whose name, category and date created sort in three different
    // orders; the first three stand as the reverse of `expected`, and any
    // further row comes last in every order.
    void rowsForSort(const QStringList &expected)
    {
        const struct
        {
            const char *name;
            const char *category;
            int day;
        } notes[] = {{"Alpha", "2", 3}, {"Beta", "3", 1}, {"Gamma", "1", 2}, {"Zeta", "4", 4}};
        // Example: for expected {"Alpha","Beta","Gamma"}, row 0 gets Gamma, row 1 Beta and row 2
        // Alpha; by category (1,3,2) or by day (2,1,3) those rows are also out of order; Zeta's
        // "4" and day 4 put it last.
        for (int row = 0; row < ui(w).ListBox1->ListCount(); ++row) {
            // Needs at least three entries in expected; each row's name picks its category and day
            // from the table.
            const QString name = row < 3 ? expected.at(2 - row) : QStringLiteral("Zeta");
            for (const auto &n : notes)
                if (name == QLatin1String(n.name)) {
                    ui(w).ListBox1->setCell(row, NoteRow::Name, name);
                    ui(w).ListBox1->setCell(row, NoteRow::Category, QString::fromLatin1(n.category));
                    // Days 1 to 4 of one month, written as the program writes a created date, give
                    // the date sort its order.
                    ui(w).ListBox1->setCell(row, NoteRow::DateCreated, platform::longDate(QDate(2020, 1, n.day)));
                }
        }
    }

    Check sortBy(const QStringList &expected)
    {
        // Only the first three names are compared, so the Zeta row and any later row do not
        // matter.
        return {[this, expected] { rowsForSort(expected); }, [this, expected] { return names().mid(0, 3) == expected; }};
    }
    Check urlHandedOn(const QString &prefix)
    {
        // Shared so that prepare and done, and any copy of the Check, read and write the same
        // count.
        auto before = std::make_shared<qsizetype>();
        return {[this, before] { *before = services.urls.size(); },
                [this, before, prefix] {
                    // Exactly one new URL must have been handed on, and it must begin with the
                    // prefix.
                    return services.urls.size() == *before + 1 && services.urls.last().startsWith(prefix);
                }};
    }
    Check shows(const char *className)
    {
        // Nothing to set up: a command that opens the window is seen only by the window being
        // visible.
        return {[] {}, [className] { return windowShown(className); }};
    }
    Check textChanges()
    {
        auto before = std::make_shared<QString>();
        return {[this, before] {
                    // Any change to the text counts, as long as the note is not left empty.
                    selectAll("typed");
                    *before = ui(w).Field1->toPlainText();
                },
                [this, before] { return !ui(w).Field1->toPlainText().isEmpty() && ui(w).Field1->toPlainText() != *before; }};
    }
    Check colour(const QColor &expected)
    {
        return {[this] {
                    selectAll("coloured");
                    QTextCharFormat f;
                    // The text starts with this foreground, so a command that leaves the colour
                    // alone keeps 1,2,3 instead of reaching the expected colour.
                    f.setForeground(QColor(1, 2, 3));
                    mergeFormat(f);
                },
                [this, expected] { return selectionFormat().foreground().color().rgb() == expected.rgb(); }};
    }
    // before sets the opposite of what the command should do, and after reads the selection's
    // format once the item has been reached.
    Check format(const std::function<void(QTextCharFormat &)> &before,
                 const std::function<bool(const QTextCharFormat &)> &after)
    {
        return {[this, before] {
                    selectAll("styled text");
                    QTextCharFormat f;
                    before(f);
                    mergeFormat(f);
                },
                [this, after] { return after(selectionFormat()); }};
    }
    Check counted(const std::function<qsizetype()> &count)
    {
        auto before = std::make_shared<qsizetype>();
        // The count must rise by exactly one; two requests fail the check just as none does.
        return {[before, count] { *before = count(); }, [before, count] { return count() == *before + 1; }};
    }

    // The check of one item; nothing for an item no test looks at.
    std::optional<Check> checkFor(const MenuItem *item)
    {
        const QString n = item->name();
        const int index = item->index();
        // Compares by exact name; the index separates repeated items such as the lines of the size
        // list.
        auto is = [&](const char *name) { return n == QLatin1String(name); };

        // The note list and the note life cycle.
        if (is("FileNewNote"))
            return counted([this] { return qsizetype(ui(w).ListBox1->ListCount()); });
        if (is("EditNextNote") || is("EditPreviousNote")) {
            auto before = std::make_shared<int>();
            // Only a change of the open row is checked, not the direction it moved in.
            return Check{[this, before] { *before = openRow(); }, [this, before] { return openRow() != *before; }};
        }
        if (is("FileSortNotesByName"))
            return sortBy({"Alpha", "Beta", "Gamma"});
        if (is("FileSortNotesByCategory"))
            return sortBy({"Gamma", "Alpha", "Beta"});
        if (is("FileSortNotesByDate"))
            return sortBy({"Beta", "Gamma", "Alpha"});
        if (n.startsWith(QLatin1String("SortNotesKeepNotesSortedBy")))
            return Check{[] {}, [item] {
                             // Menu state is refreshed before the check mark is read, so the mark
                             // reflects the sort that is now kept.
                             Menu()->enableMenuItems();
                             return item->isChecked();
                         }};
        // Sets the open note's category to a value other than index; e.g. index 3 presets "4" and
        // expects "3", and index 10 presets "0".
        if (is("NoteCategoryMenu"))
            return Check{[this, index] { ui(w).ListBox1->setCell(openRow(), NoteRow::Category, QString::number((index + 1) % 11)); },
                         [this, index] { return ui(w).ListBox1->Cell(openRow(), NoteRow::Category) == QString::number(index); }};
        if (is("EditClearNote"))
            return shows("mainwindow::sheets::clearconfirm");
        if (is("FileEditNoteInformation"))
            return shows("mainwindow::sheets::noteinfowin");
        if (is("floatingdocumentmenu"))
            return shows("editing::floatinginfo");
        if (is("FileExportNotesToiPod"))
            return shows("ipod::ipodexportwin");

        // Files, mail, links and printing, through the system's services.
        if (is("FileImportAsNewNote"))
            return counted([this] { return services.openPanelRequests.size(); });
        // Each export counts as done when it asks for exactly one save panel.
        if (is("FileExportAsRTF") || is("FileExportAsText") || is("FileExportAsvNote"))
            return counted([this] { return services.savePanelDefaults.size(); });
        if (is("FileSendAsEmail") || is("HelpSubmitAQuestion"))
            return urlHandedOn("mailto:");
        if (is("FileOpenURL")) {
            // Combines the URL check's counter with a selection of the URL text, so the URL handed
            // on must begin with that selected address.
            Check c = urlHandedOn("http://example.com/page");
            return Check{[this, c] {
                             c.prepare();
                             selectAll("http://example.com/page");
                         },
                         c.done};
        }
        if (is("varnholtonline") || is("helpreg"))
            return urlHandedOn("http");
        if (is("mPSetup"))
            return counted([this] { return services.pageSetupRequests.size(); });
        if (is("FilePrint"))
            return counted([this] { return services.printSetups.size(); });
        if (is("HelpUpdates")) // the check cannot reach its feed and says so
            return Check{[this] { services.messages.clear(); }, [this] {
                             return QTest::qWaitFor([this] { return !services.messages.isEmpty(); }, 5000);
                         }};

        // The preferences window, on the pane each command asks for.
        if (is("prefm") || is("about") || is("SetFavorite") || is("FavoriteColorsEditFavoriteColors"))
            return shows("prefs::wPrefs");
        if (is("ColOther"))
            return shows("prefs::colorchooser");

        // Editing: undo, the clipboard, search.
        if (is("EditUndo"))
            return Check{[this] {
                             // A snapshot of "before" is taken, then " typed" is added through
                             // real key presses, so undo must return the text to "before".
                             selectAll("before");
                             w->openNote().takeUndoSnapshot();
                             QTest::keyClick(ui(w).Field1, Qt::Key_End);
                             QTest::keyClicks(ui(w).Field1, " typed");
                         },
                         [this] { return ui(w).Field1->toPlainText() == QLatin1String("before"); }};
        if (is("EditRedo"))
            return Check{[this] {
                             selectAll("before");
                             w->openNote().takeUndoSnapshot();
                             QTest::keyClick(ui(w).Field1, Qt::Key_End);
                             QTest::keyClicks(ui(w).Field1, " typed");
                             // The prepare step already undoes with Ctrl+Z, so redo must bring "
                             // typed" back.
                             QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
                         },
                         [this] { return ui(w).Field1->toPlainText() == QLatin1String("before typed"); }};
        if (is("EditCut"))
            return Check{[this] { selectAll("cut me"); }, [this] {
                             // Cut must both empty the note and leave the cut text on the
                             // clipboard.
                             return ui(w).Field1->toPlainText().isEmpty() && QApplication::clipboard()->text() == "cut me";
                         }};
        if (is("EditCopy"))
            return Check{[this] {
                             selectAll("copy me");
                             // The clipboard is cleared so that text left from an earlier command
                             // cannot pass the check.
                             QApplication::clipboard()->clear();
                         },
                         [] { return QApplication::clipboard()->text() == "copy me"; }};
        if (is("EditPaste"))
            return Check{[this] {
                             // The clipboard is filled before "x" is selected, so a paste replaces
                             // the x with exactly "pasted".
                             QApplication::clipboard()->setText("pasted");
                             selectAll("x");
                         },
                         [this] { return ui(w).Field1->toPlainText() == QLatin1String("pasted"); }};
        if (is("EditClear"))
            return Check{[this] { selectAll("clear me"); }, [this] { return ui(w).Field1->toPlainText().isEmpty(); }};
        // setPlainText leaves no selection, so the whole text is selected only if the command
        // selected it.
        if (is("EditSelectAll"))
            return Check{[this] { ui(w).Field1->setPlainText("all of it"); },
                         [this] { return ui(w).Field1->textCursor().selectedText() == "all of it"; }};
        if (is("EditFind"))
            return Check{[] {}, [this] { return QApplication::focusWidget() == ui(w).eFindField; }};
        if (is("EditFindAgain")) {
            auto first = std::make_shared<int>();
            return Check{[this, first] {
                             ui(w).Field1->setPlainText("one a two a");
                             // Prepares a first find: Ctrl+F moves to the find field, "a" is
                             // typed, Return searches, and the start of that match is kept before
                             // focus goes back to the note.
                             QTest::keyClick(ui(w).Field1, Qt::Key_F, Qt::ControlModifier);
                             QTest::keyClicks(ui(w).eFindField, "a");
                             QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
                             *first = ui(w).Field1->textCursor().selectionStart();
                             ui(w).Field1->setFocus();
                         },
                         [this, first] { return ui(w).Field1->textCursor().selectionStart() > *first; }};
        }
        if (is("SearchInThisNote"))
            return Check{[this] { w->editedSettings().findinallnotes = true; }, [this] { return !w->editedSettings().findinallnotes; }};
        if (is("SearchInAllNotes"))
            return Check{[this] { w->editedSettings().findinallnotes = false; }, [this] { return w->editedSettings().findinallnotes; }};

        // Insert.
        if (is("InsertTime") || is("LongTime") || is("InsertDate") || is("LongDate") || is("AbbDate")
            || is("InsertDay") || is("InsertMonth") || is("InsertYear"))
            return textChanges();

        // Style.
        if (is("FontName")) {
            // The expected family comes from the item's own label, and the text starts in a family
            // name that differs from it.
            const QString family = store::fontFamilyFor(item->text());
            return format([](QTextCharFormat &f) { f.setFontFamilies(QStringList{"No Such Family"}); },
                          [family](const QTextCharFormat &f) { return f.fontFamilies().toStringList() == QStringList{family}; });
        }
        if (is("Size")) {
            // The item's label gives the expected point size; the text starts at 11 points.
            const double size = item->text().toDouble();
            return format([](QTextCharFormat &f) { f.setFontPointSize(11); },
                          [size](const QTextCharFormat &f) { return f.fontPointSize() == size; });
        }
        // Done when the size box, or its line edit, has the focus.
        if (is("SizeOther"))
            return Check{[] {}, [this] { return ui(w).cSizeBox->hasFocus() || ui(w).cSizeBox->lineEdit()->hasFocus(); }};
        if (is("SizeIncrease"))
            return format([](QTextCharFormat &f) { f.setFontPointSize(12); },
                          [](const QTextCharFormat &f) { return f.fontPointSize() > 12; });
        if (is("SizeDecrease"))
            return format([](QTextCharFormat &f) { f.setFontPointSize(12); },
                          [](const QTextCharFormat &f) { return f.fontPointSize() < 12; });
        // The text starts bold, italic and underlined; plain text must clear all three.
        if (is("PlainText"))
            return format(
                [](QTextCharFormat &f) {
                    f.setFontWeight(QFont::Bold);
                    f.setFontItalic(true);
                    f.setFontUnderline(true);
                },
                [](const QTextCharFormat &f) {
                    return f.fontWeight() != QFont::Bold && !f.fontItalic() && !f.fontUnderline();
                });
        if (is("StyleBold"))
            return format([](QTextCharFormat &f) { f.setFontWeight(QFont::Normal); },
                          [](const QTextCharFormat &f) { return f.fontWeight() == QFont::Bold; });
        if (is("StyleItalic"))
            return format([](QTextCharFormat &f) { f.setFontItalic(false); },
                          [](const QTextCharFormat &f) { return f.fontItalic(); });
        if (is("mUnderline"))
            return format([](QTextCharFormat &f) { f.setFontUnderline(false); },
                          [](const QTextCharFormat &f) { return f.fontUnderline(); });
        // Each fixed colour is matched by the item's pointer-to-member in the menu's items, and
        // its check expects that entry's colour.
        for (const StyleBar::FixedColor &c : StyleBar::kFixedColors)
            if (item == Menu()->items().*c.item)
                return colour(QColor::fromRgb(c.color));
        // Each MyColor line expects the custom colour saved in the settings at its own index.
        if (is("MyColor"))
            return colour(QColor::fromRgb(w->editedSettings().customcolor[size_t(index)]));
        if (is("settofavorite"))
            return Check{[this] {
                             // With the favourite style not bold and the text made bold, setting
                             // to the favourite must remove the bold.
                             w->editedSettings().defaultbold = "false";
                             selectAll("styled text");
                             QTextCharFormat f;
                             f.setFontWeight(QFont::Bold);
                             mergeFormat(f);
                         },
                         [this] { return selectionFormat().fontWeight() != QFont::Bold; }};
        // An item with no check is reported as unchecked, and that fails the test.
        return std::nullopt;
    }

    // Closes what a command opened and brings the main window forward with
    // the note focused, as before each command.
    void settle()
    {
        // Closes every visible top-level window except the main window and open menus, so each
        // command starts alone in front.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != w && top->isVisible() && !qobject_cast<QMenu *>(top))
                top->close();
        // Widgets scheduled for deletion by closing are destroyed now, before the next command
        // runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ui(w).Field1->setFocus();
    }

    // Reaches the item as a user does: its key into the note, else a click
    // on its line.
    static void reach(MenuItem *item, QTextEdit *note)
    {
        // Only the first key combination of the shortcut is typed, into the note, as a user would
        // type it.
        if (!item->shortcut().isEmpty()) {
            const QKeyCombination key = item->shortcut()[0];
            QTest::keyClick(note, key.key(), key.keyboardModifiers());
        } else {
            // An item without a key is triggered, as a click on its line would trigger it.
            item->trigger();
        }
    }
};

// A first start: no settings, no notes.
void firstStart()
{
    // Removing both folders means the run starts with no saved preferences and no notes.
    QDir(platform::preferencesFolder()).removeRecursively();
    QDir(testenv::notesFolder()).removeRecursively();
}

} // namespace

// The whole run is done twice, so that Close Window and Quit each get their turn to end it.
TEST(MenuCommands, EveryItemDoesItsWorkAndCloseWindowAndQuitEndTheRun)
{
    // The run ends by Close Window the first time and by Quit the second.
    for (const char *last : {"FileClose", "FileQuit"}) {
        SCOPED_TRACE(last);
        firstStart();
        QStringList checked, unchecked, failed;
        bool ended = false;
        // Runs from the event loop once _Main has started it, so every command is reached in a
        // running application.
        QTimer::singleShot(100, [&] {
            CommandRun run;
            doc *w = run.w;
            // Three notes; confirmations on, as a new user has them.
            w->editedSettings().pUseAbbreviatedNoteAsName = false;
            // Two new notes on top of the one a first start has make the three that the count
            // below expects.
            for (int i = 0; i < 2; ++i) {
                run.settle();
                ui(w).Field1->setFocus();
                CommandRun::reach(platform::sharedMenuBar()->items().fileNewNote, ui(w).Field1); // Ctrl+N
            }
            EXPECT_EQ(ui(w).ListBox1->ListCount(), 3);
            run.settle();
            const QList<MenuItem *> items = Menu()->allItems();
            for (MenuItem *item : items) {
                // Separators and submenu titles do no work of their own and are skipped.
                if (item->isSeparator() || item->submenu())
                    continue;
                // Items with an index are labelled like "Size/4", so repeated lines are told apart
                // in the reports.
                const QString label = item->index() < 0 ? item->name() : item->name() + "/" + QString::number(item->index());
                if (item->name() == QLatin1String("FileClose") || item->name() == QLatin1String("FileQuit"))
                    continue; // they end the run, below
                if (item->name() == QLatin1String("UntitledMenu9")) {
                    EXPECT_FALSE(item->isEnabled()); // the Font menu's blank line does nothing
                    continue;
                }
                const std::optional<Check> check = run.checkFor(item);
                // Every item without a check is collected into unchecked and reported, rather than
                // passed silently.
                if (!check) {
                    unchecked << label;
                    continue;
                }
                run.settle();
                check->prepare();
                // The prepare step may move the focus, so it is put back on the note before a key
                // is typed into it.
                ui(w).Field1->setFocus();
                CommandRun::reach(item, ui(w).Field1);
                // Pending events are handled so that the command's effect is in place before
                // done() reads it.
                QCoreApplication::processEvents();
                if (check->done())
                    checked << label;
                else
                    failed << label;
                // Settles again, so a window the command opened does not stay open behind the next
                // check.
                run.settle();
            }
            MenuItem *end = testenv::menuItem(Menu(), QString::fromLatin1(last));
            // Close Window or Quit makes the event loop end, which lets _Main return.
            CommandRun::reach(end, ui(w).Field1);
            ended = true;
        });
        // _Main runs the application and must return 0 after the timer's work is done.
        EXPECT_EQ(shell::_Main(), 0);
        EXPECT_TRUE(ended);
        // Joined names are compared with an empty string, so a failure prints the offending items.
        EXPECT_EQ(unchecked.join(", ").toStdString(), "") << "items no check looks at";
        EXPECT_EQ(failed.join(", ").toStdString(), "") << "items whose work was not seen";
        // Makes sure most of the menu bar was actually exercised, not only an empty or cut-down
        // bar.
        EXPECT_GT(checked.size(), 90);
    }
}
