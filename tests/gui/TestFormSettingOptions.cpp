/*
 * Exercises the settings page against a simulated USB layer. Each test starts from init, which
 * resets process state, powers the 4 kHz receiver and points the current device at it. It also
 * loads a one-model catalogue, shows a fresh page, and then clears the simulator's call and
 * sent-record logs so that only the test's own actions are checked. Device-side reports are
 * emitted on the library thread through PostMsg, and user choices are made with mouse clicks.
 * Outcomes are read from the simulator logs, the offline notices collected since initTestCase, the
 * page's widgets, the stored ini values and the autostart entry on disk, with the shared UiMaySend
 * flag deciding whether the page may send at all.
 */
#include "HIDUsbSim.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/ProcessState.h"
#include "platform/Autostart.h"
#include "settings/FormSetting.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/HubLog.h"
#include "tests/support/LibraryThread.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/ModalRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace
{
    // Reads an Exec value back as a desktop launcher does: the value's string escapes, then the quoted
    // argument's escapes, then "%%"; empty when it is not one quoted argument.
    QString execProgram(const QString& value)
    {
        // First pass: a backslash followed by s, n, t or r becomes a blank, line feed, tab or
        // carriage return, and any other escaped character stands for itself, so a doubled
        // backslash yields one; a lone backslash at the very end is kept as it is.
        QString unescaped;
        for (int i = 0; i < value.size(); ++i) {
            if (value.at(i) != QLatin1Char('\\') || i + 1 == value.size()) {
                unescaped += value.at(i);
                continue;
            }
            const QChar next = value.at(++i);
            unescaped += next == 's'   ? QChar(' ')
                         : next == 'n' ? QChar('\n')
                         : next == 't' ? QChar('\t')
                         : next == 'r' ? QChar('\r')
                                       : next;
        }
        // The whole value must be one double-quoted argument; a bare or partly quoted value gives
        // an empty result, which never equals the program path it is compared with.
        if (unescaped.size() < 2 || !unescaped.startsWith('"') || !unescaped.endsWith('"'))
            return {};
        QString program;
        // Walks only between the outer quotes. Example: the quoted text /a\$b 100%% gives /a$b
        // 100%.
        for (int i = 1; i < unescaped.size() - 1; ++i) {
            QChar c = unescaped.at(i);
            if (c == QLatin1Char('"'))
                return {}; // an unescaped quote ends the argument early
            if (c == QLatin1Char('\\')) {
                c = unescaped.at(++i);
                // Inside the quotes only a quote, backtick, dollar or backslash may follow a
                // backslash; any other character rejects the whole value.
                if (c != '"' && c != '`' && c != '$' && c != '\\')
                    return {};
            } else if (c == QLatin1Char('%')) {
                // "%%" gives one percent sign, and the loop step then moves past the second one.
                if (unescaped.at(++i) != QLatin1Char('%'))
                    return {}; // a field code
            } else if (c == QLatin1Char('`') || c == QLatin1Char('$')) {
                return {}; // reserved unless escaped
            }
            program += c;
        }
        return program;
    }

    // Returns the text after "key=" on the first line that starts with it, or empty when no line
    // does; matching at the line start keeps "Exec" from matching a line such as "TryExec=".
    QString entryValue(const QByteArray& entry, const QByteArray& key)
    {
        for (const QByteArray& line : entry.split('\n')) {
            if (line.startsWith(key + '='))
                return QString::fromUtf8(line.mid(key.size() + 1));
        }
        return {};
    }
} // namespace

// Records the addresses the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // Registered below as the handler for several URL schemes, so QDesktopServices::openUrl lands
    // here instead of starting a browser; it is invoked by the name "open", so that name and its
    // QUrl parameter must stay as they are.
    void open(const QUrl& url)
    {
        opened << url;
    }
};

