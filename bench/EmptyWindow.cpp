#include "app/FirstFrameProbe.h"

#include <QApplication>
#include <QWidget>

// The yardstick of scripts/bench-startup.sh: an empty Qt Widgets window of the main window's size.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstFrameProbe::installFromEnvironment();
    QWidget window;
    window.setFixedSize(1020, 700);
    window.show();
    return app.exec();
}
