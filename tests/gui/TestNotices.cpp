/*
 * Checks the shared notice dialogs against a language fixture written once at start-up, in which
 * every text reads as its own "<section>.<element>" place, so each comparison shows which table
 * entry a widget took. A name-keyed factory builds each notice, and the tests set shared globals
 * (CurrentLanguage, OfflineNoticeIndex, ImportResult, FirmwareUpdateRunning, the saved Language
 * key) before construction, because the notices read them as they are built or when a signal
 * arrives. Modal use goes through ModalRunner, with a ModalRecorder answering in place of a real
 * modal loop. init runs before every test and resets process state and the logical DPI, and tests
 * that save a Language key remove it themselves.
 */
#include "common/ContainReset.h"
#include "common/DeleteConfirm.h"
#include "common/ExeIsRun.h"
#include "common/GroupMaxThree.h"
#include "common/InportFail.h"
#include "common/KeyNumberLimit.h"
#include "common/LeftButtonOnly.h"
#include "common/LessThree.h"
#include "common/MakeMacro.h"
#include "common/ModalRunner.h"
#include "common/MouseOffLine.h"
#include "common/Progress.h"
#include "common/QuestiondialogB.h"
#include "common/RePair.h"
#include "common/SameMacro.h"
#include "common/UpDateWarning.h"
#include "core/Globals.h"
#include "core/LanguageLoader.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/Paths.h"
#include "platform/ScreenDpi.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

// Every text of the fixture names its place: "<section>.<element>", and "#1" in language 1.
class TestNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void frame_data();
    void frame();
    void notices_data();
    void notices();
    void noticeTextChoices_data();
    void noticeTextChoices();
    void languageChangeWhileOpen();
    void closeOffOnlineClosesEveryOfflineNotice();
    void noticesCloseAlike_data();
    void noticesCloseAlike();
    void closeButtonTakesItsWholeArea_data();
    void closeButtonTakesItsWholeArea();
    void confirmations_data();
    void confirmations();
    void confirmationTexts();
    void keptWarningShowsAgain();
    void fontsScaledOnce_data();
    void fontsScaledOnce();
    void exeIsRunFile_data();
    void exeIsRunFile();
    void exeIsRunIgnoresLanguageSignal();
    void exeIsRunReading_data();
    void exeIsRunReading();
    void progress();
    void picturesExist_data();
    void picturesExist();

private:
    // Holds the fixture language file written by initTestCase; the folder and file go when the
    // test object is destroyed.
    QTemporaryDir m_languageDir;
};

namespace
{
    // Order matters: noticesCloseAlike takes the first nine, QuestiondialogB through LessThree,
    // which close alike; the last six have a cancel, a warning text, a file-read text or a
    // progress bar.
    const QStringList allDialogs{"QuestiondialogB", "MouseOffLine",   "LeftButtonOnly", "MakeMacro", "SameMacro",
                                 "GroupMaxThree",   "KeyNumberLimit", "InportFail",     "LessThree", "ContainReset",
                                 "RePair",          "DeleteConfirm",  "UpDateWarning",  "ExeIsRun",  "Progress"};

    // Any name not matched above, including "Progress" itself, falls through to a Progress dialog,
    // so a misspelt name in a data row builds a Progress notice rather than failing.
    std::unique_ptr<QDialog> create(const QString& name)
    {
        if (name == "QuestiondialogB")
            return std::make_unique<QuestiondialogB>();
        if (name == "MouseOffLine")
            return std::make_unique<MouseOffLine>();
        if (name == "LeftButtonOnly")
            return std::make_unique<LeftButtonOnly>();
        if (name == "MakeMacro")
            return std::make_unique<MakeMacro>();
        if (name == "SameMacro")
            return std::make_unique<SameMacro>();
        if (name == "GroupMaxThree")
            return std::make_unique<GroupMaxThree>();
        if (name == "KeyNumberLimit")
            return std::make_unique<KeyNumberLimit>();
        if (name == "InportFail")
            return std::make_unique<InportFail>();
        if (name == "LessThree")
            return std::make_unique<LessThree>();
        if (name == "ContainReset")
            return std::make_unique<ContainReset>();
        if (name == "RePair")
            return std::make_unique<RePair>();
        if (name == "DeleteConfirm")
            return std::make_unique<DeleteConfirm>();
        if (name == "UpDateWarning")
            return std::make_unique<UpDateWarning>();
        if (name == "ExeIsRun")
            return std::make_unique<ExeIsRun>();
        return std::make_unique<Progress>();
    }

    QString text(const QWidget* dialog, const char* name)
    {
        if (const auto* label = dialog->findChild<QLabel*>(name))
            return label->text();
        if (const auto* button = dialog->findChild<QToolButton*>(name))
            return button->text();
        return QStringLiteral("<none>");
    }
} // namespace

