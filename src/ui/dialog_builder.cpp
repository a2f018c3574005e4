#include "ui/dialog_builder.h"

#include "skin/prompts.h"
#include "ui/placement.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace orvanta {
namespace {

class FocusButton : public QPushButton {
public:
    FocusButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
    {
        // An auto-default button becomes the dialog's default when it or the
        // dialog is shown, and then takes Enter from every other control.
        setAutoDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Without auto-default a push button ignores Enter; this one takes
        // it as Space, since it has the focus.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

SecondaryWindow::SecondaryWindow(const char* name, const QString& caption, QSize fixedClientSize)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    m_fixedSize = fixedClientSize;
    if (fixedClientSize.isValid()) {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        setFixedSize(fixedClientSize);
    }
}

void SecondaryWindow::setVisible(bool visible)
{
    if (visible && !m_shownBefore) {
        m_shownBefore = true;
        fitScreen();
        placeAtFirstShowing();
    }
    QDialog::setVisible(visible);
    // A hidden window keeps its focus widget, and activation gives it the
    // focus again: a button pressed by the mouse to close the window would
    // then take the first stray Enter when the window is next shown. Shown
    // again, the window starts with the focus where it started at first.
    if (!visible) {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    }
}

void SecondaryWindow::fitScreen()
{
    const QSize room = screen()->availableGeometry().size().shrunkBy(expectedFrame(this));
    if (!m_fixedSize.isValid() || (m_fixedSize.width() <= room.width() && m_fixedSize.height() <= room.height()))
        return;
    auto* content = new QWidget;
    content->setFixedSize(m_fixedSize);
    // In their order, which is that of the tab chain.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        const bool shown = !widget->isHidden();
        widget->setParent(content);
        widget->setVisible(shown);
    }
    auto* scroller = new QScrollArea(this);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(content);
    // A scroll bar one way takes room the other way.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    QSize size = m_fixedSize;
    if (size.width() > room.width())
        size.rheight() += bar;
    if (size.height() > room.height())
        size.rwidth() += bar;
    size = size.boundedTo(room);
    scroller->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);
}

void SecondaryWindow::showEvent(QShowEvent* event)
{
    // The focus starts on the first control in the tab chain, or on the
    // window itself where that control is a button.
    if (!focusWidget()) {
        QWidget* first = nextInFocusChain();
        while (first != this &&
               !(first->isVisibleTo(this) && first->isEnabled() && (first->focusPolicy() & Qt::TabFocus)))
            first = first->nextInFocusChain();
        if (qobject_cast<QPushButton*>(first))
            first = this;
        first->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void SecondaryWindow::reject()
{
    // QDialog's Escape hides the window without a close event.
    close();
}

void SecondaryWindow::closeEvent(QCloseEvent* event)
{
    // QDialog's own close event would call reject() again.
    event->accept();
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

QFrame* addPicturePanel(QWidget* parent, QRect frame, Bevel bevel)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(PicturePanelName));
    panel->setGeometry(frame);
    panel->setFrameShape(bevel == Bevel::RaisedBox ? QFrame::Box : QFrame::Panel);
    panel->setFrameShadow(bevel == Bevel::RaisedBox ? QFrame::Raised : QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

void placePicture(QLabel* picture, int inset)
{
    picture->setObjectName(QString::fromLatin1(PictureName));
    picture->setGeometry(inset, inset, 256, 256);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void fitFont(QWidget* widget, const QStringList& texts, int width)
{
    QFont font = widget->window()->font();
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        return std::all_of(texts.begin(), texts.end(),
                           [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; });
    };
    while (font.pointSizeF() > 6 && !fits())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    widget->setFont(font);
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* button = new FocusButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

void onPress(QPushButton* button, Prompts& prompts, std::function<void()> command)
{
    QObject::connect(button, &QPushButton::clicked, button,
                     [&prompts, command = std::move(command)] { runGuarded(prompts, command); });
}

} // namespace orvanta
