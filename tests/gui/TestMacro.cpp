/*
 * Drives a Macro page built over three throwaway macro files and checks, through a log of hub
 * signals and a recorder of modal dialogs, what the page tells the host and what it asks the user.
 * initTestCase installs a text row in MacroTexts and reads the two ExeIsRun messages from real
 * dialogs, so each test can tell which refusal was shown without knowing its wording. init
 * rebuilds the page with macro b selected and one event listed, and by default declines any
 * DeleteConfirm. cleanup wipes and recreates the macro folder, so every test starts from the same
 * three files. Answers to a dialog are set before the click that opens it.
 */
#include "common/ExeIsRun.h"
#include "common/KeyboardHook.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "macro/Macro.h"
#include "platform/Paths.h"
#include "tests/support/HubLog.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include <cstring>
#include <memory>

// What the host and the button page rely on of the macro page: deleting a macro, refusing actions while
// a recording runs, the recording lock of the host's page buttons and the reset from the back arrow.
class TestMacro : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init for each test and destroyed in cleanup before the folder is wiped.
    std::unique_ptr<Macro> page;
    // Holds the hub signals named in initTestCase as entries such as "StartRecord(1)".
    std::unique_ptr<HubLog> hubEvents;
    // Answers modal dialogs by class name and lists the classes shown, in order.
    ModalRecorder modal;
    QStringList exeIsRunTexts; // the message of each ExeIsRun shown
    // The texts ExeIsRun shows for its two refusals, read once in initTestCase.
    QString stopFirstText;
    QString selectFirstText;

    QString macroFile(const QString& name) const
    {
        return AppDataFolder() + "/usersetting/MacroPage/" + name + ".ini";
    }
    QListWidget* macroList() const
    {
        return page->findChild<QListWidget*>("listWidgetHong");
    }
    void click(const char* name)
    {
        // QVERIFY2 returns only from this helper, so a missing button fails the test under its
        // name while the caller goes on.
        auto* button = page->findChild<QAbstractButton*>(name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A fresh page over the macro files a, b and c, with macro b selected.
    void freshPage()
    {
        for (const char* name : {"a", "b", "c"})
            QVERIFY(TestFiles::write(macroFile(name), "[General]\r\n"));
        page = std::make_unique<Macro>(nullptr);
        page->show();
        // Three rows prove the page read the folder it was built over.
        QCOMPARE(macroList()->count(), 3);
        macroList()->setCurrentRow(1);
        // One event in the key list lets deleteMacro see that a confirmed delete also empties it.
        page->findChild<QListWidget*>("listWidgetKey")->addItem("event");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(AppDataFolder() + "/usersetting/MacroPage");
        QStringList macroRow;
        // Of the 25 placeholder texts only index 19 matters here: it prefixes macro names in hub
        // entries, so deleting b reports "DeleteMacroButton(Macro-b)".
        for (int i = 0; i < 25; ++i)
            macroRow << QString("text %1").arg(i);
        macroRow[19] = "Macro-"; // MacroReal: the label prefix of a macro's buttons
        MacroTexts.append(macroRow);
        ExeIsRun stop;
        stop.SetStopFirstText();
        stopFirstText = stop.findChild<QLabel*>("label")->text();
        ExeIsRun select;
        select.SetSelectFirstText();
        selectFirstText = select.findChild<QLabel*>("label")->text();
        // Unless the two texts are non-empty and differ, the text checks could not tell the
        // refusals apart.
        QVERIFY(!stopFirstText.isEmpty() && stopFirstText != selectFirstText);
        hubEvents = std::make_unique<HubLog>(QStringList{"StartRecord", "DeleteMacroButton", "AddMacroButton"});
        // Each ExeIsRun that opens has its label text kept and is rejected, so no user is needed.
        modal.answerWith("ExeIsRun", [this](QDialog& dialog) {
            exeIsRunTexts << dialog.findChild<QLabel*>("label")->text();
            dialog.reject();
            return dialog.result();
        });
    }
    void cleanupTestCase()
    {
        page.reset();
    }
    void init()
    {
        // Process-wide state goes back to its start before the page is built.
        ResetProcessState();
        freshPage();
        // Cleared after freshPage, so signals sent while the page was built do not count.
        hubEvents->clear();
        modal.clear();
        // CloseButton declines the question; deleteMacro overrides this per row.
        modal.answer("DeleteConfirm", "CloseButton");
        exeIsRunTexts.clear();
    }
    void cleanup()
    {
        page.reset();
        QDir(AppDataFolder() + "/usersetting/MacroPage").removeRecursively();
        QDir().mkpath(AppDataFolder() + "/usersetting/MacroPage");
    }

    void deleteMacro_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void deleteMacro()
    {
        QFETCH(bool, confirm);
        // In DeleteConfirm, NewHong confirms and CloseButton declines.
        modal.answer("DeleteConfirm", confirm ? "NewHong" : "CloseButton");
        click("DeleteHong");
        QCOMPARE(modal.classNames(), QStringList{"DeleteConfirm"});
        QCOMPARE(QFile::exists(macroFile("b")), !confirm);
        QCOMPARE(hubEvents->entries(), confirm ? QStringList{"DeleteMacroButton(Macro-b)"} : QStringList{});
        QStringList left;
        for (int i = 0; i < macroList()->count(); ++i)
            left << macroList()->item(i)->text();
        QCOMPARE(left, confirm ? (QStringList{"a", "c"}) : (QStringList{"a", "b", "c"}));
        // A confirmed delete leaves no row selected and an empty event list; a declined one keeps
        // b selected with its one event.
        QCOMPARE(macroList()->currentRow(), confirm ? -1 : 1);
        QCOMPARE(page->findChild<QListWidget*>("listWidgetKey")->count(), confirm ? 0 : 1);
    }

    void deleteWithoutSelectionAsksNothing()
    {
        // With no row selected, delete asks nothing and removes no file.
        macroList()->setCurrentRow(-1);
        click("DeleteHong");
        QVERIFY(modal.shown.isEmpty());
        QVERIFY(QFile::exists(macroFile("b")));
    }

    void actionsRefusedWhileRecording_data()
    {
        QTest::addColumn<QString>("button");
        for (const char* name : {"NewHong", "DeleteHong", "Amend", "DeleteKey", "Save"})
            QTest::newRow(name) << QString(name);
    }
    void actionsRefusedWhileRecording()
    {
        QFETCH(QString, button);
        // Confirming here means a question asked by mistake would remove b's file, which the
        // checks below catch.
        modal.answer("DeleteConfirm", "NewHong"); // a question asked by mistake would delete
        click("StartRecord");
        QVERIFY(MacroRecording);
        // QTest::mouseClick does nothing on a disabled button, so Save is enabled to make its
        // click reach the page.
        page->EnableSave();
        // Drops the StartRecord(0) sent when recording began, leaving only what the refused click
        // causes.
        hubEvents->clear();
        click(qPrintable(button));
        // Each refused action shows one ExeIsRun with the stop-first text, while the recording,
        // the files and the list stay as they were.
        QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        QCOMPARE(exeIsRunTexts, QStringList{stopFirstText});
        QVERIFY(MacroRecording);
        QVERIFY(hubEvents->entries().isEmpty());
        QVERIFY(QFile::exists(macroFile("b")));
        QCOMPARE(macroList()->count(), 3);
    }

    void recordingNeedsASelectedMacro()
    {
        macroList()->setCurrentRow(-1);
        click("StartRecord");
        QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        QCOMPARE(exeIsRunTexts, QStringList{selectFirstText});
        QVERIFY(!MacroRecording);
        QVERIFY(hubEvents->entries().isEmpty());
    }

    void recordingTellsTheHost_data()
    {
        QTest::addColumn<bool>("byBackArrow"); // the host's back arrow resets the page
        QTest::newRow("stop button") << false;
        QTest::newRow("back arrow") << true;
    }
    void recordingTellsTheHost()
    {
        QFETCH(bool, byBackArrow);
        // Starting sends StartRecord(0) and hides StartRecord; whichever way the recording ends,
        // StartRecord(1) follows.
        click("StartRecord");
        QVERIFY(MacroRecording);
        QVERIFY(page->findChild<QWidget*>("StartRecord")->isHidden());
        page->EnableSave();
        if (byBackArrow)
            emit PostMsg::Instance()->SigSetMacroPage();
        else
            click("StopRecord");
        QCOMPARE(hubEvents->entries(), (QStringList{"StartRecord(0)", "StartRecord(1)"}));
        QVERIFY(!MacroRecording);
        QVERIFY(!page->findChild<QWidget*>("StartRecord")->isHidden());
        QVERIFY(page->findChild<QWidget*>("StopRecord")->isHidden());
        // Only the back arrow's reset is checked to disable Save; the stop button's effect on Save
        // is not checked.
        if (byBackArrow)
            QVERIFY(!page->findChild<QWidget*>("Save")->isEnabled());
    }

    // The back arrow resets the page whether or not a recording runs; the host enables its buttons again.
    void backArrowWithoutRecording()
    {
        page->EnableSave();
        emit PostMsg::Instance()->SigSetMacroPage();
        // The reset sends StartRecord(1) even though no StartRecord(0) came before it.
        QCOMPARE(hubEvents->entries(), QStringList{"StartRecord(1)"});
        QVERIFY(!page->findChild<QWidget*>("Save")->isEnabled());
        QVERIFY(!page->KeyHook->IsInstalled());
        QVERIFY(!page->findChild<QWidget*>("StartRecord")->isHidden());
    }

    void buttonPageHandsAMacroButton()
    {
        FlashDataMap record;
        // Zeroed, every macro block has count 0 and name length 0, yet the page still tells the
        // host AddMacroButton for button 3.
        std::memset(&record, 0, sizeof(record));
        emit PostMsg::Instance()->SigButtonToMacro(record, 3);
        QCOMPARE(hubEvents->entries(), QStringList{"AddMacroButton"});
    }
};

VVM_TEST_MAIN(TestMacro)
#include "TestMacro.moc"