// Writes the fixture language file: every section the loader knows, twice, the second copy with
// "#1" appended, so language 0 reads "Question.NewHong" and language 1 "Question.NewHong#1".
void TestNotices::initTestCase()
{
    QString body;
    // Two passes give two rows per table; a language index above 1 has no row of its own in this
    // fixture.
    for (int language = 0; language < 2; ++language) {
        for (const LanguageSection& section : LanguageSections()) {
            body += QLatin1Char('<') + section.name + QLatin1Char('>');
            for (const QString& element : section.elements)
                body += QStringLiteral("<%1>%2.%1%3</%1>").arg(element, section.name, language ? "#1" : "");
            body += QStringLiteral("</") + section.name + QLatin1Char('>');
        }
    }
    QVERIFY(TestFiles::write(m_languageDir.filePath("0-English.xml"),
                             QStringLiteral("<Total>%1</Total>").arg(body).toUtf8()));
    // Emptying the tables first keeps rows from an earlier load from adding to the two rows
    // checked below.
    ClearLanguageTables();
    LanguageLoader().LoadLanguageFiles(m_languageDir.path());
    // Two rows in the Question table show the loader read both copies as separate languages.
    QCOMPARE(QuestionTexts.size(), 2);
}

void TestNotices::init()
{
    // Clears shared process state so a global set by one test function does not reach the next.
    ResetProcessState();
    // 96 DPI is the neutral case for font scaling; fontsScaledOnce sets its own value afterwards.
    setLogicalDpiXOverride(96);
}

// Flags and the four sheets of the shared frame, letter for letter, with colours told apart and a
// colour list longer than three items.
void TestNotices::frame_data()
{
    // One row per notice: which frame carries the background picture, which buttons use the
    // confirm picture, and the exact end of the background sheet.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("confirmButtons");
    QTest::addColumn<QString>("confirmPicture");
    QTest::addColumn<QString>("backgroundClosing");

    const QStringList newHong{"NewHong"};
    const QStringList okCancel{"OK", "Cancel"};
    // Defaults cover most notices; MouseOffLine differs in its picture name's letter case and in a
    // space before the closing brace, so it passes both.
    const auto row = [](const char* dialog, const char* frame, const QStringList& buttons,
                        const char* picture = "Confirm", const char* closing = ");}") {
        QTest::newRow(dialog) << dialog << frame << buttons << picture << closing;
    };
    // No confirm buttons: QuestiondialogB and LeftButtonOnly have none, so only the close button
    // and frame sheets are compared.
    row("QuestiondialogB", "QuestionB", {});
    row("MouseOffLine", "MouseOffLineA", newHong, "ConFirm", "); }");
    row("LeftButtonOnly", "ButtonOnly", {});
    row("MakeMacro", "MakeMacroA", newHong);
    row("SameMacro", "SameMacroA", newHong);
    row("GroupMaxThree", "MaxThree", newHong);
    row("KeyNumberLimit", "LimitA", newHong);
    row("InportFail", "InportFailA", newHong);
    row("LessThree", "LessThreeframe", newHong);
    // ContainReset and RePair give the confirm picture to both OK and Cancel.
    row("ContainReset", "ContainResetA", okCancel);
    row("RePair", "RePairA", okCancel);
    row("DeleteConfirm", "DeleteConfirmA", newHong);
    row("UpDateWarning", "WarningFrame", newHong);
    // ExeIsRun shares DeleteConfirm's frame name, so the frame is looked up by that name.
    row("ExeIsRun", "DeleteConfirmA", newHong);
    row("Progress", "AddDelayTimeA", newHong);
}

void TestNotices::frame()
{
    QFETCH(QString, dialog);
    QFETCH(QString, frame);
    QFETCH(QStringList, confirmButtons);
    QFETCH(QString, confirmPicture);
    QFETCH(QString, backgroundClosing);

    // The catalogue options must be in place while the notice is built, since the sheets are
    // composed in its constructor; restore runs right after so later tests see the previous
    // catalogue.
    CatalogueFixture catalogue;
    // LabelColor has four items and ButtonColor three, so the label sheet below shows that only
    // the first three items of a longer list are used.
    QVERIFY(catalogue.load(CatalogueText().option("LabelColor", "11,12,13,14").option("ButtonColor", "21,22,23")));
    const auto notice = create(dialog);
    catalogue.restore();

    // Every picture is looked up under the application's own folder, not the working folder.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/WarningDialog/");
    // The notice hints without the window-manager bypass, which would keep the window from taking focus here;
    // Qt makes the parentless sub-window a top-level window.
    QCOMPARE(int(notice->windowFlags() & ~Qt::WindowType_Mask), 0x6C00 & ~int(Qt::BypassWindowManagerHint));
    QCOMPARE(int(notice->windowFlags() & Qt::SubWindow), int(Qt::SubWindow));
    QVERIFY(notice->isWindow());
    // Only the frame's picture is painted, so its rounded corners do not show a light window colour.
    QVERIFY(notice->testAttribute(Qt::WA_TranslucentBackground));
    // The label colour is compared letter for letter, as the notice writes it, with the first
    // three catalogue items.
    QCOMPARE(notice->findChild<QLabel*>("label")->styleSheet(), QStringLiteral("QLabel{color: rgb(11,12,13;);}"));
    // The confirm picture and its pressed form differ only by "Click" before the extension, e.g.
    // Confirm.png and ConfirmClick.png.
    const QString confirmSheet =
        "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(21,22,23;);"
        "border-image: url("
        + folder + confirmPicture + ".png);}QToolButton:pressed{border-image: url(" + folder + confirmPicture
        + "Click.png); }";
    // An empty list skips this loop for notices without a confirm button.
    for (const QString& name : confirmButtons)
        QCOMPARE(notice->findChild<QToolButton*>(name)->styleSheet(), confirmSheet);
    // The close button has three pictures, plain, hover and pressed, all from the same folder.
    QCOMPARE(notice->findChild<QToolButton*>("CloseButton")->styleSheet(),
             "QToolButton{border:0px;background-image: url(" + folder
                 + "Close.png);background-position:center;background-repeat:no-repeat;}"
                   "QToolButton:hover{background-image: url("
                 + folder + "CloseHover.png);}QToolButton:pressed{background-image: url(" + folder
                 + "CloseClick.png);}");
    // The sheet is scoped by "#" and the frame's object name, so it styles only that frame and not
    // its child widgets.
    QCOMPARE(notice->findChild<QFrame*>(frame)->styleSheet(),
             "#" + frame
                 + "{border:0px;background-position:center;background-repeat:no-repeat;background-image: url("
                 + folder + "BackGround.png" + backgroundClosing);
}

