// The kinds of window the program shows besides its document windows. None
// of them runs a nested event loop: the call that shows one returns at once,
// and the window's own buttons do the work.
#pragma once

class QWidget;

namespace platform {

// A sheet: modal to its parent window only, attached to it.
void showSheet(QWidget *sheet, QWidget *parent);
// A floating window: stays above the application's windows, takes no focus
// from the document it serves.
void showFloating(QWidget *window, QWidget *owner = nullptr);
// A movable modal window: blocks the rest of the application until closed.
void showMovableModal(QWidget *window, QWidget *owner = nullptr);

} // namespace platform
