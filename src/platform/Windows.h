// The kinds of window the program shows besides its document windows. None
// of them runs a nested event loop: the call that shows one returns at once,
// and the window's own buttons do the work. And work that waits for a
// window's first frame.
#pragma once

#include <chrono>
#include <functional>

class QObject;
class QWidget;

namespace platform {

// A sheet: modal to its parent window only, attached to it.
void showSheet(QWidget *sheet, QWidget *parent);
// A floating window: stays above the application's windows, takes no focus
// from the document it serves.
void showFloating(QWidget *window, QWidget *owner = nullptr);
// A movable modal window: blocks the rest of the application until closed.
void showMovableModal(QWidget *window, QWidget *owner = nullptr);

// Shows `window` in front of `other` and gives it the focus: at once when
// `other` is shown already, else once `other` has been shown and has drawn
// its first frame (a window mapped before another ends up behind it).
// `window` stays a window of its own: nothing keeps it above `other`
// afterwards.
void showInFrontOf(QWidget &window, QWidget &other);

// Runs `action` once, from the event loop, after `window` has been painted
// for the first time and that frame is shown, so that work which can wait
// does not hold the first frame up. A window that is not painted by
// `latest` (one that starts hidden or minimised) does not hold the work up
// longer than that. Nothing runs when `owner`, whom the action works on,
// goes first.
void afterFirstPaint(QWidget &window, QObject &owner, std::function<void()> action,
                     std::chrono::milliseconds latest = std::chrono::seconds(2));

} // namespace platform