void TestNotices::notices_data()
{
    // Geometry and texts of the single-message notices as laid out by their forms, read straight
    // after construction without showing them.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QRect>("labelGeometry");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("button"); // "<none>" when the notice has no confirm button

    QTest::newRow("QuestiondialogB") << "QuestiondialogB"
                                     << "QuestionB" << QRect(0, 30, 301, 60) << "QuestionB.label"
                                     << "<none>";
    QTest::newRow("MouseOffLine") << "MouseOffLine"
                                  << "MouseOffLineA" << QRect(0, 20, 301, 71) << "MouseOffLine.label"
                                  << "Question.NewHong";
    QTest::newRow("LeftButtonOnly") << "LeftButtonOnly"
                                    << "ButtonOnly" << QRect(0, 19, 301, 91) << "ButtonOnly.label"
                                    << "<none>";
    QTest::newRow("MakeMacro") << "MakeMacro"
                               << "MakeMacroA" << QRect(6, 29, 291, 71) << "MakeMacro.label"
                               << "Question.NewHong";
    QTest::newRow("SameMacro") << "SameMacro"
                               << "SameMacroA" << QRect(0, 10, 301, 91) << "SameMacro.label"
                               << "Question.NewHong";
    QTest::newRow("GroupMaxThree") << "GroupMaxThree"
                                   << "MaxThree" << QRect(0, 30, 301, 71) << "MaxThree.label"
                                   << "Question.NewHong";
    // KeyNumberLimit takes its text from the Limit section, named after its frame rather than its
    // class.
    QTest::newRow("KeyNumberLimit") << "KeyNumberLimit"
                                    << "LimitA" << QRect(0, 30, 301, 71) << "Limit.label"
                                    << "Question.NewHong";
    // ImportResult is 0 after init, which keeps the form's own text rather than a table entry.
    QTest::newRow("InportFail") << "InportFail"
                                << "InportFailA" << QRect(0, 30, 301, 71) << "Config does not match the device"
                                << "Question.NewHong";
    QTest::newRow("LessThree") << "LessThree"
                               << "LessThreeframe" << QRect(2, 30, 300, 61) << "LessThree.label"
                               << "Question.NewHong";
}

