#include "ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace orvanta {
namespace {

QMargins frameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Runs a step once the window's first showing has told it its own frame.
class WhenFramed : public QObject {
public:
    WhenFramed(QWidget* window, const char* name, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        setObjectName(QString::fromLatin1(name));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if ((event->type() == QEvent::Move || event->type() == QEvent::WindowActivate) && !frameOf(window).isNull()) {
            window->removeEventFilter(this);
            deleteLater();
            m_then();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

QMargins expectedFrame(const QWidget* window)
{
    const QMargins own = frameOf(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible())
            continue;
        const QMargins frame = frameOf(other);
        if (!frame.isNull())
            return frame;
    }
    return {};
}

void whenFramed(QWidget* window, const char* purpose, std::function<void()> then)
{
    if (!frameOf(window).isNull()) {
        then();
        return;
    }
    // A later request for the same purpose replaces a pending one.
    delete window->findChild<QObject*>(QString::fromLatin1(purpose), Qt::FindDirectChildrenOnly);
    new WhenFramed(window, purpose, std::move(then));
}

void centerOnScreen(QWidget* window)
{
    centerOn(window, window->screen()->geometry());
}

void centerOn(QWidget* window, const QRect& area)
{
    const QMargins frame = expectedFrame(window);
    const QSize outer = window->size().grownBy(frame);
    const QPoint frameTopLeft(area.left() + CenterOffset(area.width(), outer.width()),
                              area.top() + CenterOffset(area.height(), outer.height()));
    // The client rectangle: move() means the frame's corner only once Qt
    // knows the frame, and the client's corner before.
    window->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window->size()));
    // The frame foreseen may differ from the one the window gets (a
    // resizable window has a grip at the bottom); then centre it again.
    if (frameOf(window).isNull())
        whenFramed(window, "centre", [window, area] { centerOn(window, area); });
}

void showWindow(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orvanta
