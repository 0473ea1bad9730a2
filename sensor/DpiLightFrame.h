#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QSlider;
class QSpinBox;

// What the DPI light frames share: the title, the speed and brightness rows with their sliders, numbers
// and the lines shown in place of a hidden slider, and the writes of the mode and the two sliders.
// A write is allowed while UiMaySend is set and SensorFilling clear.
class DpiLightFrame : public QFrame
{
public:
    // The brightness step 1-10 of a record's brightness code; a code outside the table is the step itself.
    static int BrightnessStep(int code);

    // Moves the slider within its range; a change writes as a user's move does.
    void SetSpeedValue(int value);
    void SetLightValue(int value);
    void SetSlidersEnabled(bool enabled);
    void SetTitleText(QString text);
    void SetSpeedText(QString text);
    void SetLightText(QString text);

protected:
    // The widgets of the built form, in its object names.
    struct Rows
    {
        QLabel* title;
        QLabel* speedText; // label_14
        QLabel* lightText; // label_15
        QSlider* speed;
        QSlider* light;
        QFrame* speedLine; // line
        QFrame* lightLine; // line_2
        QSpinBox* speedNumber;
        QSpinBox* lightNumber;
    };

    explicit DpiLightFrame(QWidget* parent);

    // Takes the form's rows and gives them their looks.
    void setUpRows(const Rows& rows);
    // Off shows both lines, steady the brightness row, breathing the speed row; another mode changes nothing.
    void showRows(int mode);
    // As showRows, without the sliders' signals.
    void showRowsQuietly(int mode);
    // Mode 0 off, 1 steady, 2 breathing: its rows, then the write.
    void modeChosen(int mode);
    void speedChanged(int value);
    void speedMoved(int position);
    void lightChanged(int value);
    void lightMoved(int position);

    QString PicturePath;

private:
    Rows m_rows{};
};