void TestNotices::notices()
{
    QFETCH(QString, dialog);
    QFETCH(QString, frame);
    QFETCH(QRect, labelGeometry);
    QFETCH(QString, label);
    QFETCH(QString, button);

    const auto notice = create(dialog);
    QCOMPARE(notice->objectName(), dialog);
    // All these notices share a 300 by 140 size.
    QCOMPARE(notice->size(), QSize(300, 140));
    QCOMPARE(notice->windowTitle(), QStringLiteral("Dialog"));
    QVERIFY(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(notice->isWindow());
    auto* background = notice->findChild<QFrame*>(frame);
    QVERIFY(background);
    QVERIFY(background->styleSheet().startsWith(QLatin1Char('#') + frame + QLatin1Char('{')));
    QCOMPARE(notice->findChild<QLabel*>("label")->geometry(), labelGeometry);
    // With OfflineNoticeIndex at 0 MouseOffLine shows its label entry; the other rows take the
    // label entry of their own section.
    QCOMPARE(text(notice.get(), "label"), label);
    QCOMPARE(text(notice.get(), "NewHong"), button);
    // The close button shows only a picture, so its text is empty.
    QCOMPARE(text(notice.get(), "CloseButton"), QString());
    // Without catalogue options the label gets this default colour.
    QCOMPARE(notice->findChild<QLabel*>("label")->styleSheet(), QStringLiteral("QLabel{color: rgb(230,232,236;);}"));
    if (dialog == "QuestiondialogB") {
        // The dialog keeps 140 pixels of height although its frame is limited to 130.
        QCOMPARE(notice->minimumSize(), QSize(300, 140)); // fixed while its frame stops at 130
        QCOMPARE(background->maximumSize(), QSize(300, 130));
    }
}

void TestNotices::noticeTextChoices_data()
{
    // Each row sets one choice value for whichever notice is built, plus the current language, and
    // names the label text expected.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("label");

    QTest::newRow("offline, index 0") << "MouseOffLine" << 0 << 0 << "MouseOffLine.label";
    QTest::newRow("offline, index 1: timeout") << "MouseOffLine" << 1 << 0 << "MouseOffLine.Timeout";
    // An index other than 0 or 1 leaves the form's own text in place.
    QTest::newRow("offline, other index: designer text")
        << "MouseOffLine" << 7 << 0 << "   The mouse is offline. Please move first";
    QTest::newRow("offline, language 1") << "MouseOffLine" << 1 << 1 << "MouseOffLine.Timeout#1";
    // Language 5 has no row in the two-language fixture, and the notice falls back to language 0's
    // text.
    QTest::newRow("offline, language without a row") << "MouseOffLine" << 0 << 5 << "MouseOffLine.label";
    QTest::newRow("import, result 1") << "InportFail" << 1 << 0 << "InportFail.label";
    QTest::newRow("import, result 2") << "InportFail" << 2 << 0 << "InportFail.label_1";
    // Result 0 keeps the form text, as notices_data also relies on.
    QTest::newRow("import, result 0: designer text") << "InportFail" << 0 << 0 << "Config does not match the device";
}

void TestNotices::noticeTextChoices()
{
    QFETCH(QString, dialog);
    QFETCH(int, choice);
    QFETCH(int, language);
    QFETCH(QString, label);

    // Both globals get the same value; each notice reads only its own, so one row can drive either
    // notice.
    OfflineNoticeIndex = choice;
    ImportResult = choice;
    CurrentLanguage = language;
    const auto notice = create(dialog);
    QCOMPARE(text(notice.get(), "label"), label);
    // The button follows the language alone: language 1 gives the "#1" text, and 0 and 5 both give
    // row 0's text.
    QCOMPARE(text(notice.get(), "NewHong"), language == 1 ? "Question.NewHong#1" : "Question.NewHong");
}

// The index is changed only after the notice is open, so the label can become the timeout text
// only if the language signal makes the notice read the index again.
void TestNotices::languageChangeWhileOpen()
{
    MouseOffLine notice;
    QVERIFY(DialogProbe::showActive(notice));
    OfflineNoticeIndex = 1;
    emit PostMsg::Instance()->SigAllLanguage(1);
    QCOMPARE(text(&notice, "label"), QStringLiteral("MouseOffLine.Timeout#1"));
    QCOMPARE(text(&notice, "NewHong"), QStringLiteral("Question.NewHong#1"));
}

void TestNotices::closeOffOnlineClosesEveryOfflineNotice()
{
    // Emitted while no notice is open, it must do nothing.
    emit PostMsg::Instance()->SigCloseOffOnline(); // none open: nothing happens
    MouseOffLine first;
    MouseOffLine second;
    MakeMacro other;
    first.show();
    second.show();
    other.show();
    emit PostMsg::Instance()->SigCloseOffOnline();
    QVERIFY(!first.isVisible());
    QVERIFY(!second.isVisible());
    // A notice of another class stays open: the signal reaches only the offline notices.
    QVERIFY(other.isVisible());

    // Through the modal runner, as the top window opens it.
    bool closedBySignal = false;
    // The recorder stands in for the modal loop and runs this answer when the named dialog is
    // executed, so the signal can be sent while the notice is up.
    ModalRecorder modal;
    modal.answerWith("MouseOffLine", [&](QDialog& dialog) {
        dialog.show();
        emit PostMsg::Instance()->SigCloseOffOnline();
        closedBySignal = !dialog.isVisible();
        return dialog.result();
    });
    MouseOffLine run;
    // Passing the dialog through the runner rather than exec() lets the recorder take over.
    ModalRunner::exec(run);
    QCOMPARE(modal.classNames(), QStringList{"MouseOffLine"});
    QVERIFY(closedBySignal);
}

void TestNotices::noticesCloseAlike_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("action");
    // Only the first nine notices are covered, each by close button, confirm button and Escape.
    for (const QString& dialog : allDialogs.mid(0, 9)) {
        for (const char* action : {"CloseButton", "NewHong", "Escape"}) {
            // These two notices have no confirm button, so that action is left out for them.
            if (QString(action) == "NewHong" && (dialog == "QuestiondialogB" || dialog == "LeftButtonOnly"))
                continue;
            QTest::addRow("%s %s", qPrintable(dialog), action) << dialog << QString(action);
        }
    }
}

void TestNotices::noticesCloseAlike()
{
    QFETCH(QString, dialog);
    QFETCH(QString, action);
    const auto notice = create(dialog);
    QVERIFY(DialogProbe::showActive(*notice));
    // The key goes to the window handle so it takes the same route as a real key press.
    if (action == "Escape")
        QTest::keyClick(notice->windowHandle(), Qt::Key_Escape);
    else
        QTest::mouseClick(notice->findChild<QToolButton*>(action), Qt::LeftButton);
    QVERIFY(!notice->isVisible());
}

void TestNotices::closeButtonTakesItsWholeArea_data()
{
    QTest::addColumn<QString>("dialog");
    for (const QString& dialog : allDialogs)
        QTest::newRow(qPrintable(dialog)) << dialog;
}

