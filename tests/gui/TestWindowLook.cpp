/*
 * Checks the window-styling helpers and the runners that show dialogs and menus. Data slots feed
 * rows to their test slots: stylesheet text built around a picture path, the DPI font factor,
 * recursive font scaling and dialog placement are each compared with worked values. The modal and
 * menu runners are driven through recorders that replace the runner for a scope and put the
 * previous one back when destroyed, and the last checks of each test rely on that. Global state is
 * restored at once: the DPI override is cleared before its check, and every recorder is gone
 * before its test ends.
 */
#include "common/MenuRunner.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "platform/CjkFonts.h"
#include "platform/ScreenDpi.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/MenuRecorder.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QAction>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>

// Private slots run in declaration order, and each slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void pictureSheets_data();
    void pictureSheets();
    void fontFactor_data();
    void fontFactor();
    void scaleFonts_data();
    void scaleFonts();
    void placeOver_data();
    void placeOver();
    void noticeFlagsLeaveOutBypass();
    void modalRunnerIsReplaceable();
    void menuRunnerPicksAsAClickWould_data();
    void menuRunnerPicksAsAClickWould();
    void designFontRendersWithCjkGlyphs();
    void iconsOfOnePictureShareOneCopy();
};

void TestWindowLook::pictureSheets_data()
{
    // Each row pairs a sheet built by a WindowLook helper with the exact text it must produce, so
    // the test slot only compares the two.
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    // The folder is joined to the file name as plain text, so it keeps its trailing slash: "/p/"
    // and "a.png" give url(/p/a.png).
    const QString f = QStringLiteral("/p/");
    QTest::newRow("rule by selector") << WindowLook::pictureRule("QLabel", "background-image", f, "a.png")
                                      << "QLabel{background-image: url(/p/a.png);}";
    // The fifth argument goes before the picture declaration and the sixth after its semicolon:
    // "border:0px;" and " " yield {border:0px;border-image: url(/p/a.png); }.
    QTest::newRow("declarations around the picture")
        << WindowLook::pictureRule("#Repair", "border-image", f, "a.png", "border:0px;", " ")
        << "#Repair{border:0px;border-image: url(/p/a.png); }";
    QTest::newRow("centred by object name")
        << WindowLook::centredPicture("FindVer", f, "b.png")
        << "#FindVer{border:0px;background-position:center;background-repeat:no-repeat;background-image: "
           "url(/p/b.png);}";
    // After the folder come the normal, pressed and hover pictures: n.png lands in the plain rule,
    // h.png in :hover and c.png in :pressed.
    QTest::newRow("button with hover and pressed")
        << WindowLook::borderImageButton("1,2,3", f, "n.png", "c.png", "h.png")
        << "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(1,2,3;);"
           "border-image: url(/p/n.png);}QToolButton:hover{border-image: url(/p/h.png); }"
           "QToolButton:pressed{border-image: url(/p/c.png); }";
    // An empty pressed picture drops the :pressed rule, while the :hover rule stays.
    QTest::newRow("button with hover only")
        << WindowLook::borderImageButton("1,2,3", f, "n.png", {}, "h.png")
        << "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(1,2,3;);"
           "border-image: url(/p/n.png);}QToolButton:hover{border-image: url(/p/h.png); }";
}

void TestWindowLook::pictureSheets()
{
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    QCOMPARE(sheet, expected);
}

void TestWindowLook::fontFactor_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("label11");
    // label11 is the size an 11 pt label ends up with, so the factor is 96 over the DPI: at 120 it
    // is 0.8, and 11 × 0.8 = 8.8.
    QTest::newRow("96") << 96 << 11.0;
    QTest::newRow("120") << 120 << 8.8;
    QTest::newRow("144") << 144 << 11.0 * 96 / 144;
}

void TestWindowLook::fontFactor()
{
    QFETCH(int, dpi);
    QFETCH(double, label11);
    setLogicalDpiXOverride(dpi);
    const double factor = WindowLook::fontFactor();
    // The override is cleared before the check, because a failing QVERIFY returns from the slot
    // and would leave it set for later tests.
    setLogicalDpiXOverride(0);
    // A tolerance is used instead of exact equality because 11 × 96 / 144 is not exact in double.
    QVERIFY(qAbs(11.0 * factor - label11) < 1e-4);
}

void TestWindowLook::scaleFonts_data()
{
    QTest::addColumn<QString>("keepName");
    QTest::addColumn<qreal>("editSize");
    // The edit has no font of its own, so it follows the root from 10 to 5 pt instead of being
    // halved a second time to 2.5.
    QTest::newRow("inherited size scaled once") << QString() << 5.0;
    // Naming the edit in keepName exempts it, so it stays at 10 pt while the root it inherited
    // from drops to 5.
    QTest::newRow("kept field stays at its size") << QStringLiteral("lineEdit") << 10.0;
}

