// What a text box selects when the keyboard focus comes into it stays
// selected when the focus came with a click. The box's focus-in handling
// (its whole text selected, so that typing replaces it, as after Tab) runs
// before the mouse press that gave the focus is delivered, and the press then
// puts the caret where it landed; the selection is put back once that click
// is handled. A drag in that click selects what it covers, and a later click
// into the box that has the focus places the caret as usual.
#pragma once

class QLineEdit;

namespace platform {

// For a box inside an editable combo box, the combo box takes the focus for
// it; either way the box's own focus-in handling is left as it is.
void keepFocusSelectionOnClick(QLineEdit *box);

} // namespace platform