// What the user changes on the settings page and what the receiver reports to it, on a simulated 4 kHz
// receiver whose model has long range and an LED meaning.
class TestFormSettingOptions : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for each test and again inside some tests to mimic a restart; destroyed in
    // cleanup.
    std::unique_ptr<FormSetting> page;
    std::unique_ptr<CatalogueFixture> catalogue;
    // Simulator handle of the 4 kHz receiver, found once in initTestCase; its path is the one the
    // page must address.
    int receiver = -1;
    // One entry per SigMouseOffLineo emission, cleared in init after the page is built so that
    // notices raised while the page starts are not counted.
    QList<int> offlineNotices;

    template <typename T> T* child(const char* name)
    {
        return DialogProbe::child<T>(page.get(), QString::fromLatin1(name));
    }
    QCheckBox* ledBox(int meaning)
    {
        // Meanings 1, 2 and 3 map to ReUntil, ReUntil_2 and ReUntil_3; any other value falls to
        // ReUntil_3.
        return child<QCheckBox>(meaning == 1 ? "ReUntil" : meaning == 2 ? "ReUntil_2" : "ReUntil_3");
    }
    // 1, 2 or 3 for the checked LED box, 0 for none.
    int checkedLed()
    {
        // Returns the first checked box in order, so if two were checked the lower meaning would
        // win.
        for (int meaning = 1; meaning <= 3; ++meaning) {
            if (ledBox(meaning)->isChecked())
                return meaning;
        }
        return 0;
    }
    void useDevice(uint8_t mode, bool wired, const QString& adveanced = QStringLiteral("0,2"))
    {
        // Loads a catalogue holding only Model2Mid, with the given Adveanced list for its drive
        // entry. The data rows show the first item governs long range and the second the LED
        // meaning, with "-1" or a missing item turning the feature off. driveIndex 0 then points
        // the current device at that model.
        QVERIFY(catalogue->load(CatalogueText::models({HIDUsbSim::Model2Mid}).drive(1, "Adveanced", adveanced)));
        DeviceAllInfo info = CurrentDeviceInfo();
        info.mode = mode;
        info.wired = wired;
        info.driveIndex = 0;
        SetCurrentDeviceInfo(info);
    }
    void reportLed(uint8_t meaning)
    {
        // The shared receiver record is changed before the report, so the page finds the new
        // meaning in DongleRGBBuffer when the signal arrives.
        EditDongleRGB([meaning](DongleRGB& rgb) { rgb.meaning = meaning; });
        // Emitted from the library thread, the way device-side reports reach the page.
        LibraryThread::run([] { PostMsg::Instance()->EmitRGBValue(&DongleRGBBuffer); });
    }
    // The LED meanings that reached the receiver, in order, as digits.
    QString ledSent()
    {
        QString sent;
        for (const HIDUsbSim::SentRecord& record : HIDUsbSim::sentRecords()) {
            if (record.call != QLatin1String("UsbFinderC_Set4KDongleRGB"))
                continue;
            // A send to any other path, or of a size other than DongleRGB, turns the whole result
            // into "?", so a wrongly addressed send fails the comparison instead of being skipped.
            if (record.path != HIDUsbSim::path(receiver) || record.bytes.size() != int(sizeof(DongleRGB)))
                return QStringLiteral("?");
            // The meaning is the first byte of each record. Example: sends of meaning 2 and then 3
            // give "23".
            sent += QString::number(uint8_t(record.bytes.at(0)));
        }
        return sent;
    }
    QStringList longRangeCalls()
    {
        QStringList calls;
        for (const HIDUsbSim::Call& call : HIDUsbSim::calls()) {
            // Each call becomes its arguments joined by commas, for example "<path>,1" for
            // switching on.
            if (call.name == QLatin1String("UsbFinderC_SetLongRangeMode"))
                calls << call.args.join(',');
        }
        return calls;
    }

    // The language pass with a row whose item k is "t<k>".
    void showNumberedTexts(int count)
    {
        QStringList row;
        for (int k = 0; k < count; ++k)
            row << QStringLiteral("t%1").arg(k);
        // The shared table is swapped only while the signal is emitted and then put back, so later
        // tests see the real texts; the page has to read the row while it handles the signal.
        const LanguageTable saved = FormSettingTexts;
        FormSettingTexts = {row};
        // Language 0 selects the only row of the swapped table.
        emit PostMsg::Instance()->SigAllLanguage(0);
        FormSettingTexts = saved;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Reset before the receiver is looked up, so its handle refers to the simulator's default
        // devices.
        HIDUsbSim::resetToDefaults();
        receiver = SimDevices::handleOfPid(HIDUsbSim::Receiver4kPid);
        QVERIFY(receiver >= 0);
        catalogue = std::make_unique<CatalogueFixture>();
        // Connected once for the whole run, with this object as the context, so the connection
        // goes when the object is destroyed.
        connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [this](int index) { offlineNotices << index; });
    }
    void cleanupTestCase()
    {
        page.reset();
        catalogue.reset();
    }
    void init()
    {
        // Process state is reset first, then a bare device info with only the path is installed,
        // and useDevice fills in mode, cable flag and driver index on top of it.
        ResetProcessState();
        HIDUsbSim::setPower(receiver, true);
        SetCurrentDevicePath(HIDUsbSim::path(receiver));
        DeviceAllInfo info;
        info.path = QString::fromUtf8(HIDUsbSim::path(receiver));
        SetCurrentDeviceInfo(info);
        // Mode 1 without cable is the 4 kHz receiver; the rows of ledReportOtherConnections use
        // modes 0, 4 and 5 for 1, 2 and 8 kHz and mode 2 for the cable.
        useDevice(1, false);
        page = std::make_unique<FormSetting>(nullptr);
        page->show();
        // The page must be exposed before the tests click on it.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        offlineNotices.clear();
        // Cleared after the page is built, so calls made while it starts are not counted.
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }
    void cleanup()
    {
        page.reset();
    }

    // The LED boxes: the user's choice and the receiver's report, online and offline. A report only shows
    // the receiver's meaning: nothing goes back to it and no offline notice comes of it.
    void ledMeaning_data()
    {
        QTest::addColumn<int>("shown");    // the box checked before, from an earlier report
        QTest::addColumn<bool>("online");  // the receiver's mouse answers
        QTest::addColumn<bool>("maySend"); // UiMaySend
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sent"); // meanings that reached the receiver
        QTest::addColumn<int>("notices");  // device-offline notices raised
        QTest::addColumn<int>("checked");
        QTest::newRow("online, the checked box clicked") << 1 << true << true << "click 1"
                                                         << "" << 0 << 1;
        QTest::newRow("offline, the checked box clicked") << 1 << false << true << "click 1"
                                                          << "" << 0 << 1;
        QTest::newRow("online, a new box") << 1 << true << true << "click 3"
                                           << "3" << 0 << 3;
        // Offline, the click sends nothing and raises two notices, one per box that changed, yet
        // the new box still shows as checked.
        QTest::newRow("offline, a new box: one notice per box") << 1 << false << true << "click 3"
                                                                << "" << 2 << 3;
        QTest::newRow("online, report 2 with another box checked") << 1 << true << true << "report 2"
                                                                   << "" << 0 << 2;
        QTest::newRow("offline, report 2 with another box checked") << 1 << false << true << "report 2"
                                                                    << "" << 0 << 2;
        QTest::newRow("online, report 2 already shown") << 2 << true << true << "report 2"
                                                        << "" << 0 << 2;
        // Meaning 0 names none of the three boxes, so the box checked before stays checked.
        QTest::newRow("online, report 0 keeps the box") << 3 << true << true << "report 0"
                                                        << "" << 0 << 3;
        QTest::newRow("offline, report 0 keeps the box") << 3 << false << true << "report 0"
                                                         << "" << 0 << 3;
        QTest::newRow("pages not sending, a new box") << 1 << true << false << "click 2"
                                                      << "" << 0 << 2;
    }
    void ledMeaning()
    {
        QFETCH(int, shown);
        QFETCH(bool, online);
        QFETCH(bool, maySend);
        QFETCH(QString, action);
        QFETCH(QString, sent);
        QFETCH(int, notices);
        QFETCH(int, checked);
        reportLed(uint8_t(shown)); // UiMaySend still clear: nothing goes back
        QCOMPARE(checkedLed(), shown);
        QCOMPARE(ledSent(), QString());
        // Power and UiMaySend change only after the starting report, so offline rows start from
        // the same shown box as online rows.
        HIDUsbSim::setPower(receiver, online);
        UiMaySend = maySend;

        // The action is "click <n>" or "report <n>"; anything that does not start with "click" is
        // treated as a report.
        const QStringList words = action.split(' ');
        if (words.at(0) == "click")
            QTest::mouseClick(ledBox(words.at(1).toInt()), Qt::LeftButton);
        else
            reportLed(uint8_t(words.at(1).toInt()));
        QCOMPARE(ledSent(), sent);
        // Every notice must carry device index 0; QVector(n, 0) builds n zeros.
        QCOMPARE(offlineNotices, QVector<int>(notices, 0).toList());
        QCOMPARE(checkedLed(), checked);
        // With the LED boxes shown, the scroll content is 860 high; ledReportOtherConnections
        // expects 710 when they are hidden.
        QCOMPARE(child<QWidget>("scrollAreaWidgetContents")->minimumHeight(), 860);
        QVERIFY(!child<QWidget>("textEdit_3")->isHidden());
        // The record the page sent is the shared one as it left it.
        if (!sent.isEmpty())
            QCOMPARE(int(CurrentDongleRGB().meaning), sent.right(1).toInt());
    }

    // Only a 4 kHz receiver has an LED record: on any other connection a report changes nothing.
    void ledReportOtherConnections_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wired");
        QTest::addColumn<QString>("adveanced");
        QTest::newRow("1 kHz receiver") << 0 << false << "0,2";
        QTest::newRow("2 kHz receiver") << 4 << false << "0,2";
        QTest::newRow("8 kHz receiver") << 5 << false << "0,2";
        QTest::newRow("cable") << 2 << true << "0,2";
        // The cable flag alone hides the LED boxes, even with the 4 kHz mode.
        QTest::newRow("wired flag on a 4 kHz mode") << 1 << true << "0,2";
        QTest::newRow("model without an LED meaning") << 1 << false << "0,-1";
        QTest::newRow("Adveanced without its LED item") << 1 << false << "0";
    }
    void ledReportOtherConnections()
    {
        QFETCH(int, mode);
        QFETCH(bool, wired);
        QFETCH(QString, adveanced);
        useDevice(uint8_t(mode), wired, adveanced);
        UiMaySend = true;
        reportLed(3);
        // No box becomes checked and the first box stays hidden, although UiMaySend is set and the
        // report names meaning 3.
        QCOMPARE(checkedLed(), 0);
        QVERIFY(child<QWidget>("ReUntil")->isHidden());
        QCOMPARE(child<QWidget>("scrollAreaWidgetContents")->minimumHeight(), 710);
        QCOMPARE(ledSent(), QString());
        QVERIFY(offlineNotices.isEmpty());
    }

    // The receiver's long range: shown for a model that has it, whatever the connection, and sent when changed.
    void longRangeReport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wired");
        QTest::addColumn<QString>("adveanced");
        QTest::addColumn<bool>("shown");
        QTest::newRow("4 kHz receiver") << 1 << false << "0,2" << true;
        // On the cable, long range is still shown; "1,-1" gives long range but no LED meaning.
        QTest::newRow("cable: shown all the same") << 2 << true << "1,-1" << true;
        QTest::newRow("model without long range") << 1 << false << "-1,2" << false;
        QTest::newRow("empty Adveanced") << 1 << false << "" << false;
    }
    void longRangeReport()
    {
        QFETCH(int, mode);
        QFETCH(bool, wired);
        QFETCH(QString, adveanced);
        QFETCH(bool, shown);
        useDevice(uint8_t(mode), wired, adveanced);
        UiMaySend = true;
        // The report turns long range on; where the box is shown, it becomes checked.
        LibraryThread::run([] { PostMsg::Instance()->EmitLongRangeMode(true); });
        QCOMPARE(!child<QWidget>("checkBox_2")->isHidden(), shown);
        QCOMPARE(!child<QWidget>("textEdit")->isHidden(), shown);
        QCOMPARE(child<QCheckBox>("checkBox_2")->isChecked(), shown);
        // Checking the box runs its handler as a user's choice would.
        const QString path = QString::fromUtf8(HIDUsbSim::path(receiver));
        // A shown box yields exactly one call to the receiver's path ending in 1, and a hidden box
        // yields none.
        QCOMPARE(longRangeCalls(), shown ? QStringList{path + ",1"} : QStringList{});
    }

    void longRangeChoice_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("maySend");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("notices");
        // Found the same way initTestCase finds receiver, so the expected path matches the one the
        // page uses.
        const QString path = QString::fromUtf8(HIDUsbSim::path(SimDevices::handleOfPid(HIDUsbSim::Receiver4kPid)));
        // Online, the click sends 1 and the reset's unchecking sends 0; offline, each of the two
        // changes raises a notice and nothing is sent.
        QTest::newRow("online") << true << true << QStringList{path + ",1", path + ",0"} << 0;
        QTest::newRow("offline") << false << true << QStringList{} << 2;
        QTest::newRow("pages not sending") << true << false << QStringList{} << 0;
    }
    void longRangeChoice()
    {
        QFETCH(bool, online);
        QFETCH(bool, maySend);
        QFETCH(QStringList, calls);
        QFETCH(int, notices);
        // The box starts unchecked from a report made before power and UiMaySend are set.
        LibraryThread::run([] { PostMsg::Instance()->EmitLongRangeMode(false); });
        HIDUsbSim::setPower(receiver, online);
        UiMaySend = maySend;
        auto* box = child<QCheckBox>("checkBox_2");
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        // The factory look unchecks it with its handler live.
        LibraryThread::run([] { PostMsg::Instance()->EmitFormReset(); });
        QVERIFY(!box->isChecked());
        // The reset also hides the box, on top of unchecking it.
        QVERIFY(box->isHidden());
        QCOMPARE(longRangeCalls(), calls);
        QCOMPARE(offlineNotices, QVector<int>(notices, 0).toList());
    }

    // The idle time the button page reports selects its item on the frame's combo, and writes nothing back.
    void idleTimeShown_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("item");
        QTest::newRow("10 s") << 10 << 0;
        QTest::newRow("60 s") << 60 << 2;
        // 2400 seconds is item 10, the last of the eleven.
        QTest::newRow("40 min") << 2400 << 10;
        // A value with no matching item leaves the index at 7, where the test put it before the
        // report; zero and negative values are handled the same way.
        QTest::newRow("45 s: no item") << 45 << 7;
        QTest::newRow("0: no item") << 0 << 7;
        QTest::newRow("negative: no item") << -10 << 7;
    }
    void idleTimeShown()
    {
        QFETCH(int, seconds);
        QFETCH(int, item);
        // The idle-time list of the frame.
        auto* combo = DialogProbe::child<QComboBox>(child<QFrame>("frameClose"), "StopClose");
        QCOMPARE(combo->count(), 11);
        // The spy is created after this preset, so it counts only changes caused by the report.
        combo->setCurrentIndex(7);
        QSignalSpy changed(combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
        UiMaySend = true;
        emit PostMsg::Instance()->SigLightToFrom(seconds);
        QCOMPARE(combo->currentIndex(), item);
        // The combo moves without emitting currentIndexChanged, and nothing reaches the simulator
        // either.
        QCOMPARE(changed.count(), 0);
        QVERIFY(HIDUsbSim::sentRecords().isEmpty());

        // The language pass names its items 28 to 38 of the row.
        showNumberedTexts(41);
        QCOMPARE(combo->itemText(0), QStringLiteral("t28"));
        QCOMPARE(combo->itemText(10), QStringLiteral("t38"));
    }

    // Start with the session: the stored choice and the desktop's autostart entry follow the user's clicks;
    // the box shows the stored choice after a restart.
    void startWithTheSession()
    {
        const QString entry = Autostart::entryPath();
        // The entry path follows XDG_CONFIG_HOME, so the test writes only inside the configured
        // folder.
        QVERIFY(entry.startsWith(QFile::decodeName(qgetenv("XDG_CONFIG_HOME"))));
        auto* box = child<QCheckBox>("checkBox");
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        // The stored choice is written as the string "1".
        QCOMPARE(MacroIni::Instance()->GetValue("AutoStart", "Enable"), QStringLiteral("1"));
        const QByteArray text = TestFiles::read(entry);
        // The Exec line, read back as a launcher would, must start the running test binary itself.
        QCOMPARE(execProgram(entryValue(text, "Exec")), QCoreApplication::applicationFilePath());
        QCOMPARE(entryValue(text, "Type"), QStringLiteral("Application"));
        // A new page reads the stored choice, as after a restart.
        page = std::make_unique<FormSetting>(nullptr);
        QVERIFY(child<QCheckBox>("checkBox")->isChecked());

        QTest::mouseClick(child<QCheckBox>("checkBox"), Qt::LeftButton);
        QCOMPARE(MacroIni::Instance()->GetValue("AutoStart", "Enable"), QStringLiteral("0"));
        // Switching off removes the entry file and stores "0".
        QVERIFY(!QFile::exists(entry));
        page = std::make_unique<FormSetting>(nullptr);
        QVERIFY(!child<QCheckBox>("checkBox")->isChecked());
        // Set by the program, the box writes nothing.
        child<QCheckBox>("checkBox")->setChecked(true);
        // A setChecked call from code does not create the entry; only a click does.
        QVERIFY(!QFile::exists(entry));
    }

    // An entry that cannot be written or removed: the box and the stored choice show what the entry is,
    // and the page says the change failed.
    void startWithTheSessionFails_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::newRow("switching on: no autostart folder can be made") << true;
        QTest::newRow("switching off: the entry cannot be removed") << false;
    }
    void startWithTheSessionFails()
    {
        QFETCH(bool, switchOn);
        const QString entry = Autostart::entryPath();
        const QString folder = QFileInfo(entry).absolutePath();
        // The autostart folder is cleared before each row, so a leftover entry from another test
        // cannot change the outcome.
        QDir(folder).removeRecursively();
        if (switchOn) {
            // A plain file at the folder's path keeps the folder from being created.
            QVERIFY(TestFiles::write(folder, "a file where the folder belongs"));
        } else {
            // A directory in the entry's place cannot be removed as a file; storing 1 and
            // rebuilding the page makes the box start checked.
            QVERIFY(QDir().mkpath(entry + "/kept")); // a folder in the entry's place is not removed
            MacroIni::Instance()->SetValue("AutoStart", "Enable", "1");
            page = std::make_unique<FormSetting>(nullptr);
        }
        // 45 texts give the page item 44, the text the failure notice shows.
        showNumberedTexts(45);
        auto* box = child<QCheckBox>("checkBox");
        QCOMPARE(box->isChecked(), !switchOn);
        QString said;
        ModalRecorder modal;
        // The label text is read while the modal notice is still open.
        modal.inspect = [&](QDialog& dialog) { said = dialog.findChild<QLabel*>("label")->text(); };
        QTest::mouseClick(box, Qt::LeftButton);
        // After the failed click, the box is back to its state before the click, and the stored
        // choice still matches the entry on disk.
        QCOMPARE(box->isChecked(), !switchOn);
        QCOMPARE(MacroIni::Instance()->GetValue("AutoStart", "Enable"), switchOn ? QString("0") : QString("1"));
        QCOMPARE(modal.classNames(), QStringList{"UpDateWarning"});
        QCOMPARE(said, QStringLiteral("t44"));
        // The blocking file and the blocking folder are both removed before the restart check, and
        // the stored choice is set to 0 at the end so later tests start with autostart off.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        page = std::make_unique<FormSetting>(nullptr);
        QCOMPARE(child<QCheckBox>("checkBox")->isChecked(), !switchOn);
        MacroIni::Instance()->SetValue("AutoStart", "Enable", "0");
    }

    // A path that needs the desktop-entry escapes starts as it stands.
    void autostartEntryEscapes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("blank, percent, dollar") << "/opt/Vorn Mouse 100%/$HOME/VornVuzozaMouse";
        QTest::newRow("quotes and backtick") << "/opt/a \"b\" `c`/VornVuzozaMouse";
        QTest::newRow("backslash") << "/opt/back\\slash/VornVuzozaMouse";
        QTest::newRow("line break and tab") << "/opt/odd\nname\there/VornVuzozaMouse";
        QTest::newRow("field code lookalike") << "/opt/%f %u %%/VornVuzozaMouse";
    }
    void autostartEntryEscapes()
    {
        QFETCH(QString, program);
        // Each path goes through enable and must come back unchanged through execProgram, so every
        // escape layer written into the entry must undo exactly.
        QVERIFY(Autostart::enable(program));
        const QByteArray text = TestFiles::read(Autostart::entryPath());
        // Exactly one line may start with Exec, even when the path holds a line break.
        QCOMPARE(text.count("\nExec="), 1);
        QCOMPARE(execProgram(entryValue(text, "Exec")), program);
        QVERIFY(Autostart::disable());
        QVERIFY(!QFile::exists(Autostart::entryPath()));
        // Disabling again with no entry left still reports success.
        QVERIFY(Autostart::disable());
    }

    // The link opens only a web address with a host.
    void webLink_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "https://maker.example/en"
                               << "https://maker.example/en";
        // Blanks around the text are trimmed before the address is opened.
        QTest::newRow("http, blanks around") << "  http://maker.example/cn "
                                             << "http://maker.example/cn";
        QTest::newRow("bare word") << "maker"
                                   << "";
        QTest::newRow("host without scheme") << "www.maker.example"
                                             << "";
        QTest::newRow("path") << "/usr/bin/xterm"
                              << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        // An http or https scheme without a host is refused.
        QTest::newRow("https without host") << "https:///path"
                                            << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void webLink()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        UrlRecorder recorder;
        // Handlers are also set for the schemes that must be refused, so a wrong open is recorded
        // instead of going unseen.
        const QStringList schemes{"https", "http", "file", "javascript"};
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        child<QPushButton>("pushButton_3")->setText(text);
        QTest::mouseClick(child<QPushButton>("pushButton_3"), Qt::LeftButton);
        // Handlers are removed before the comparison, so a failing QCOMPARE cannot leave them
        // installed for later tests.
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        // An empty expectation means nothing may be opened at all.
        QCOMPARE(recorder.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
    }

    // After the pairing dialog closes, the device pages' hot-plug callback and the device connection come back.
    void pairButton()
    {
        // The shipped catalogue, so the device pages' rescan finds the receiver the page works with.
        catalogue->restore();
        // driveIndex has to point at Model2Mid within the shipped catalogue that was just
        // restored.
        EditCurrentDeviceInfo(
            [](DeviceAllInfo& info) { info.driveIndex = Catalogue::load().indexOfMid(HIDUsbSim::Model2Mid); });
        DevicePageActive = 1;
        HubLog hub({"Setver"});
        ModalRecorder modal;
        // Calls are cleared while the pairing dialog is shown, so the log below holds only what
        // happens while and after it closes.
        modal.inspect = [](QDialog&) { HIDUsbSim::clearCalls(); };
        QTest::mouseClick(child<QPushButton>("pushButton_2"), Qt::LeftButton);
        QCOMPARE(modal.classNames(), QStringList{"Match"});
        const ModalRecorder::Shown shown = modal.shown.first();
        const QPoint corner = page->mapToGlobal(QPoint(0, 0));
        // The dialog must sit centred on the page, shifted 70 left and 30 up.
        QCOMPARE(shown.pos, QPoint(corner.x() + (page->width() - shown.size.width()) / 2 - 70,
                                   corner.y() + (page->height() - shown.size.height()) / 2 - 30));

        const QVector<HIDUsbSim::Call> calls = HIDUsbSim::calls();
        QVERIFY(!calls.isEmpty());
        int registered = -1;
        // The last StartUsbChanged in the log is the one taken.
        for (int i = 0; i < calls.size(); ++i) {
            if (calls.at(i).name == QLatin1String("StartUsbChanged"))
                registered = i;
        }
        QVERIFY(registered >= 0);
        // Registered with the arguments "callback" and "600".
        QCOMPARE(calls.at(registered).args, (QStringList{"callback", "600"}));
        // The device pages' callback ran at once: it rescans and asks the pages for their versions.
        QVERIFY(hub.entries().contains("Setver(4)"));
        const QString path = QString::fromUtf8(HIDUsbSim::path(receiver));
        // Restarting the connection is the final call, with the receiver's path given twice.
        QCOMPARE(calls.last().name, QStringLiteral("UsbServerC_Start"));
        QCOMPARE(calls.last().args, (QStringList{path, path}));
        // Stops the server that the click started, so later tests begin without it.
        UsbServer_Exit();
    }

    // The desktop's own mouse settings: the first tool found on PATH, started detached.
    void systemMouseSettings()
    {
        QTemporaryDir tools;
        const QString marker = tools.filePath("started");
        const QString script = tools.filePath("xfce4-mouse-settings");
        // The script writes its arguments to the marker file, so the file appearing shows the tool
        // was started.
        QVERIFY(TestFiles::write(script, "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + "'\n"));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray savedPath = qgetenv("PATH");
        // PATH holds only the temporary folder, so this script is the only tool that can be found;
        // it is restored straight after the click.
        qputenv("PATH", QFile::encodeName(tools.path()));
        QTest::mouseClick(child<QPushButton>("pushButton"), Qt::LeftButton);
        qputenv("PATH", savedPath);
        // QTRY_VERIFY polls, since the tool runs detached and may write the marker after the click
        // returns.
        QTRY_VERIFY(QFile::exists(marker) && QFile(marker).size() > 0);
    }
};

VVM_TEST_MAIN(TestFormSettingOptions)
#include "TestFormSettingOptions.moc"
