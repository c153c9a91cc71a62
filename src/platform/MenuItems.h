// The program's menu items by type: one member per item the code uses,
// filled by the application as it builds its menu bar, so a window or part
// takes the items it enables, checks or runs without naming them. A
// misspelt item is a compile error, not a look-up that finds nothing.
#pragma once

#include <array>

namespace platform {

class MenuItem;

struct MenuItems
{
    // File
    MenuItem *fileNewNote = nullptr;
    MenuItem *fileImportAsNewNote = nullptr;
    MenuItem *fileClose = nullptr;
    MenuItem *fileExportAsRTF = nullptr;
    MenuItem *fileExportAsText = nullptr;
    MenuItem *fileExportAsvNote = nullptr;
    MenuItem *fileExportNotesToiPod = nullptr;
    MenuItem *fileSendAsEmail = nullptr;
    MenuItem *fileOpenURL = nullptr;
    MenuItem *editNextNote = nullptr;
    MenuItem *editPreviousNote = nullptr;
    MenuItem *fileSortNotes = nullptr;
    MenuItem *fileSortNotesByName = nullptr;
    MenuItem *fileSortNotesByCategory = nullptr;
    MenuItem *fileSortNotesByDate = nullptr;
    MenuItem *keepNotesSortedByName = nullptr;
    MenuItem *keepNotesSortedByCategory = nullptr;
    MenuItem *keepNotesSortedByDateCreated = nullptr;
    MenuItem *fileNoteCategory = nullptr;
    // "None", then the ten categories (the array's indexes 0 to 10).
    std::array<MenuItem *, 11> noteCategory{};
    MenuItem *fileEditNoteInformation = nullptr;
    MenuItem *pageSetup = nullptr;
    MenuItem *filePrint = nullptr;
    MenuItem *fileQuit = nullptr;

    // Edit
    MenuItem *editUndo = nullptr;
    MenuItem *editRedo = nullptr;
    MenuItem *editCut = nullptr;
    MenuItem *editCopy = nullptr;
    MenuItem *editPaste = nullptr;
    MenuItem *editClear = nullptr;
    MenuItem *editClearNote = nullptr;
    MenuItem *editSelectAll = nullptr;
    MenuItem *editFind = nullptr;
    MenuItem *editFindAgain = nullptr;
    MenuItem *wordCount = nullptr; // "Show Word Count" / "Hide Word Count"
    MenuItem *preferences = nullptr;

    // Insert
    MenuItem *insertShortTime = nullptr;
    MenuItem *insertLongTime = nullptr;
    MenuItem *insertShortDate = nullptr;
    MenuItem *insertLongDate = nullptr;
    MenuItem *insertAbbreviatedDate = nullptr;
    MenuItem *insertDay = nullptr;
    MenuItem *insertMonth = nullptr;
    MenuItem *insertYear = nullptr;

    // Style
    // The first of the Font menu's family items; the others join its array
    // when the families are listed.
    MenuItem *fontName = nullptr;
    std::array<MenuItem *, 9> size{}; // 9, 10, 12, 14, 18, 24, 36, 48, 72
    MenuItem *sizeOther = nullptr;
    MenuItem *sizeIncrease = nullptr;
    MenuItem *sizeDecrease = nullptr;
    MenuItem *plainText = nullptr;
    MenuItem *styleBold = nullptr;
    MenuItem *styleItalic = nullptr;
    MenuItem *styleUnderline = nullptr;
    MenuItem *colorMenu = nullptr;
    MenuItem *colorBlack = nullptr;
    MenuItem *colorBlue = nullptr;
    MenuItem *colorGreen = nullptr;
    MenuItem *colorNavy = nullptr;
    MenuItem *colorOrange = nullptr;
    MenuItem *colorPurple = nullptr;
    MenuItem *colorRed = nullptr;
    MenuItem *colorWhite = nullptr;
    MenuItem *colorYellow = nullptr;
    std::array<MenuItem *, 6> favoriteColor{};
    MenuItem *editFavoriteColors = nullptr;
    MenuItem *otherColor = nullptr;
    MenuItem *setToFavorite = nullptr;
    MenuItem *setFavorite = nullptr;

    // Help
    MenuItem *makerOnline = nullptr;
    MenuItem *helpDonate = nullptr;
    MenuItem *helpContact = nullptr;
    MenuItem *helpUpdates = nullptr;
    MenuItem *about = nullptr;

    // The search box's scope menu
    MenuItem *searchScopeMenu = nullptr;
    MenuItem *searchInThisNote = nullptr;
    MenuItem *searchInAllNotes = nullptr;
};

} // namespace platform
