// Losing the display ends the run as a logout does. When the X server goes
// away (a session that ends without a session manager, a display server that
// crashed or was killed), the framework and Xlib each end the process with
// exit() at the next moment they look at the broken connection: the open
// note's latest typing would be lost, the lock left behind, and the objects
// exit() destroys would work on windows that can no longer be reached.
//
// Instead, the moment the broken connection is noticed, the program's close
// runs there and then, without a further word to the display: the open note,
// the note index and the settings are written, the undo levels, the socket
// and the lock go. Then one line on the standard error says the display was
// lost, and the process ends with kDisplayLostStatus, destroying nothing.
#pragma once

#include <functional>

namespace shell {

// The exit status of a run whose display went away.
inline constexpr int kDisplayLostStatus = 3;

class DisplayLoss
{
public:
    // Watches the application's X display from now until this object goes
    // (nothing on another platform). `close` runs at most once, on the
    // window's thread, and must not touch the display.
    explicit DisplayLoss(std::function<void()> close);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss &) = delete;
    DisplayLoss &operator=(const DisplayLoss &) = delete;

    // Whether the display is known to be gone (its close has begun).
    static bool lost();

    // From the program's first moment: a write to a socket whose other end
    // has gone (the display's) fails, rather than ending the process by
    // SIGPIPE.
    static void catchBrokenPipes();

private:
    bool m_watching = false;
};

} // namespace shell
