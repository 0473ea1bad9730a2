#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Vorn Vuzoza Mouse"));
    label.show();
    return app.exec();
}
