// TForm3, the "Workshop": works on a copy of the skin. Shows the colour under
// the pointer, places an overlay picture through the Preview, lists every
// pixel's colour and replaces one colour by another.
#pragma once

#include "app/form_widgets.h"
#include "skin/workshop.h"

class QComboBox;
class QFrame;
class QLabel;
class QListView;

namespace orvanta {

class ColorListModel;
class Program;

class TForm3 : public FormDialog {
public:
    explicit TForm3(Program& program);

    Workshop& workshop() { return m_workshop; }
    void FormActivate();
    // Shows the workshop picture as it is now; a visible Preview follows a
    // change of it.
    void showPicture();
    void Image1MouseMove(int x, int y);
    void Image1MouseDown(int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

    Program& m_program;
    Workshop m_workshop;
    std::uint64_t m_shownRevision = ~std::uint64_t{0};
    bool m_placed = false;

    QLabel* Image1;
    QListView* ListBox1;
    ColorListModel* m_colors;
    QComboBox* hon;
    QComboBox* hm;
    QFrame* Panel2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
};

} // namespace orvanta
