/*
 * Filters the application's events and runs a window's handler when activation moves to it from
 * another watched window; a window not in the list leaves m_last unchanged.
 */
#include "ui/activation.h"

#include "skin/prompts.h"

#include <QCoreApplication>
#include <QEvent>

namespace orvanta {

ActivationTracker::ActivationTracker(Prompts& prompts) : m_prompts(prompts)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ActivationTracker::~ActivationTracker()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void ActivationTracker::watch(QWidget* window, std::function<void()> onActivate)
{
    m_windows.push_back({window, std::move(onActivate)});
}

bool ActivationTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowActivate || watched == m_last)
        return false;
    for (const Watched& entry : m_windows) {
        if (entry.window == watched) {
            // Set before the handler runs, so that if the handler opens a message box, its closing
            // does not run the handler again.
            m_last = entry.window;
            // A copy: a handler may make a window, which is then watched too.
            const std::function<void()> onActivate = entry.onActivate;
            runGuarded(m_prompts, onActivate);
            break;
        }
    }
    return false;
}

} // namespace orvanta
