#include "ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace orvanta {
namespace {

// The frame's corner nearest `corner` that keeps a window of this outer size
// on the screen's free area; one larger than the area keeps its top-left
// corner, with the title bar, in sight, where the user can take hold of it.
QPoint keptOnScreen(QPoint corner, QSize outer, const QRect& screen)
{
    return {std::max(screen.left(), std::min(corner.x(), screen.right() + 1 - outer.width())),
            std::max(screen.top(), std::min(corner.y(), screen.bottom() + 1 - outer.height()))};
}

// The frame's corner that centres a window of this outer size on the area,
// kept on its screen.
QPoint centredCorner(const QWidget* window, const QRect& area, QSize outer)
{
    return keptOnScreen({area.left() + CenterOffset(area.width(), outer.width()),
                         area.top() + CenterOffset(area.height(), outer.height())},
                        outer, window->screen()->availableGeometry());
}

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

// Holds a window that is being shown at its place until it becomes active: a
// window manager may place a new window by its own rules once it maps it, and
// the place the program chose wins.
class HoldUntilActive : public QObject {
public:
    HoldUntilActive(QWidget* window, const QRect& area) : QObject(window), m_area(area)
    {
        setObjectName(QStringLiteral("hold"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() != QEvent::Move && event->type() != QEvent::WindowActivate)
            return false;
        m_active = m_active || event->type() == QEvent::WindowActivate;
        if (!frameOf(window).isNull()) {
            m_framed = true;
            const QPoint target = centredCorner(window, m_area, window->frameGeometry().size());
            if (window->frameGeometry().topLeft() != target)
                window->move(target);
        }
        if (m_active && m_framed) {
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QRect m_area;
    bool m_active = false;
    bool m_framed = false;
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
    const QPoint frameTopLeft = centredCorner(window, area, window->size().grownBy(frame));
    // The client rectangle: move() means the frame's corner only once Qt
    // knows the frame, and the client's corner before.
    window->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), window->size()));
    // The frame foreseen may differ from the one the window gets (a
    // resizable window has a grip at the bottom): the window is held centred
    // by its own frame until it is active.
    if (!window->testAttribute(Qt::WA_Mapped)) {
        delete window->findChild<QObject*>(QStringLiteral("hold"), Qt::FindDirectChildrenOnly);
        new HoldUntilActive(window, area);
    }
}

void keepOnScreen(QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QPoint corner = keptOnScreen(outer.topLeft(), outer.size(), window->screen()->availableGeometry());
    if (corner != outer.topLeft())
        window->move(corner);
}

void placeBeside(QWidget* window, const QRect& area)
{
    const QMargins frame = expectedFrame(window);
    const QSize outer = window->size().grownBy(frame);
    const QRect screen = window->screen()->availableGeometry();
    constexpr int Gap = 8;
    const auto onScreen = [&](QPoint corner) { return QRect(keptOnScreen(corner, outer, screen), outer); };
    const QRect candidates[] = {
        onScreen({area.right() + 1 + Gap, area.top()}),
        onScreen({area.left() - Gap - outer.width(), area.top()}),
        onScreen({area.left(), area.bottom() + 1 + Gap}),
        onScreen({area.left(), area.top() - Gap - outer.height()}),
        onScreen(screen.topLeft()),
        onScreen({screen.right(), screen.top()}),
        onScreen({screen.left(), screen.bottom()}),
        onScreen(screen.bottomRight()),
    };
    const auto covered = [&](const QRect& place) {
        const QRect both = place & area;
        return both.isEmpty() ? 0 : both.width() * both.height();
    };
    const QRect* best = &candidates[0];
    for (const QRect& place : candidates)
        if (covered(place) < covered(*best))
            best = &place;
    window->setGeometry(QRect(best->topLeft() + QPoint(frame.left(), frame.top()), window->size()));
}

ModalWindowsStayInSight::ModalWindowsStayInSight()
{
    QCoreApplication::instance()->installEventFilter(this);
}

ModalWindowsStayInSight::~ModalWindowsStayInSight()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ModalWindowsStayInSight::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (window->isWindow() && window->isModal() && window->isMinimized())
        // Once the window system has finished minimizing it.
        QMetaObject::invokeMethod(
            window,
            [window] {
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->activateWindow();
            },
            Qt::QueuedConnection);
    return false;
}

void showWindow(QWidget* window)
{
    // A minimized window is still visible to Qt, and activating it does not
    // map it again: asked for, it would stay out of sight.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orvanta
