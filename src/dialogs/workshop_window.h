// The "Workshop": works on a copy of the skin. Shows the colour under the
// pointer, places an overlay picture (opened, or dropped on the picture)
// through the Preview, lists every pixel's colour or each colour once with
// its count, and replaces one colour by another.
#pragma once

#include "dialogs/skin_access.h"
#include "skin/workshop.h"
#include "ui/dialog_builder.h"

class QComboBox;
class QFrame;
class QLabel;
class QListView;

#include <memory>

namespace orvanta {

class ColorListModel;
class PreviewDialog;

class WorkshopWindow : public SecondaryWindow {
    Q_OBJECT

public:
    explicit WorkshopWindow(SkinAccess access);
    ~WorkshopWindow() override;
    // The Preview, which this window makes, opens and keeps up to date.
    PreviewDialog& preview() { return *m_preview; }

    Workshop& workshop() { return m_workshop; }
    void activated();
    // Shows the workshop picture as it is now; a visible Preview follows a
    // change of it.
    void showPicture();
    // The pointer inspector: the position, the swatch and the four values.
    void pointerMoved(int x, int y);
    // A press on the picture places the overlay there through the Preview.
    void picturePressed(int x, int y);

protected:
    void placeAtFirstShowing() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPicture();
    // The colour list, its notation and the two commands on it.
    void buildColorColumn();
    // Open Image, the pointer's colour and its four values, OK, Save and
    // Cancel.
    void buildInspectorColumn();
    void buildHistoryKeys();
    void handBack();
    void enumerateColors();
    void replaceColors();

    SkinAccess m_access;
    Workshop m_workshop;
    std::unique_ptr<PreviewDialog> m_preview;
    std::uint64_t m_shownRevision = ~std::uint64_t{0};

    QLabel* m_picture;
    QListView* m_colorList;
    ColorListModel* m_colorModel;
    QComboBox* m_notationBox;
    QComboBox* m_hexStyleBox;
    QFrame* m_swatch;
    QLabel* m_hexLabel;
    QLabel* m_numberLabel;
    QLabel* m_rgbLabel;
    QLabel* m_dollarLabel;
};

} // namespace orvanta
