/*
 * Tests of StartUpWindow's static helpers: font scaling over a widget tree, application
 * preparation, and the notice shown when the user folder cannot be written. The notice is caught
 * by ModalRecorder, which records each modal dialog's class name, position and size. Its inspect
 * hook lets the test read the dialog's label while the dialog is open.
 */
#include "app/StartUpWindow.h"
#include "core/MacroIni.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QDialog>
#include <QLabel>
#include <QToolTip>

class TestStartUpWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Point-size fonts are scaled once per widget, even where a child inherits the font. A widget
    // named "Receive_2" keeps its size, and its child ends with that size (15 becomes 12).
    // "NoApear" labels are scaled (20 becomes 16). Pixel-sized fonts are left alone.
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

        // A null root must be accepted.
        StartUpWindow::ScaleWidgetFonts(nullptr, 0.8);
    }

    void applicationPrepared()
    {
        // This is set true first so that the change made by prepareApplication is visible.
        QApplication::setQuitOnLastWindowClosed(true);
        StartUpWindow::prepareApplication();
        QVERIFY(!QApplication::quitOnLastWindowClosed());
    }

    // A start whose user folder cannot be written says so in the saved language, over the window.
    void notKeptNotice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << "0"
                                 << "Settings and macros cannot be kept: the user folder cannot be written";
        QTest::newRow("Russian") << "4"
                                 << QString::fromUtf8(
                                        "Настройки и макросы не сохранятся: папка пользователя недоступна для записи");
    }
    void notKeptNotice()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // The saved language is set before the notice is built, because the notice picks its text
        // from it.
        MacroIni::Instance()->SetValue("Language", "Language", language);
        QWidget window;
        window.setGeometry(100, 80, 1020, 700);
        window.show();
        ModalRecorder notices;
        QString shown;
        // The text is read from the notice's QLabel named "label" while the dialog is still open.
        notices.inspect = [&shown](QDialog& notice) { shown = notice.findChild<QLabel*>("label")->text(); };

        StartUpWindow::runNotKeptNotice(&window);

        // The key is removed before any comparison, because a failing QCOMPARE returns at once and
        // would otherwise leave the language set for later tests.
        MacroIni::Instance()->RemoveKey("Language", "Language");
        QCOMPARE(notices.classNames(), QStringList{"ExeIsRun"});
        QCOMPARE(shown, text);
        const ModalRecorder::Shown& notice = notices.shown.first();
        // The notice's centre must fall inside the window it was opened over.
        QVERIFY(window.geometry().contains(QRect(notice.pos, notice.size).center()));
    }
};

VVM_TEST_MAIN(TestStartUpWindow)
#include "TestStartUpWindow.moc"