// Every point of the close button is the button's, not a message laid over it; a click on its lower half,
// sent to the window as the mouse sends it, closes the notice.
void TestNotices::closeButtonTakesItsWholeArea()
{
    QFETCH(QString, dialog);
    const auto notice = create(dialog);
    QVERIFY(DialogProbe::showActive(*notice));
    const QToolButton* close = notice->findChild<QToolButton*>("CloseButton");
    // The button's rectangle in the notice's coordinates, so childAt below can be asked point by
    // point.
    const QRect button(close->mapTo(notice.get(), QPoint(0, 0)), close->size());
    QStringList covered;
    // Every pixel of the button is tested; a label or frame laid over any of them would take
    // clicks there, and the first three such points are reported.
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x) {
            const QWidget* at = notice->childAt(x, y);
            if (at != close)
                covered << QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(at ? at->objectName() : QString());
        }
    }
    QVERIFY2(covered.isEmpty(), qPrintable(covered.mid(0, 3).join("; ")));
    // The click goes to the window at three quarters of the button's height, so the window's own
    // hit test picks the widget.
    QTest::mouseClick(notice->windowHandle(), Qt::LeftButton, {},
                      QPoint(button.center().x(), button.top() + button.height() * 3 / 4));
    // Waits for the close, which may follow later event processing rather than the click itself.
    QTRY_VERIFY(!notice->isVisible());
}

void TestNotices::confirmations_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("confirmed");

    // confirm is the object name of the confirming button; hasCancel adds a cancel row;
    // returnConfirms says whether Return closes the notice.
    struct Case
    {
        const char* dialog;
        const char* confirm;
        bool hasCancel;
        bool returnConfirms;
    };
    for (const Case& c :
         {Case{"ContainReset", "OK", true, true}, Case{"RePair", "OK", true, false},
          Case{"DeleteConfirm", "NewHong", false, false}, Case{"UpDateWarning", "NewHong", false, true}}) {
        // UpDateWarning holds no Confirmed field, so its confirm button closes it without
        // answering.
        const bool answers = QString(c.dialog) != "UpDateWarning";
        QTest::addRow("%s close", c.dialog) << c.dialog << "CloseButton" << true << false;
        if (c.hasCancel)
            QTest::addRow("%s cancel", c.dialog) << c.dialog << "Cancel" << true << false;
        QTest::addRow("%s confirm", c.dialog) << c.dialog << c.confirm << true << answers;
        QTest::addRow("%s Escape", c.dialog) << c.dialog << "Escape" << true << false;
        // For RePair Return leaves it open and unconfirmed; for ContainReset it closes and
        // confirms; for UpDateWarning it closes and answers nothing.
        QTest::addRow("%s Return", c.dialog)
            << c.dialog << "Return" << c.returnConfirms << (c.returnConfirms && answers);
        // The keypad Enter is never expected to close any of the four.
        QTest::addRow("%s keypad Enter", c.dialog) << c.dialog << "Enter" << false << false;
    }
}

