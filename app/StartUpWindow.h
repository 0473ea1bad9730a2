#pragma once

class QWidget;

// The start-up steps that need the application object.
namespace StartUpWindow
{
    // Leaving is always explicit (hiding to the tray and closing notices must not end the program);
    // the forms' font families are mapped to installed ones; a benchmark may time the first frame.
    void prepareApplication();

    // Multiplies every point size of the tree once; "Receive_2" keeps its own size, the last "NoApear"
    // also gives the tooltip font.
    void ScaleWidgetFonts(QWidget* widget, double factor);

    // The second-instance notice, run modally; the start then ends with the value returned (0).
    int runSecondInstanceNotice();
} // namespace StartUpWindow
