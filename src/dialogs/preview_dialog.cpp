#include "dialogs/preview_dialog.h"

#include "app/program.h"
#include "app/qt_bridge.h"
#include "dialogs/workshop_window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace orvanta {

TForm4::TForm4(Program& program) : FormDialog("Form4", QStringLiteral("Preview"), {256, 294}), m_program(program)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 256, 256);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 256, 256);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* cancel = addButton(this, "Button1", tr("Cancel"), {8, 264, 75, 25});
    auto* ok = addButton(this, "Button2", tr("OK"), {176, 264, 75, 25});
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, [this] { runGuarded(m_program.prompts, [this] { Button2Click(); }); });
}

void TForm4::FormActivate()
{
    m_preview.activate(m_program.Form3->workshop());
    showPreview();
}

void TForm4::workshopChanged()
{
    if (isVisible() && !m_preview.loaded(m_program.Form3->workshop()))
        FormActivate();
}

void TForm4::showPreview()
{
    Image1->setPixmap(QPixmap::fromImage(toQImage(m_preview.picture())));
}

void TForm4::Button2Click()
{
    m_preview.ok(m_program.Form3->workshop());
    m_program.Form3->showPicture();
    close();
}

} // namespace orvanta