void TestNotices::confirmations()
{
    QFETCH(QString, dialog);
    QFETCH(QString, action);
    QFETCH(bool, closed);
    QFETCH(bool, confirmed);

    const auto question = create(dialog);
    // Whether the notice was still visible after the action, recorded before the answer hides it.
    bool open = false;
    ModalRecorder modal;
    modal.answerOthersWith([&](QDialog& shown) {
        // Returning -1 makes the exec check below fail when the notice could not be shown and
        // activated.
        if (!DialogProbe::showActive(shown))
            return -1;
        // Keys go through the window, as the platform delivers them, so shortcuts are tried first.
        if (action == "Escape")
            QTest::keyClick(shown.windowHandle(), Qt::Key_Escape);
        else if (action == "Return")
            QTest::keyClick(shown.windowHandle(), Qt::Key_Return);
        else if (action == "Enter")
            QTest::keyClick(shown.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::mouseClick(shown.findChild<QToolButton*>(action), Qt::LeftButton);
        // A shortcut presses its button at once and clicks it when the press animation ends.
        for (const QToolButton* button : shown.findChildren<QToolButton*>()) {
            // A button still held down means a shortcut's click is pending, so the wait of up to
            // two seconds lets it finish before visibility is read.
            if (button->isDown())
                (void)QTest::qWaitFor([&] { return !shown.isVisible(); }, 2000);
        }
        // Read before hiding, so a key that did nothing leaves open true.
        open = shown.isVisible();
        // Hidden so the recorded run ends even when the action left the notice open.
        shown.hide();
        return shown.result();
    });
    QVERIFY(ModalRunner::exec(*question) >= 0);
    // Exactly one dialog was run, so no action opened a second notice.
    QCOMPARE(modal.shown.size(), 1);
    QCOMPARE(!open, closed);
    // Each confirmation class keeps its own Confirmed field, so the notice is cast to each in
    // turn; any other class must not be expected to confirm.
    if (auto* reset = qobject_cast<ContainReset*>(question.get()))
        QCOMPARE(reset->Confirmed, confirmed);
    else if (auto* pair = qobject_cast<RePair*>(question.get()))
        QCOMPARE(pair->Confirmed, confirmed);
    else if (auto* remove = qobject_cast<DeleteConfirm*>(question.get()))
        QCOMPARE(remove->Confirmed, confirmed);
    else
        QVERIFY(!confirmed);
}

void TestNotices::confirmationTexts()
{
    // Language 1 makes every text from the tables end in "#1", separating them from form texts.
    CurrentLanguage = 1;
    ContainReset reset;
    QCOMPARE(text(&reset, "label"), QStringLiteral("ContainReset.label#1"));
    // ContainReset's OK takes its text from the DialogChange section, RePair's OK from the
    // Question section.
    QCOMPARE(text(&reset, "OK"), QStringLiteral("DialogChange.NewHong#1"));
    QCOMPARE(text(&reset, "Cancel"), QStringLiteral("Question.NewHong_2#1"));
    // A text given by the opener replaces the table text.
    reset.SetText(QStringLiteral("opener's text"));
    QCOMPARE(text(&reset, "label"), QStringLiteral("opener's text"));

    RePair pair;
    QCOMPARE(text(&pair, "label"), QStringLiteral("RePair.label#1"));
    QCOMPARE(text(&pair, "OK"), QStringLiteral("Question.NewHong#1"));
    QCOMPARE(text(&pair, "Cancel"), QStringLiteral("Question.NewHong_2#1"));

    DeleteConfirm remove;
    QCOMPARE(text(&remove, "label"), QStringLiteral("DeleteConfirm.label#1"));
    QCOMPARE(text(&remove, "NewHong"), QStringLiteral("Question.NewHong#1"));

    UpDateWarning warning;
    // UpDateWarning keeps its form text until SetWarningText is called.
    QCOMPARE(text(&warning, "label"), QStringLiteral("Confirm Delete"));
    QCOMPARE(text(&warning, "NewHong"), QStringLiteral("Question.NewHong#1"));
}

// The same warning is closed and opened again with a new text, as happens when it is kept for
// reuse.
void TestNotices::keptWarningShowsAgain()
{
    UpDateWarning warning;
    warning.setModal(true);
    warning.SetWarningText(QStringLiteral("first"));
    QVERIFY(DialogProbe::showActive(warning));
    // The confirm button closes the warning; showing it again below must work and show the new
    // text.
    QTest::mouseClick(warning.findChild<QToolButton*>("NewHong"), Qt::LeftButton);
    QVERIFY(!warning.isVisible());
    warning.SetWarningText(QStringLiteral("second"));
    QVERIFY(DialogProbe::showActive(warning));
    QCOMPARE(text(&warning, "label"), QStringLiteral("second"));
    warning.hide();
}

void TestNotices::fontsScaledOnce_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("labelPoints");
    for (const QString& dialog : allDialogs) {
        // LessThree's form sets a 9-point label, the others 11 points.
        const double designed = dialog == "LessThree" ? 9.0 : 11.0;
        for (int dpi : {96, 120, 144})
            QTest::addRow("%s at %d", qPrintable(dialog), dpi) << dialog << dpi << designed * 96 / dpi;
    }
}

void TestNotices::fontsScaledOnce()
{
    QFETCH(QString, dialog);
    QFETCH(int, dpi);
    QFETCH(double, labelPoints);
    setLogicalDpiXOverride(dpi);
    const auto notice = create(dialog);
    // The application font is the base that inherited fonts start from.
    const double appPoints = QApplication::font().pointSizeF();
    QVERIFY(qAbs(notice->findChild<QLabel*>("label")->font().pointSizeF() - labelPoints) < 0.01);
    // Notices without a confirm button skip this check.
    if (auto* button = notice->findChild<QToolButton*>("NewHong"))
        QVERIFY(qAbs(button->font().pointSizeF() - 11.0 * 96 / dpi) < 0.01);
    // Inherited fonts follow the dialog's once, not once per level.
    QVERIFY(qAbs(notice->findChild<QToolButton*>("CloseButton")->font().pointSizeF() - appPoints * 96 / dpi) < 0.01);
}

void TestNotices::exeIsRunFile_data()
{
    // The saved Language value and the shipped file whose texts ExeIsRun must show for it.
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("file");
    QTest::newRow("0") << "0"
                       << "/Language/0-English.xml";
    QTest::newRow("1") << "1" << QString::fromUtf8("/Language/1-简体中文.xml");
    QTest::newRow("2") << "2" << QString::fromUtf8("/Language/2-繁体中文.xml");
    QTest::newRow("3") << "3"
                       << "/Language/3-Korea.xml";
    QTest::newRow("4") << "4"
                       << "/Language/4-Russia.xml";
    QTest::newRow("5") << "5"
                       << "/Language/5-Japanese.xml";
    // Values outside 0 to 5, a negative value, text that is no number and a missing key all fall
    // back to the English file.
    QTest::newRow("6") << "6"
                       << "/Language/0-English.xml";
    QTest::newRow("7") << "7"
                       << "/Language/0-English.xml";
    QTest::newRow("negative") << "-1"
                              << "/Language/0-English.xml";
    QTest::newRow("not a number") << "x"
                                  << "/Language/0-English.xml";
    QTest::newRow("missing") << QString() << "/Language/0-English.xml";
}

