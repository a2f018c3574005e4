// How every secondary window is built: the dialog itself, and the few
// widgets the windows place by hand at fixed client coordinates, each named
// after its component so tests and accessibility tools find it.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QWidget;

namespace orvanta {

class Prompts;

// A secondary window. It has no default button: no button it holds is a
// default or auto-default button, so Enter presses a button only while that
// button has the focus, and Enter in a slider, a list, a combo box or an
// edit box presses nothing. Each time it is shown the window starts with
// the focus on its first control, or on the window itself where that
// control is a button, so a stray Enter presses nothing there either, even
// after the mouse pressed a button to close it. Escape closes it exactly like its title-bar close button,
// so a window's closing steps live in one closeEvent.
class SecondaryWindow : public QDialog {
public:
    // A fixed client size makes a fixed dialog border with a close button
    // only; an empty size leaves an ordinary resizable window. A fixed
    // window larger than its screen's free area (a high scale on a small
    // screen) is made smaller to fit, frame included, and its controls
    // scroll.
    SecondaryWindow(const char* name, const QString& caption, QSize fixedClientSize = {});

    // Places the window before its first showing, so the window system gets
    // its place with the window (a place set once it is up may come too
    // late for the window manager).
    void setVisible(bool visible) override;

protected:
    // Where the window appears the first time; by default where the window
    // system puts it.
    virtual void placeAtFirstShowing() {}
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitScreen();

    QSize m_fixedSize;
    bool m_shownBefore = false;
};

// A label at (left, top); sized to its text unless a width is given.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width = 0);
// Gives the widget the window's font when every text fits the width, and
// otherwise the largest smaller size (in half points, down to 6) at which
// they all do: a label whose place is fixed still reads in full.
void fitFont(QWidget* widget, const QStringList& texts, int width);

// The object names of a secondary window's picture panel and of the
// picture it holds: tests and accessibility tools find them by these.
inline constexpr const char* PicturePanelName = "Panel1";
inline constexpr const char* PictureName = "Image1";

// The picture of a secondary window: a panel named PicturePanelName at
// `frame`, with a raised box or a sunken panel for its one-pixel bevel,
// holding the 256 x 256 picture named PictureName `inset` pixels in from its
// corner. The picture is a QLabel or a class derived from it.
enum class Bevel { RaisedBox, SunkenPanel };
QFrame* addPicturePanel(QWidget* parent, QRect frame, Bevel bevel);
void placePicture(QLabel* picture, int inset);
template <class Picture = QLabel> Picture* addPicture(QWidget* parent, QRect frame, Bevel bevel, int inset)
{
    auto* picture = new Picture(addPicturePanel(parent, frame, bevel));
    placePicture(picture, inset);
    return picture;
}

// A push button that is never a default button; Enter or Space presses it
// while it has the focus.
QPushButton* addButton(QWidget* parent, const char* name, const QString& text, QRect place);
// Runs the command through the commands' guard whenever the button is
// pressed: an error is shown in the error box and goes no further.
void onPress(QPushButton* button, Prompts& prompts, std::function<void()> command);

} // namespace orvanta