void TestWindowLook::scaleFonts()
{
    QFETCH(QString, keepName);
    QFETCH(qreal, editSize);
    QWidget root;
    root.setFont(QFont(QStringLiteral("Sans"), 10));
    auto* edit = new QLineEdit(&root); // inherits 10 pt
    edit->setObjectName("lineEdit");
    auto* label = new QLabel(&root);
    label->setFont(QFont(QStringLiteral("Sans"), 12)); // its own size
    auto* nested = new QLabel(label);                  // inherits 12 pt through two levels
    // With factor 0.5 the root goes from 10 to 5 and the label's own 12 goes to 6, while the
    // nested label inherits 6 instead of being scaled again to 3.
    WindowLook::scaleFonts(&root, 0.5, keepName);
    QCOMPARE(root.font().pointSizeF(), 5.0);
    QCOMPARE(edit->font().pointSizeF(), editSize);
    QCOMPARE(label->font().pointSizeF(), 6.0);
    QCOMPARE(nested->font().pointSizeF(), 6.0);
}

void TestWindowLook::placeOver_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<QPoint>("position");
    // The 300 × 140 dialog is centred: (700 − 300) / 2 = 200 and (440 − 140) / 2 = 150, added to
    // the anchor's corner, give (300, 200).
    QTest::newRow("centred") << QRect(100, 50, 700, 440) << QPoint() << QPoint(100 + 200, 50 + 150);
    // The shift is added after centring: (300 − 75, 200 − 65) = (225, 135).
    QTest::newRow("shifted") << QRect(100, 50, 700, 440) << QPoint(-75, -65) << QPoint(225, 135);
    // (301 - 300) / 2 and (139 - 140) / 2 both truncate to 0
    QTest::newRow("odd halves truncate toward zero") << QRect(10, 20, 301, 139) << QPoint() << QPoint(10, 20);
}

void TestWindowLook::placeOver()
{
    QFETCH(QRect, anchor);
    QFETCH(QPoint, shift);
    QFETCH(QPoint, position);
    QWidget opener;
    opener.setGeometry(anchor);
    QDialog dialog;
    dialog.resize(300, 140);
    WindowLook::placeOver(dialog, &opener, shift);
    QCOMPARE(dialog.pos(), position);
}

void TestWindowLook::noticeFlagsLeaveOutBypass()
{
    QDialog dialog;
    WindowLook::setWindowFlags(dialog, WindowLook::NoticeFlags);
    // Notice flags must stay frameless yet leave the window manager in charge, and setting them
    // must not turn the dialog into a child widget.
    QVERIFY(!dialog.windowFlags().testFlag(Qt::BypassWindowManagerHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.isWindow());
}

void TestWindowLook::modalRunnerIsReplaceable()
{
    QWidget opener;
    opener.setGeometry(0, 0, 400, 200);
    QDialog first;
    first.setObjectName("first");
    first.resize(100, 100);
    QDialog second;
    second.setObjectName("second");
    {
        ModalRecorder outer;
        // The outer recorder answers the dialog named first with 7 and leaves every other dialog
        // to its default.
        outer.answerWith("first", [](QDialog&) { return 7; });
        {
            // A nested recorder answers while it lives and hands back the outer one, answers and all.
            ModalRecorder inner;
            // Keyed by class name, this answer covers both dialogs whatever their object names, as
            // the count of 2 below confirms.
            inner.answerWith("QDialog", [](QDialog&) { return 3; });
            QCOMPARE(ModalRunner::exec(first, &opener, QPoint(0, -20)), 3);
            QCOMPARE(ModalRunner::exec(second), 3);
            QCOMPARE(inner.count("QDialog"), 2);
        }
        // Once the inner recorder is gone, the outer one answers again with its own 7.
        QCOMPARE(ModalRunner::exec(first, &opener, QPoint(0, -20)), 7);
        QCOMPARE(ModalRunner::exec(second), int(QDialog::Rejected)); // no answer of its own
        // Only the two runs after the inner scope reach the outer recorder, since the runs the
        // inner one answered are not recorded here.
        QCOMPARE(outer.shown.size(), 2);
        QCOMPARE(outer.shown.at(0).objectName, QStringLiteral("first"));
        // Worked position: a 100 × 100 dialog centred over the 400 × 200 opener sits at (150, 50),
        // and the shift (0, −20) moves it to (150, 30).
        QCOMPARE(outer.shown.at(0).pos, QPoint(150, 30)); // placed over the opener before it runs
        QCOMPARE(outer.count("second"), 1);
    }
    QVERIFY(!ModalRunner::setRunner({})); // the last recorder left no runner behind
}

void TestWindowLook::menuRunnerPicksAsAClickWould_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("triggered");
    // Entries can be picked by text or by object name, submenu entries included, while a disabled
    // entry, an absent entry or an empty choice triggers nothing.
    QTest::newRow("entry by text") << "Copy" << "Copy";
    QTest::newRow("entry by object name") << "pasteAction" << "Paste";
    QTest::newRow("entry of a submenu") << "Deep" << "Deep";
    QTest::newRow("disabled entry") << "Locked" << "";
    QTest::newRow("missing entry") << "Cut" << "";
    QTest::newRow("dismissed") << "" << "";
}

