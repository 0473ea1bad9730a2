#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

// What the sensor page's on/off frames share: a picture switch beside a label; a user's click writes the
// switch's state through the frame's setter. The page sets the state and the texts.
class SwitchFrame : public QFrame
{
public:
    using Setter = bool (*)(int on);

    // Sets the switch; emits no click, so nothing is written.
    void SetSwitchChecked(bool checked);
    void SetTitleText(QString text);
    void SetTipText(QString text);

protected:
    SwitchFrame(QWidget* parent, Setter setter);

    // The built form's switch and label take their looks.
    void setUpSwitch(QToolButton* switchButton, QLabel* label);
    // A user's click: with UiMaySend set, the setter gets 1 for on and 0 for off.
    void switchClicked(bool checked);

    QString PicturePath;

private:
    const Setter m_setter;
    QToolButton* m_switch = nullptr;
    QLabel* m_label = nullptr;
};