// Compares ExeIsRun against the language files shipped beside the program rather than against the
// fixture, since this notice reads its own file.
void TestNotices::exeIsRunFile()
{
    QFETCH(QString, saved);
    QFETCH(QString, file);

    // The texts the shipped file holds, by element name.
    QFile language(ProgramFolder() + file);
    QVERIFY(language.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&language);
    QHash<QString, QString> expected;
    // The Total root is entered by continuing; any section other than EXEIsRun is skipped whole;
    // the inner loop collects that section's elements by name.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Total"))
            continue;
        if (reader.name() != QLatin1String("EXEIsRun")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement())
            expected.insert(reader.name().toString(), reader.readElementText());
    }
    // The shipped section holds exactly eleven texts, so a missing or extra element in the file
    // fails here.
    QCOMPARE(expected.size(), 11);

    // A null row removes the key, which covers the missing case; an empty string would be saved as
    // a value.
    if (saved.isNull())
        MacroIni::Instance()->RemoveKey("Language", "Language");
    else
        MacroIni::Instance()->SetValue("Language", "Language", saved);
    CurrentLanguage = 1; // not used by this notice
    ExeIsRun notice;
    QCOMPARE(text(&notice, "label"), expected.value("label"));
    QCOMPARE(text(&notice, "NewHong"), expected.value("NewHong"));
    notice.SetSelectFirstText();
    QCOMPARE(text(&notice, "label"), expected.value("label_2"));
    notice.SetStopFirstText();
    QCOMPARE(text(&notice, "label"), expected.value("PleaseStop"));
    notice.SetNotKeptText();
    QCOMPARE(text(&notice, "label"), expected.value("NotKept"));
    // A failed file operation: the reason, as the system gives it, on a line of its own.
    notice.SetSaveFailText("No space left on device");
    QCOMPARE(text(&notice, "label"), expected.value("SaveFail") + "\nNo space left on device");
    // An empty reason leaves the message alone, with no line break after it.
    notice.SetRenameFailText({});
    QCOMPARE(text(&notice, "label"), expected.value("RenameFail"));
    notice.SetCreateFailText("Read-only file system");
    QCOMPARE(text(&notice, "label"), expected.value("CreateFail") + "\nRead-only file system");
    notice.SetDeleteFailText("Is a directory");
    QCOMPARE(text(&notice, "label"), expected.value("DeleteFail") + "\nIs a directory");
    // A set-aside file's path goes on its own line after the message, as failure reasons do.
    notice.SetSetAsideText("/home/u/Macro.ini.damaged-20261216-045500");
    QCOMPARE(text(&notice, "label"), expected.value("SetAside") + "\n/home/u/Macro.ini.damaged-20261216-045500");
    notice.SetLeftOutText("/home/u/registry.ini.damaged-20261216-045500");
    QCOMPARE(text(&notice, "label"), expected.value("LeftOut") + "\n/home/u/registry.ini.damaged-20261216-045500");
    // The saved key is removed so later tests read no language from it.
    MacroIni::Instance()->RemoveKey("Language", "Language");
}

// The label must stay as it was: the language signal does not change this notice.
void TestNotices::exeIsRunIgnoresLanguageSignal()
{
    ExeIsRun notice;
    const QString before = text(&notice, "label");
    emit PostMsg::Instance()->SigAllLanguage(1);
    QCOMPARE(text(&notice, "label"), before);
}

void TestNotices::exeIsRunReading_data()
{
    QTest::addColumn<QString>("file");      // null: no file
    QTest::addColumn<QStringList>("texts"); // label, NewHong, then the three setters' texts

    // What shows without a usable file: the form's label and button texts, and empty texts from
    // the three setters.
    const QStringList form{"Confirm Delete", QString::fromUtf8("确定"), "", "", ""};
    const QString section = "<EXEIsRun><label>L</label><label_2>S</label_2><NewHong>B</NewHong>"
                            "<PleaseStop>P</PleaseStop><NotKept>K</NotKept></EXEIsRun>";
    QTest::newRow("no file: form texts, empty setter texts") << QString() << form;
    // The second row of the expected list is the button; the last three are the setters' texts in
    // the order called.
    QTest::newRow("one section") << "<Total>" + section + "</Total>" << QStringList{"L", "B", "S", "P", "K"};
    // A later section replaces only the texts it holds: label and PleaseStop change, B, S and K
    // stay from the first.
    QTest::newRow("second section wins")
        << "<Total>" + section + "<EXEIsRun><label>L2</label><PleaseStop>P2</PleaseStop></EXEIsRun></Total>"
        << QStringList{"L2", "B", "S", "P2", "K"};
    // The label inside <x> is not taken, the later direct label is; label_2 is absent, so its
    // setter shows an empty text.
    QTest::newRow("taken by name, in any order, other elements between")
        << "<Total><Question/><EXEIsRun><PleaseStop>P</PleaseStop><x><label>no</label></x><NewHong>B</NewHong>"
           "<!-- c --><NotKept>K</NotKept><label>L</label></EXEIsRun></Total>"
        << QStringList{"L", "B", "", "P", "K"};
    // A section inside another section, a wrong root element and a different letter case are all
    // ignored, leaving form texts.
    QTest::newRow("nested section skipped")
        << "<Total><Macro><EXEIsRun><label>no</label></EXEIsRun></Macro></Total>" << form;
    QTest::newRow("wrong root") << "<Profile>" + section + "</Profile>" << form;
    QTest::newRow("letter case differs") << "<Total><ExeIsRun><label>no</label></ExeIsRun></Total>" << form;
    // A child element inside NewHong stops the reading: the label read before it stays, NewHong
    // keeps its form text and PleaseStop is never reached.
    QTest::newRow("reading stops at a broken element, earlier texts stay")
        << "<Total><EXEIsRun><label>L</label><NewHong>x<b/></NewHong><PleaseStop>P</PleaseStop></EXEIsRun></Total>"
        << QStringList{"L", QString::fromUtf8("确定"), "", "", ""};
}