void TestWindowLook::menuRunnerPicksAsAClickWould()
{
    QFETCH(QString, choice);
    QFETCH(QString, triggered);
    QMenu menu;
    menu.setObjectName("editMenu");
    menu.addAction("Copy");
    menu.addAction("Paste")->setObjectName("pasteAction");
    menu.addSeparator();
    menu.addAction("Locked")->setEnabled(false);
    menu.addMenu("More")->addAction("Deep");
    QStringList fired;
    // Collects the texts of triggered actions, so the test can see that the runner emits
    // QMenu::triggered once per pick, as a real click does.
    connect(&menu, &QMenu::triggered, this, [&](QAction* action) { fired << action->text(); });
    {
        MenuRecorder menus;
        if (!choice.isEmpty())
            menus.choose(choice);
        QAction* action = MenuRunner::exec(menu, QPoint(40, 50));
        QCOMPARE(action ? action->text() : QString(), triggered);
        QCOMPARE(fired, triggered.isEmpty() ? QStringList() : QStringList{triggered});
        QCOMPARE(menus.shown.size(), 1);
        QCOMPARE(menus.shown.at(0).objectName, QStringLiteral("editMenu"));
        // Only top-level entries are listed: the separator shows as "-" and the submenu by its
        // title, not by its Deep entry.
        QCOMPARE(menus.shown.at(0).entries, (QStringList{"Copy", "Paste", "-", "Locked", "More"}));
        QCOMPARE(menus.shown.at(0).pos, QPoint(40, 50));
        MenuRunner::popup(menu, QPoint(1, 2)); // no choice left: dismissed at once
        QVERIFY(!menu.isVisible());
        QCOMPARE(fired.size(), triggered.isEmpty() ? 0 : 1);
    }
    QVERIFY(!MenuRunner::setRunner({})); // the recorder left no runner behind
}

void TestWindowLook::designFontRendersWithCjkGlyphs()
{
    // Registers substitutions so that the design font names resolve to an installed CJK family,
    // and both names are then checked case-insensitively.
    installCjkFontSubstitutions();
    const QString design = QString::fromUtf8("微软雅黑");
    QVERIFY(QFont::substitutes(design).contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
    QVERIFY(QFont::substitutes(QStringLiteral("Microsoft YaHei UI Light"))
                .contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
}

// A list of macro events shows one icon per row: the rows draw the one decoded picture the pixmap cache
// holds, not a copy read from the file for each row.
void TestWindowLook::iconsOfOnePictureShareOneCopy()
{
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("MacroDown.png"));
    // A small solid picture is written to a temporary PNG, so the icon helper has a real file to
    // read.
    QImage picture(12, 10, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    QVERIFY(picture.save(file));

    const QIcon first = WindowLook::pictureIcon(file);
    const QIcon second = WindowLook::pictureIcon(file);
    const QPixmap drawn = first.pixmap(picture.size());
    QCOMPARE(drawn.size(), picture.size());
    QCOMPARE(drawn.toImage().pixel(5, 5), picture.pixel(5, 5));
    // Equal cache keys mean both icons draw the same pixmap data instead of each decoding the
    // file.
    QCOMPARE(second.pixmap(picture.size()).cacheKey(), drawn.cacheKey());
    // A QPixmap built from a file path goes through the global pixmap cache, so a matching key
    // shows that the icons use that cached copy.
    QCOMPARE(QPixmap(file).cacheKey(), drawn.cacheKey());

    QVERIFY(WindowLook::pictureIcon(dir.filePath(QStringLiteral("missing.png"))).isNull());
}

VVM_TEST_MAIN(TestWindowLook)
#include "TestWindowLook.moc"
