#include "dialogs/about_window.h"

#include "skin/system_version.h"
#include "ui/placement.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariantAnimation>

#include <algorithm>

namespace orvanta {
namespace {

// Below this class the About window rolls in; from it on it fades in.
constexpr int FirstFadingClass = 8;
// The window's size, frame included.
constexpr QSize OuterSize(281, 385);

// A line too long for the memo wraps at the narrowest width that needs no
// more lines, so that it does not leave a word alone on a line of its own.
void balanceLines(QTextEdit* memo)
{
    const QFontMetrics metrics(memo->font());
    const int room = memo->width() - 2 * memo->frameWidth() - 2 * static_cast<int>(memo->document()->documentMargin());
    const auto lines = [&](const QString& text, int width) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, text).height() /
               metrics.lineSpacing();
    };
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const int needed = lines(block.text(), room);
        if (needed < 2)
            continue;
        int narrow = 1, wide = room; // lines() never grows with the width
        while (narrow < wide) {
            const int middle = (narrow + wide) / 2;
            if (lines(block.text(), middle) > needed)
                narrow = middle + 1;
            else
                wide = middle;
        }
        // A little slack: the memo lays text out much as the metrics do.
        const qreal margin = std::max(0, room - wide - 4) / 2.0;
        QTextBlockFormat format;
        format.setLeftMargin(margin);
        format.setRightMargin(margin);
        QTextCursor(block).mergeBlockFormat(format);
    }
}

} // namespace

AboutWindow::AboutWindow(const std::string& mailAddress, int animationMs)
    : SecondaryWindow(ObjectName, QStringLiteral("About")), m_animationMs(animationMs)
{
    // An ordinary resizable window; its outer size is set when it opens,
    // once the frame it gets can be known.
    resize(OuterSize);
    move(219, 136);

    auto* icon = new QLabel(this);
    icon->setObjectName(QString::fromLatin1(IconImage));
    icon->setGeometry(8, 8, 32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QPixmap(QStringLiteral(":/app/32.png")));
    addLabel(this, MadeByLabel, tr("By the Orvanta team"), 48, 8);
    addLabel(this, TitleLabel, QStringLiteral("Title: Orvanta"), 48, 24);
    addLabel(this, VersionLabel, QStringLiteral("Version: v" ORVANTA_RELEASE), 8, 40);
    addLabel(this, CopyrightLabel, tr("Copyright 2026 the Orvanta team."), 8, 56);
    addLabel(this, TermsLabel, tr("Free to use for every skin you make."), 8, 72);

    auto* memo = new QTextEdit(this);
    memo->setObjectName(QString::fromLatin1(MessageMemo));
    memo->setGeometry(8, 96, 257, 217);
    memo->setReadOnly(true);
    const QString mail = QString::fromStdString(mailAddress);
    memo->setPlainText(QStringList{
        QStringLiteral("This program has been made for creating skins for "), tr("your favourite 3-D game."), QString(),
        tr("Cindermark templates and icons drawn by the Orvanta team."), QString(),
        QStringLiteral("P.S. If you see any bug please email me at: "), mail, QString(), QStringLiteral("Thank you!")}
                           .join(QLatin1Char('\n')));
    // Every line centred.
    QTextCursor cursor(memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    balanceLines(memo);

    auto* ok = addButton(this, OkButton, tr("Ok"), {96, 320, 75, 25});
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

void AboutWindow::open()
{
    const bool open = isVisible();
    const std::uint8_t systemClass = WindowsVersionClass();
    if (!open) {
        resize(OuterSize.shrunkBy(expectedFrame(this)));
        whenFramed(this, "size", [this] { resize(OuterSize.shrunkBy(expectedFrame(this))); });
    }
    raise();
    if (!open)
        animate(systemClass < FirstFadingClass ? Opening::RollIn : Opening::FadeIn);
    showWindow(this);
}

void AboutWindow::activated()
{
    centerOnScreen(this);
}

void AboutWindow::animate(Opening opening)
{
    ++m_animations;
    // The window appears where it stands and becomes active only when the
    // animation has run to its end.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    QVariantAnimation animation;
    animation.setDuration(m_animationMs);
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    auto step = [this, opening](double done) {
        const int shown = static_cast<int>(done * width());
        if (opening == Opening::FadeIn)
            setWindowOpacity(done);
        else // rolled in from the right edge toward the left
            setMask(QRegion(width() - shown, 0, shown, height()));
        // A change of opacity reaches the window system only when its
        // connection is flushed, which a still pointer never does: without
        // this paint the whole fade arrives in one burst at its end.
        repaint();
    };
    step(0.0);
    show();
    QEventLoop loop;
    connect(&animation, &QVariantAnimation::valueChanged, this, [&](const QVariant& v) { step(v.toDouble()); });
    connect(&animation, &QVariantAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    // The animation runs to its end before anything else: the user's input
    // waits until then, so no other command can start during it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    clearMask();
    setWindowOpacity(1.0);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

} // namespace orvanta