void TestNotices::exeIsRunReading()
{
    QFETCH(QString, file);
    QFETCH(QStringList, texts);

    // A temporary root with a Language folder; the file goes where language 3's file would be.
    QTemporaryDir root;
    QDir(root.path()).mkpath("Language");
    if (!file.isNull())
        QVERIFY(TestFiles::write(root.path() + ExeIsRun::LanguageFile(3), file.toUtf8()));
    MacroIni::Instance()->SetValue("Language", "Language", "3");
    // The notice reads its file while being constructed, so the root is swapped only around the
    // construction and restored right after.
    const QString previous = ExeIsRun::setLanguageRoot(root.path());
    ExeIsRun notice;
    ExeIsRun::setLanguageRoot(previous);
    MacroIni::Instance()->RemoveKey("Language", "Language");

    // Texts in the same order as the data column: label, button, then each setter's result.
    QStringList shown{text(&notice, "label"), text(&notice, "NewHong")};
    notice.SetSelectFirstText();
    shown << text(&notice, "label");
    notice.SetStopFirstText();
    shown << text(&notice, "label");
    notice.SetNotKeptText();
    shown << text(&notice, "label");
    QCOMPARE(shown, texts);
}

void TestNotices::progress()
{
    // A new Progress shows 1% in its label while the bar starts at 0, and its button stays hidden
    // until an outcome.
    Progress dialog;
    auto* bar = dialog.findChild<QProgressBar*>("progressBar_2");
    auto* button = dialog.findChild<QToolButton*>("NewHong");
    QCOMPARE(text(&dialog, "label"), QStringLiteral("Progress.UpdateNotMove: 1%"));
    QCOMPARE(bar->value(), 0);
    QVERIFY(button->isHidden());
    QCOMPARE(button->text(), QStringLiteral("DialogChange.NewHong"));

    // State 0 is under way: the label shows the value as a percentage and the bar follows it.
    dialog.SlotProgress(57, 0);
    QCOMPARE(text(&dialog, "label"), QStringLiteral("Progress.UpdateNotMove: 57%"));
    QCOMPARE(bar->value(), 57);
    // State 2 is success: the bar goes to 100 whatever the value, and the button appears.
    dialog.SlotProgress(57, 2);
    QCOMPARE(text(&dialog, "label"), QStringLiteral("Progress.UpDateSuccess"));
    QCOMPARE(bar->value(), 100);
    QVERIFY(!button->isHidden());

    QSignalSpy back(PostMsg::Instance(), &PostMsg::SigChangeMainDialog);
    QSignalSpy more(PostMsg::Instance(), &PostMsg::SigContinue);
    // State 1 is failure; the value passed is not shown in the label.
    dialog.SlotProgress(30, 1);
    QCOMPARE(text(&dialog, "label"), QStringLiteral("Progress.UpDateFail"));
    // While an update is marked running, the close button must emit neither signal.
    FirmwareUpdateRunning = true;
    QTest::mouseClick(dialog.findChild<QToolButton*>("CloseButton"), Qt::LeftButton);
    QCOMPARE(back.count() + more.count(), 0); // the close button waits for the update
    FirmwareUpdateRunning = false;
    // With the failure text shown, the button sends the main dialog back to page 0.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QCOMPARE(back.at(0).at(0).toInt(), 0);

    // After a language change the shown failure text is stale, so the button takes the continue branch.
    dialog.SlotProgress(30, 1);
    // The language change makes the shown failure text differ from the language 1 failure text,
    // which sends the button's click to the continue branch.
    emit PostMsg::Instance()->SigAllLanguage(1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QCOMPARE(more.count(), 1);
    // Continuing starts again: the label shows language 1's under-way text at 0% and the bar is
    // reset.
    QCOMPARE(text(&dialog, "label"), QStringLiteral("Progress.UpdateNotMove#1: 0%"));
    QCOMPARE(bar->value(), 0);
}

void TestNotices::picturesExist_data()
{
    QTest::addColumn<QString>("dialog");
    for (const QString& dialog : allDialogs)
        QTest::newRow(qPrintable(dialog)) << dialog;
}

void TestNotices::picturesExist()
{
    QFETCH(QString, dialog);
    const auto notice = create(dialog);
    // Every picture address named in the notice's style sheets, including those of its children.
    const QStringList urls = DialogProbe::styleSheetUrls(notice.get());
    QVERIFY(urls.size() >= 4); // background and the close button's three states
    // Each named picture must exist on disk; any missing path is listed in the failure message.
    QCOMPARE(DialogProbe::missingPictures(notice.get()), QStringList());
}

VVM_TEST_MAIN(TestNotices)
#include "TestNotices.moc"
