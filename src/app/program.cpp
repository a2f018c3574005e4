#include "app/program.h"

#include "app/main_window.h"
#include "app/placement.h"
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/preview_dialog.h"
#include "dialogs/workshop_window.h"

#include <QApplication>
#include <QIcon>

// The icons live in a resource of the static library, which the linker
// would drop without this.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace orvanta {

Settings buildSettings()
{
    return {ORVANTA_HOMEPAGE_ADDRESS, ORVANTA_MAIL_ADDRESS, 2500};
}

Program::Program(Prompts& userPrompts, const std::filesystem::path& programDir, Settings buildTimeSettings)
    : prompts(userPrompts), settings(std::move(buildTimeSettings)), activation(userPrompts)
{
    initResources();
    // Every window and the task bar show the program's icon.
    QIcon programIcon;
    for (int size : {16, 32, 48, 64, 128})
        programIcon.addFile(QStringLiteral(":/app/%1").arg(size), QSize(size, size));
    QApplication::setWindowIcon(programIcon);
    Form1 = std::make_unique<TForm1>(*this, programDir);
    Form2 = std::make_unique<TForm2>(*this);
    Form3 = std::make_unique<TForm3>(*this);
    Form4 = std::make_unique<TForm4>(*this);
    Form5 = std::make_unique<TForm5>(*this);
    Form6 = std::make_unique<TForm6>(*this);
    activation.watch(Form1.get(), [this] { Form1->FormActivate(); });
    activation.watch(Form2.get(), [this] { Form2->FormActivate(); });
    activation.watch(Form3.get(), [this] { Form3->FormActivate(); });
    activation.watch(Form4.get(), [this] { Form4->FormActivate(); });
    activation.watch(Form5.get(), [] {});
    activation.watch(Form6.get(), [this] { Form6->FormActivate(); });
}

Program::~Program() = default;

void Program::start()
{
    centerOnScreen(Form1.get());
    Form1->show();
    Form1->activateWindow();
}

void Program::show(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orvanta
