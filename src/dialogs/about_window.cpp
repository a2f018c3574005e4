#include "dialogs/about_window.h"

#include "app/placement.h"
#include "app/program.h"
#include "skin/system_version.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariantAnimation>

namespace orvanta {
namespace {

// Below this class the About window rolls in; from it on it fades in.
constexpr int FirstFadingClass = 8;

} // namespace

TForm6::TForm6(Program& program) : FormDialog("Form6", QStringLiteral("About")), m_program(program)
{
    // An ordinary resizable window; 281 x 385 is its outer size.
    resize(281, 385);
    move(219, 136);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setGeometry(8, 8, 32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QPixmap(QStringLiteral(":/app/32")));
    addLabel(this, "Label1", tr("By the Orvanta team"), 48, 8);
    addLabel(this, "Label2", QStringLiteral("Title: Orvanta"), 48, 24);
    addLabel(this, "Label3", QStringLiteral("Version: v1.0a"), 8, 40);
    addLabel(this, "Label4", tr("Copyright 2026 the Orvanta team."), 8, 56);
    addLabel(this, "Label5", tr("Free to use for every skin you make."), 8, 72);

    auto* memo = new QTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setGeometry(8, 96, 257, 217);
    memo->setReadOnly(true);
    const QString mail = QString::fromStdString(m_program.settings.MailAddress);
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

    auto* ok = addButton(this, "Button1", tr("Ok"), {96, 320, 75, 25});
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

void TForm6::About()
{
    const bool open = isVisible();
    const std::uint8_t systemClass = WindowsVersionClass();
    raise();
    if (!open)
        animate(systemClass < FirstFadingClass ? Opening::RollIn : Opening::FadeIn);
    m_program.show(this);
}

void TForm6::FormActivate()
{
    centerOnScreen(this);
}

void TForm6::animate(Opening opening)
{
    ++m_animations;
    // The window appears where it stands and becomes active only when the
    // animation has run to its end.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    QVariantAnimation animation;
    animation.setDuration(m_program.settings.AboutAnimationMs);
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    auto step = [this, opening](double done) {
        if (opening == Opening::FadeIn) {
            setWindowOpacity(done);
            return;
        }
        // Rolled in from the right edge toward the left.
        const int shown = static_cast<int>(done * width());
        setMask(QRegion(width() - shown, 0, shown, height()));
    };
    step(0.0);
    show();
    QEventLoop loop;
    connect(&animation, &QVariantAnimation::valueChanged, this, [&](const QVariant& v) { step(v.toDouble()); });
    connect(&animation, &QVariantAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    loop.exec();
    clearMask();
    setWindowOpacity(1.0);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

} // namespace orvanta
