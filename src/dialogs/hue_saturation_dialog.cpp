/*
 * Each of the three values has a slider and a box, and a change to either runs through setValue,
 * which brings the two into line and calls showPreview. That computes a picture from the skin and
 * selection copied in start and hands it to the previewSkin callback, leaving the editor alone.
 * m_shown records the change last previewed; it lets repeated values be skipped and tells
 * closeEvent whether a preview has to be taken back. Only store passes the chosen values to the
 * editor.
 */
#include "dialogs/hue_saturation_dialog.h"

#include "controls/trackbar.h"
#include "ui/placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace orvanta {

HueSaturationDialog::HueSaturationDialog(SkinAccess access, std::function<QRect()> keepClear)
    : SecondaryWindow(ObjectName, QStringLiteral("Hue/Saturation"), {340, 176}), m_access(std::move(access)),
      m_keepClear(std::move(keepClear))
{
    setWindowModality(Qt::ApplicationModal);
    addRow(m_hue, {HueLabel, HueSlider, HueValue}, tr("&Hue:"), 12, 180);
    addRow(m_saturation, {SaturationLabel, SaturationSlider, SaturationValue}, tr("&Saturation:"), 44, 100);
    addRow(m_lightness, {LightnessLabel, LightnessSlider, LightnessValue}, tr("&Lightness:"), 76, 100);
    m_hue.value->setSuffix(QStringLiteral("\u00B0"));

    m_colorize = new QCheckBox(tr("Colori&ze"), this);
    m_colorize->setObjectName(QString::fromLatin1(ColorizeBox));
    m_colorize->setGeometry(8, 108, 160, 22);
    connect(m_colorize, &QCheckBox::toggled, this, [this] { showPreview(); });

    auto* resetButton = addButton(this, ResetButton, tr("&Reset"), {8, 143, 80, 25});
    auto* ok = addButton(this, OkButton, tr("OK"), {164, 143, 80, 25});
    auto* cancel = addButton(this, CancelButton, tr("Cancel"), {252, 143, 80, 25});
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    onPress(ok, m_access.prompts, [this] { store(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    // Reset comes last in the tab order although it stands leftmost in the row of buttons.
    QWidget* order[] = {m_hue.slider,
                        m_hue.value,
                        m_saturation.slider,
                        m_saturation.value,
                        m_lightness.slider,
                        m_lightness.value,
                        m_colorize,
                        ok,
                        cancel,
                        resetButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void HueSaturationDialog::addRow(Row& row, const char* const (&names)[3], const QString& caption, int top, int limit)
{
    QLabel* label = addLabel(this, names[0], caption, 8, top + 1, 72);
    row = {new Trackbar(m_access.prompts, this), new QSpinBox(this)};
    row.slider->setObjectName(QString::fromLatin1(names[1]));
    row.slider->setGeometry(84, top - 4, 180, 25);
    row.slider->SetMin(-limit);
    row.slider->SetMax(limit);
    row.slider->SetTickStyle(TTickStyle::tsNone);
    // A page step is a tenth of the limit: 18 for the hue, 10 for saturation and lightness.
    row.slider->SetPageSize(limit / 10);
    row.value->setObjectName(QString::fromLatin1(names[2]));
    row.value->setGeometry(270, top - 2, 62, 22);
    row.value->setRange(-limit, limit);
    row.value->setAlignment(Qt::AlignRight);
    // The shortcut in the caption moves the focus to the box, so Alt+H leads to the hue's value.
    label->setBuddy(row.value);
    // The row is a member: it lives as long as its widgets.
    row.slider->OnChange = [this, &row](Trackbar& slider) { setValue(row, slider.Position()); };
    connect(row.value, &QSpinBox::valueChanged, this, [this, &row](int value) { setValue(row, value); });
}

void HueSaturationDialog::start()
{
    // Both copies must be taken before reset, whose showPreview may draw from them.
    m_skin = m_access.editor.skin();
    m_selection = m_access.editor.selection();
    m_shown = {};
    reset();
    // Without a keepClear function the window keeps its position; with one, it is placed before it
    // is shown.
    if (m_keepClear)
        placeBeside(this, m_keepClear());
    QWidget::show();
    raise();
    activateWindow();
}

HslChange HueSaturationDialog::change() const
{
    return {m_hue.value->value(), m_saturation.value->value(), m_lightness.value->value(), m_colorize->isChecked()};
}

void HueSaturationDialog::setValue(Row& changed, int value)
{
    {
        // The box would otherwise answer setValue with valueChanged and call this method again.
        const QSignalBlocker quietValue(changed.value);
        changed.value->setValue(value);
    }
    // A change that came from the slider finds it already in place and does not write to it again.
    if (changed.slider->Position() != value)
        changed.slider->SetPosition(value);
    showPreview();
}

void HueSaturationDialog::showPreview()
{
    const HslChange now = change();
    if (now.hue == m_shown.hue && now.saturation == m_shown.saturation && now.lightness == m_shown.lightness &&
        now.colorize == m_shown.colorize)
        return;
    m_shown = now;
    if (!m_access.previewSkin)
        return;
    // With nothing to change, a null picture ends the preview and no effect is computed.
    if (now.none()) {
        m_access.previewSkin(nullptr);
        return;
    }
    // Each preview starts from the untouched copy, so changes do not pile up: hue 10 followed by
    // hue 20 shows 20, not 30. The picture is local, so the pointer passed on is good only during
    // the call.
    const TBitmap picture =
        applyEffect(m_skin, m_selection, [now](const TBitmap& skin) { return HueSaturation(skin, now); });
    m_access.previewSkin(&picture);
}

void HueSaturationDialog::reset()
{
    for (Row* row : {&m_hue, &m_saturation, &m_lightness}) {
        // Unblocked, the boxes and the check box would each set off a preview of a half-reset
        // state; the one showPreview at the end covers them all.
        const QSignalBlocker quietSlider(row->slider), quietValue(row->value);
        row->slider->SetPosition(0);
        row->value->setValue(0);
    }
    {
        const QSignalBlocker quiet(m_colorize);
        m_colorize->setChecked(false);
    }
    showPreview();
}

void HueSaturationDialog::store()
{
    const HslChange chosen = change();
    // The skin is the one the dialog started from (it is modal), so the
    // preview shows it as it now is: the skin shown again ends the preview
    // without drawing the zoomed picture once more for the skin before.
    if (!chosen.none())
        m_access.editor.hueSaturation(chosen);
    // Cleared before close, so that closeEvent finds no preview left to take back.
    m_shown = {};
    m_access.showSkin();
    close();
}

void HueSaturationDialog::closeEvent(QCloseEvent* event)
{
    if (!m_shown.none() && m_access.previewSkin)
        m_access.previewSkin(nullptr);
    m_shown = {};
    SecondaryWindow::closeEvent(event);
}

} // namespace orvanta
