#pragma once

#include <QStringList>

class QWidget;

// The start-up steps that need the application object.
namespace StartUpWindow
{
    // Leaving is always explicit (hiding to the tray and closing notices must not end the program);
    // the forms' font families are mapped to installed ones; a benchmark may time the first frame.
    void prepareApplication();

    // The pictures the style sheets of the first frame name, the full-window background first: those of
    // the selection page and of the notices it builds; then the tray icon's, and last the device pages'
    // full-window background, built right after the first frame (where it shows what the selection page's
    // does, it is kept once). The preload decodes every other shipped picture after them
    // (WindowLook::pictureRoot).
    QStringList firstFramePictures();

    // Multiplies every point size of the tree once; "Receive_2" keeps its own size, the last "NoApear"
    // also gives the tooltip font. The widget keeps the factor for parts added to it later.
    void ScaleWidgetFonts(QWidget* widget, double factor);

    // A part built after its window's fonts were scaled, still under a parent with the fonts the window
    // had before: scaled by the window's factor (none when the window was not scaled), so that once moved
    // into the window it has the sizes it would have had there from the start.
    void ScaleAddedWidget(QWidget* part, const QWidget* window);

    // The second-instance notice, run modally; the start then ends with the value returned (0).
    int runSecondInstanceNotice();
    // The notice that settings and macros cannot be kept (the per-user folder cannot be written), over window.
    void runNotKeptNotice(QWidget* window);
} // namespace StartUpWindow
