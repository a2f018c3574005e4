// Placing and showing windows on the screen, frame included.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace orvanta {

// (outer - inner) / 2, truncated toward zero like C++ integer division.
constexpr int CenterOffset(int outer, int inner)
{
    return (outer - inner) / 2;
}

// The frame the window manager puts around the window. A window has none
// until it is first shown; until then this is the frame of another visible
// window of the program, since one window manager decorates them alike, and
// empty when there is none.
QMargins expectedFrame(const QWidget* window);

// Runs `then` as soon as the window's own frame is known: at once when it
// has been shown before, else when its first showing tells it. A later
// request with the same purpose replaces a pending one.
void whenFramed(QWidget* window, const char* purpose, std::function<void()> then);

// Moves the window so that its outer frame is centred on the area or on its
// screen, as far as its screen's free area allows (see keepOnScreen). A
// window not shown yet is placed with the frame it is expected to get, so it
// appears centred; should its own frame differ, it is centred again as soon
// as that is known.
void centerOn(QWidget* window, const QRect& area);
void centerOnScreen(QWidget* window);

// Moves the window, frame included, back onto its screen's free area where
// it reaches past an edge; a window larger than the area keeps its top-left
// corner, with the title bar, in sight.
void keepOnScreen(QWidget* window);

// Moves the window, frame included, beside the area (right of it, left,
// below or above, the first place on the screen that keeps it clear), or
// where it covers the least of it: for a window whose work shows there.
void placeBeside(QWidget* window, const QRect& area);

// While it lives, a modal window of the application (a question, a file
// dialog, Hue/Saturation) that gets minimized is shown again at once: it
// blocks every other window of the program, and a window manager that lets
// it be minimized leaves nothing the user could bring it back by (a dialog
// has no task bar entry, and a click on a blocked window goes nowhere).
class ModalWindowsStayInSight : public QObject {
public:
    ModalWindowsStayInSight();
    ~ModalWindowsStayInSight() override;
    ModalWindowsStayInSight(const ModalWindowsStayInSight&) = delete;
    ModalWindowsStayInSight& operator=(const ModalWindowsStayInSight&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows a secondary window without blocking, or brings it to the front if
// it is open, also from minimized; either way it becomes the active window.
void showWindow(QWidget* window);

} // namespace orvanta
