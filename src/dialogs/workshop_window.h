// The "Workshop": works on a copy of the skin. Shows the colour under the
// pointer, places an overlay picture (opened, or dropped on the picture)
// through the Preview, lists every pixel's colour or each colour once with
// its count, and replaces one colour by another.
#pragma once

#include "dialogs/skin_access.h"
#include "skin/recovery.h"
#include "skin/workshop.h"
#include "ui/dialog_builder.h"

#include <QPoint>
#include <QTimer>

class QComboBox;
class QFrame;
class QLabel;
class QListView;

#include <memory>
#include <optional>

namespace orvanta {

class ColorListModel;
class PreviewDialog;

class WorkshopWindow : public SecondaryWindow {
    Q_OBJECT

public:
    // The object names of the window and its widgets: tests and
    // accessibility tools find them by these.
    static constexpr const char* ObjectName = "Form3";
    static constexpr const char* PreviewLabel = "Label1";
    static constexpr const char* ColorsLabel = "Label2";
    static constexpr const char* ColorListBox = "ListBox1";
    static constexpr const char* NotationBox = "hon";
    static constexpr const char* HexStyleBox = "hm";
    static constexpr const char* EnumerateButton = "Button5";
    static constexpr const char* ReplaceColorsButton = "Button6";
    static constexpr const char* OpenImageButton = "Button1";
    static constexpr const char* ColorLabel = "Label3";
    static constexpr const char* SwatchPanel = "Panel2";
    static constexpr const char* HexLabel = "Label4";
    static constexpr const char* DollarLabel = "Label7";
    static constexpr const char* NumberLabel = "Label5";
    static constexpr const char* RgbLabel = "Label6";
    static constexpr const char* OkButton = "Button3";
    static constexpr const char* SaveButton = "Button4";
    static constexpr const char* CancelButton = "Button2";

    // Changes of its own not yet handed back are kept in a recovery file
    // of their own beside the skin's, the delay after a change; after a
    // crash restoring it gives the skin the picture OK would have given it.
    WorkshopWindow(SkinAccess access, const RecoveryFile& skinRecovery, int recoveryDelayMs);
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
    // Before its changes of its own go with the skin's document: asks, and
    // shows the skin they were applied to. False when the user cancelled.
    bool mayDiscard();
    // For an end that may ask nothing: changes of its own go to its
    // recovery file now. A failure throws Error.
    void keepOwnChangesNow();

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
    // The swatch and the four values of the pixel the pointer last named.
    void showInspected();
    void handBack();
    // Save, and what the skin's document then knows of the file.
    void save();
    void enumerateColors();
    void replaceColors();
    // After the picture or what the skin holds of it changed: keeps changes
    // of its own for recovery, and drops the copy once there are none.
    void followForRecovery();
    // After its changes went to the skin or were let go: shows the skin and
    // keeps it for recovery, and this window's copy goes.
    void showHandedBack();

    SkinAccess m_access;
    Workshop m_workshop;
    RecoveryFile m_recovery;
    QTimer m_recoveryTimer;
    std::unique_ptr<PreviewDialog> m_preview;
    std::uint64_t m_shownRevision = ~std::uint64_t{0};
    std::optional<QPoint> m_inspected;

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
