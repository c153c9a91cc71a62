// The style of the editor's selection: reading it (a mixed selection reads
// size -1 and font ""), the style bar's and the Style menu's commands that
// change it, each with its own undo snapshot and style read-out rule, and the
// read-out that shows it in the style bar and the Style menu's marks.
// Every command acts on the editor, wherever the keyboard focus is.
#pragma once

#include "platform/ControlEvents.h"
#include "store/Rgb.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace mainwindow::note { class OpenNote; }

class QComboBox;
class QEvent;
class QObject;
class QPoint;
class QTextCharFormat;
class QTextEdit;
namespace mainwindow::controls {
class BevelButton;
class RectangleControl;
}
namespace platform {
class MenuItem;
struct MenuItems;
class Timer;
class WindowCommands;
}
namespace store {
struct SavedSettings;
}

namespace mainwindow::style {

// The selection's style as the editor reports it; with nothing selected,
// the style at the caret (what is typed next).
struct SelectionStyle
{
    int size = 12;      // -1 when the selection mixes sizes
    QString font;       // "" when it mixes fonts
    bool bold = false;  // true when the whole selection is bold
    bool italic = false;
    bool underline = false;
    store::Rgb color = store::rgb(0, 0, 0); // of the selection's first character

    // Reads only the selected part of the document (a caret reads one format).
    static SelectionStyle of(const QTextEdit &editor);
};

// What the style bar asks of the floors above for Other... colour: the
// colour chooser, which sets the selection's colour when confirmed.
class SelectionColorChooser
{
public:
    virtual void chooseSelectionColor() = 0;

protected:
    ~SelectionColorChooser() = default;
};

class StyleBar
{
public:
    // The size list of the size box and the Size menu, in order.
    static constexpr std::array<int, 9> kSizes{9, 10, 12, 14, 18, 24, 36, 48, 72};
    struct FixedColor
    {
        platform::MenuItem *platform::MenuItems::*item;
        store::Rgb color;
    };
    static const std::array<FixedColor, 9> kFixedColors;

    // The controls of the style bar and the editor whose selection it styles.
    struct Controls
    {
        QTextEdit &editor;
        QComboBox &sizeBox;
        QComboBox &fontBox;
        mainwindow::controls::BevelButton &boldBox;
        mainwindow::controls::BevelButton &italicBox;
        mainwindow::controls::BevelButton &underlineBox;
        mainwindow::controls::RectangleControl &colorBox;
        platform::Timer &styleCheckTimer; // re-armed after each command
    };
    // `settings` gives the favourite colours and their names; the snapshots
    // and the program's own edits go through `note`, the open note; Other...
    // colour asks `colorChooser`. The Style menu's items are `menu`'s, bound
    // to their commands in `commands`. The style bar hears its boxes,
    // buttons, swatch and timer and the editor's selection from here on.
    // The controls and `commands` may outlive the style bar: once it goes,
    // none of them reaches it.
    StyleBar(const Controls &controls, store::SavedSettings &settings, mainwindow::note::OpenNote &note,
             SelectionColorChooser &colorChooser, const platform::MenuItems &menu, platform::WindowCommands &commands);
    ~StyleBar();
    StyleBar(const StyleBar &) = delete;
    StyleBar &operator=(const StyleBar &) = delete;

    // The favourite colours' names into the Color menu.
    void showFavoriteColorNames();

    // ---- applying a style to the selection (no snapshot, no re-arm) ----
    // False, with a beep and nothing changed, for a size below 1.
    bool setSize(int size);
    // Each run of the selection one size up or down; false, with a beep and
    // nothing changed, when a run would go below 1.
    bool stepSize(int delta);
    void setFont(const QString &name);
    void setColor(store::Rgb color);

    // ---- the commands ----
    void sizeBoxChanged();
    void fontBoxChanged();
    void boldButton();
    void italicButton();
    void underlineButton();
    // Pops up the Color menu at a global position; when it closes, chosen or
    // not, a snapshot and a read-out follow.
    void colorSwatch(const QPoint &globalPos);

    // The read-out: the style bar and the Style menu's marks from the selection.
    void stylecheck();

    // ---- the default style ----
    // The default style (the settings' font, size, colour and faces) on the
    // editor's selection, then an undo snapshot.
    void setSelectionToFavorite();

    // ---- the controls' own events ----
    // The size box's list of sizes, filled once.
    void fillSizeBox();
    // A box taking the focus selects its whole text.
    void sizeBoxGotFocus();
    void fontBoxGotFocus();
    // The focus left a box other than by Return: it shows the selection's
    // size or font again, whatever was typed into it.
    void boxLostFocus(QComboBox *box);
    // A press on the colour swatch at (x, y) in its own coordinates.
    void colorSwatchPressed(int x, int y);
    // The editor's selection moved: the read-out runs once it rests.
    void selectionChanged();

private:
    // A program edit of the selection, with no snapshot.
    void merge(const QTextCharFormat &format);
    void rearm();
    void snapshot();
    // A style command: the open note applies `format` to the selection and
    // takes the undo snapshot, then the read-out is re-armed.
    void applyCommand(const QTextCharFormat &format);
    void connectControls();
    // The Style, Font, Size and Color menus' items, each bound to its command.
    void bindMenuItems();
    // The boxes' focus and Return.
    bool boxEvent(QObject *box, QEvent *event);
    // Whether the user has edited the box's text since the program last set it.
    bool &editedMark(QComboBox *box);
    // The program's own write of a box's text: runs none of its change steps,
    // and the box is no longer the user's.
    void setBoxText(QComboBox *box, const QString &text);
    // The read-out's write: none into a box the user is editing.
    void showInBox(QComboBox *box, const QString &text);

    Controls m_c;
    store::SavedSettings &m_settings;
    mainwindow::note::OpenNote &m_note;
    SelectionColorChooser &m_colorChooser;
    const platform::MenuItems &m_menu;
    platform::WindowCommands &m_commands;
    // The items bound to the style bar's commands.
    std::vector<platform::MenuItem *> m_boundItems;
    bool m_sizeBoxEdited = false;
    bool m_fontBoxEdited = false;
    platform::ControlEvents m_controlEvents{[this](QObject *box, QEvent *event) { return boxEvent(box, event); }};
};

} // namespace mainwindow::style
