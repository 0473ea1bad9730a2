#include "app/StartUpWindow.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QToolTip>

class TestStartUpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaleWidgetFonts()
    {
        QWidget root;
        root.setFont(QFont(QStringLiteral("Sans"), 10));
        auto* plain = new QLabel(&root);
        auto* kept = new QLabel(&root);
        kept->setObjectName("Receive_2");
        kept->setFont(QFont(QStringLiteral("Sans"), 12));
        auto* keptChild = new QLabel(kept);
        keptChild->setFont(QFont(QStringLiteral("Sans"), 15));
        auto* firstTip = new QLabel(&root);
        firstTip->setObjectName("NoApear");
        auto* group = new QWidget(&root);
        auto* lastTip = new QLabel(group);
        lastTip->setObjectName("NoApear");
        lastTip->setFont(QFont(QStringLiteral("Sans"), 20));
        auto* pixelSized = new QLabel(&root);
        QFont pixels(QStringLiteral("Sans"));
        pixels.setPixelSize(14);
        pixelSized->setFont(pixels);

        StartUpWindow::ScaleWidgetFonts(&root, 0.8); // 120 DPI

        QCOMPARE(root.font().pointSizeF(), 8.0);
        QCOMPARE(plain->font().pointSizeF(), 8.0); // inherited, scaled once
        QCOMPARE(kept->font().pointSizeF(), 12.0);
        QCOMPARE(keptChild->font().pointSizeF(), 12.0);
        QCOMPARE(firstTip->font().pointSizeF(), 8.0);
        QCOMPARE(lastTip->font().pointSizeF(), 16.0);
        QCOMPARE(pixelSized->font().pixelSize(), 14);
        // The last "NoApear" of the walk gives the tooltip font.
        QCOMPARE(QToolTip::font().pointSizeF(), 16.0);

        StartUpWindow::ScaleWidgetFonts(nullptr, 0.8);
    }

    void applicationPrepared()
    {
        QApplication::setQuitOnLastWindowClosed(true);
        StartUpWindow::prepareApplication();
        QVERIFY(!QApplication::quitOnLastWindowClosed());
    }
};

VVM_TEST_MAIN(TestStartUpWindow)
#include "TestStartUpWindow.moc"
