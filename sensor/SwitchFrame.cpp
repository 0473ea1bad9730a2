/*
 * Holds what the on/off frames share. The constructor keeps the setter and the Sensor picture
 * folder. setUpSwitch records the built form's button and label and styles them. The other methods
 * work on those two pointers, so a subclass calls setUpSwitch before any of them.
 */
#include "SwitchFrame.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "sensor/SensorLooks.h"

#include <QLabel>
#include <QToolButton>

SwitchFrame::SwitchFrame(QWidget* parent, Setter setter)
    : QFrame(parent)
    , PicturePath(WindowLook::pictureFolder(QStringLiteral("Sensor")))
    , m_setter(setter)
{
}

void SwitchFrame::setUpSwitch(QToolButton* switchButton, QLabel* label)
{
    m_switch = switchButton;
    m_label = label;
    m_label->setStyleSheet(WindowLook::labelColour(Catalogue::load().option().labelColor));
    // The switch's rules are keyed to its object name, so each frame's button keeps its own sheet.
    m_switch->setStyleSheet(SensorLooks::pictureSwitch(m_switch->objectName(), PicturePath));
}

void SwitchFrame::SetSwitchChecked(bool checked)
{
    m_switch->setChecked(checked);
}

void SwitchFrame::SetTitleText(QString text)
{
    m_label->setText(text);
}

void SwitchFrame::SetTipText(QString text)
{
    m_label->setToolTip(text);
}

void SwitchFrame::switchClicked(bool checked)
{
    if (!UiMaySend)
        return;
    // The setter gets 1 when the switch turned on and 0 when it turned off.
    m_setter(checked ? 1 : 0);
}
