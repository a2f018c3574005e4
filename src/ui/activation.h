// Which of the program's windows was active last. An activation handler runs
// when its window becomes active in place of another of the program's
// windows (or for the first time): message boxes, file dialogs and other
// applications do not count, so closing an error box or coming back from
// another program while the window was the last active one runs nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace orvanta {

class Prompts;

class ActivationTracker : public QObject {
public:
    explicit ActivationTracker(Prompts& prompts);
    ~ActivationTracker() override;
    ActivationTracker(const ActivationTracker&) = delete;
    ActivationTracker& operator=(const ActivationTracker&) = delete;

    void watch(QWidget* window, std::function<void()> onActivate);
    QWidget* lastActive() const { return m_last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        QWidget* window;
        std::function<void()> onActivate;
    };
    Prompts& m_prompts;
    std::vector<Watched> m_windows;
    QPointer<QWidget> m_last;
};

} // namespace orvanta
