#include "dialogs/change_colors_dialog.h"

#include "app/main_window.h"
#include "app/placement.h"
#include "app/program.h"
#include "app/qt_bridge.h"
#include "controls/trackbar32.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace orvanta {
namespace {

constexpr char RedFormat[] = "Red: %1";
constexpr char GreenFormat[] = "Green: %1";
constexpr char BlueFormat[] = "Blue: %1";

// Wide enough for "Green: -255".
constexpr int LabelWidth = 137;

} // namespace

TForm2::TForm2(Program& program) : FormDialog("Form2", QStringLiteral("Change Colors"), {425, 289}), m_program(program)
{
    addLabel(this, "Label1", tr("Preview:"), 8, 8);
    // An inner lowered and an outer raised bevel, one pixel each.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 24, 260, 260);
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 256, 256);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Until the first activation the labels show their formats as they are.
    Label2 = addLabel(this, "Label2", QStringLiteral("Red: %d"), 280, 24, LabelWidth);
    Label3 = addLabel(this, "Label3", QStringLiteral("Green: %d"), 280, 64, LabelWidth);
    Label4 = addLabel(this, "Label4", QStringLiteral("Blue: %d"), 280, 104, LabelWidth);

    auto slider = [this](const char* name, int top) {
        auto* result = new TTrackbar_32(m_program.prompts, this);
        result->setObjectName(QString::fromLatin1(name));
        result->setGeometry(272, top, 150, 25);
        result->SetMin(-255);
        result->SetMax(255);
        result->SetTickStyle(TTickStyle::tsNone);
        return result;
    };
    redt = slider("redt", 40);
    greent = slider("greent", 80);
    bluet = slider("bluet", 120);
    redt->OnChange = [this](TTrackbar_32& s) { applyOffsets(s, Label2, RedFormat); };
    greent->OnChange = [this](TTrackbar_32& s) { applyOffsets(s, Label3, GreenFormat); };
    bluet->OnChange = [this](TTrackbar_32& s) { applyOffsets(s, Label4, BlueFormat); };

    auto* ok = addButton(this, "Button1", tr("OK"), {280, 224, 137, 25});
    auto* cancel = addButton(this, "Button2", tr("Cancel"), {280, 256, 137, 25});
    connect(ok, &QPushButton::clicked, this, [this] { runGuarded(m_program.prompts, [this] { Button1Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(redt, greent);
    setTabOrder(greent, bluet);
    setTabOrder(bluet, ok);
    setTabOrder(ok, cancel);
}

void TForm2::FormActivate()
{
    m_preview.activate(m_program.Form1->editor().skin(), redt->Position(), greent->Position(), bluet->Position());
    showPreview();
    Label2->setText(QString::fromLatin1(RedFormat).arg(redt->Position()));
    Label3->setText(QString::fromLatin1(GreenFormat).arg(greent->Position()));
    Label4->setText(QString::fromLatin1(BlueFormat).arg(bluet->Position()));
}

void TForm2::applyOffsets(TTrackbar_32& changed, QLabel* changedLabel, const char* format)
{
    m_preview.change(redt->Position(), greent->Position(), bluet->Position());
    showPreview();
    changedLabel->setText(QString::fromLatin1(format).arg(changed.Position()));
}

void TForm2::showPreview()
{
    Image1->setPixmap(QPixmap::fromImage(toQImage(m_preview.picture())));
}

void TForm2::Button1Click()
{
    m_program.Form1->editor().setSkin(m_preview.picture());
    m_program.Form1->refresh();
    close();
}

void TForm2::showEvent(QShowEvent* event)
{
    // Centred the first time; later showings keep the place it was left at.
    if (!m_placed) {
        centerOnScreen(this);
        m_placed = true;
    }
    FormDialog::showEvent(event);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Neither button is the cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    FormDialog::keyPressEvent(event);
}

} // namespace orvanta
