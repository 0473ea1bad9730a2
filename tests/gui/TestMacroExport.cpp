/*
 * Tests the macro page's export and import through the macro list's context menu. Export writes
 * the shown macro as a QDataStream file: three length-prefixed, zero-padded fields (tag, name,
 * repeat), then a row count and one record per row. Import reads such a file back as a new file in
 * the macro folder. File dialogs are answered by PickerAnswer, menus by MenuRecorder and notices
 * by ModalRecorder. Every test starts from a fresh app data folder holding macros "a" and "m". The
 * cases cover the byte layout, export–delete–import round trips, the names and values import
 * accepts or refuses, and failed writes that must leave files, the list and the shown rows
 * untouched.
 */
#include "common/FilePicker.h"
#include "common/KeyboardHook.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/ProcessState.h"
#include "core/Timing.h"
#include "macro/Macro.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "tests/support/DataHome.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/FullDisk.h"
#include "tests/support/HubLog.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestMain.h"
#include "tests/support/gui/DialogProbe.h"
#include "tests/support/gui/MacroPageCase.h"
#include "tests/support/gui/MacroRows.h"
#include "tests/support/gui/MenuRecorder.h"
#include "tests/support/gui/ModalRecorder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDataStream>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace
{
    // Pads text with zero bytes to size bytes: field("m", 48) is "m" followed by 47 zeros.
    QByteArray field(const QByteArray& text, int size)
    {
        return text + QByteArray(size - text.size(), '\0');
    }

    // A quint32 as QDataStream writes it, big-endian by default: word(12) is 00 00 00 0C. This is
    // the length prefix QDataStream puts before a QByteArray, so word(12) + field(tag, 12) is a
    // padded field as it appears in the stream.
    QByteArray word(quint32 value)
    {
        QByteArray bytes;
        QDataStream(&bytes, QIODevice::WriteOnly) << value;
        return bytes;
    }

    // Answers the page's file dialogs while it lives; the real dialogs come back afterwards.
    class PickerAnswer
    {
    public:
        // Installs the answer function and keeps the one it replaces; the lambda captures this, so
        // each request is logged in this object's asked list.
        explicit PickerAnswer(const QString& path)
            : m_previous(FilePicker::setAnswer(
                [this, path](FilePicker::Mode mode, const QString& caption, const QString& filter) {
                    // Each request is logged as "open" or "save", the caption and the filter, e.g.
                    // "save FileSave File(*.ini)".
                    asked << QString("%1 %2 %3").arg(mode == FilePicker::Mode::Open ? "open" : "save", caption, filter);
                    // The same path answers every request; the tests use an empty path for a
                    // cancelled dialog.
                    return path;
                }))
        {
        }
        ~PickerAnswer()
        {
            // Restores the previous answer, so this picker acts only within the object's scope.
            FilePicker::setAnswer(m_previous);
        }
        QStringList asked;

    private:
        FilePicker::Answer m_previous;
    };

    // Contents of m's file; its first line, 254, is the repeat value the export's third field
    // carries, and tests compare the file with these bytes to show it was not rewritten.
    const QByteArray MacroM = "254\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n";
} // namespace

// A macro written to a file of the user's choosing and read back from one as a new macro.
class TestMacroExport : public MacroPageCase
{
    Q_OBJECT

private:
    // Temporary folder outside the app data folder that receives exports; init creates a new one
    // for each test.
    std::unique_ptr<QTemporaryDir> outside;

    QString exportPath() const
    {
        return outside->filePath("m-export.ini");
    }
    void exportCurrent()
    {
        // The recorder picks Export when the menu opens; the menu is requested at the centre of
        // the current macro's row, so a macro must be selected first.
        MenuRecorder menus;
        menus.choose("Export");
        emit macros()->customContextMenuRequested(macros()->visualItemRect(macros()->currentItem()).center());
        // Confirms the Export entry was found and chosen.
        QCOMPARE(menus.picked, QStringList{"Export"});
    }
    // Exports the shown macro, then deletes it from the page: its file goes.
    void exportThenDelete()
    {
        // The name is taken before deletion, since the item goes with it.
        const QString name = macros()->currentItem()->text();
        {
            // The picker lives only for the export, so the deletion below runs with the previous
            // answer restored.
            PickerAnswer picker(exportPath());
            exportCurrent();
        }
        ModalRecorder modal;
        // Confirms the deletion prompt with NewHong.
        modal.answer("DeleteConfirm", "NewHong");
        MenuRecorder menus;
        menus.choose("Delete");
        emit macros()->customContextMenuRequested(macros()->visualItemRect(macros()->currentItem()).center());
        // The macro's file must be gone, so a later import has to write it anew.
        QVERIFY(!QFile::exists(file(name)));
    }
    void importFile()
    {
        MenuRecorder menus;
        menus.choose("Import");
        // The menu is requested near the bottom of the viewport rather than on the current item's
        // row.
        emit macros()->customContextMenuRequested(QPoint(10, macros()->viewport()->height() - 5));
        QCOMPARE(menus.picked, QStringList{"Import"});
    }
    // An export file as another program might write it: the three fields and the item records given.
    void writeExport(const QByteArray& tag, const QByteArray& name, const std::function<void(QDataStream&)>& items,
                     const QByteArray& repeat = "7")
    {
        QFile out(exportPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        QDataStream stream(&out);
        // Fixes the stream version so the serialized strings and icons have a known layout.
        stream.setVersion(QDataStream::Qt_5_9);
        // Tag in 12 bytes, name in 48 and repeat in 12, each zero-padded and length-prefixed.
        stream << field(tag, 12) << field(name, 48) << field(repeat, 12);
        // The caller writes the row count and the records.
        items(stream);
    }

private Q_SLOTS:
    void initTestCase()
    {
        startCase();
    }
    void cleanupTestCase()
    {
        endCase();
    }
    void init()
    {
        // Each test begins from an emptied app data folder with two macro files, "a" and "m".
        ResetProcessState();
        QDir(AppDataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(MacroFolderPath()));
        QVERIFY(TestFiles::write(file("a"), "7\r\n0x05 1 0\r\n"));
        QVERIFY(TestFiles::write(file("m"), MacroM));
        // A new temporary folder per test, so an export from an earlier test cannot be imported.
        outside = std::make_unique<QTemporaryDir>();
        buildPage();
        // Log entries from building the page are dropped, so tests see only what their own steps
        // log.
        hub->clear();
    }
    void cleanup()
    {
        window.reset();
    }

    // The header bytes, then one record per row: the key rows carry their direction, the delay does not.
    void exportLayout()
    {
        MacroRows::click(macros(), "m");
        // m's file starts with 254, and the page is expected to show that as ReUntilLoose checked.
        QVERIFY(child<QCheckBox>("ReUntilLoose")->isChecked());
        PickerAnswer picker(exportPath());
        exportCurrent();
        // Exactly one save request, with caption FileSave and the ini filter.
        QCOMPARE(picker.asked, QStringList{"save FileSave File(*.ini)"});
        const QByteArray bytes = TestFiles::read(exportPath());
        // Expected header: each field with its 4-byte length, then the row count 3 as a bare
        // quint32.
        const QByteArray header =
            word(12) + field("Quelb", 12) + word(48) + field("m", 48) + word(12) + field("254", 12) + word(3);
        // Compared as spaced hex so a mismatch shows the differing bytes.
        QCOMPARE(bytes.left(header.size()).toHex(' '), header.toHex(' '));

        QDataStream in(bytes.mid(header.size()));
        in.setVersion(17);
        const QStringList texts{"A", "10ms", "A"};
        // A key row's direction follows as a 6-byte record: length 2, then '0' for down or '1' for
        // up and a zero byte, the form QDataStream gives a const char*; the delay row has none.
        const QList<QByteArray> directions{QByteArray("0", 2), QByteArray(), QByteArray("1", 2)};
        for (int i = 0; i < 3; ++i) {
            QString text;
            QIcon icon;
            in >> text >> icon;
            QCOMPARE(text, texts.at(i));
            QVERIFY(!icon.isNull());
            // Only key rows carry a direction, so the empty entry for the delay skips the read.
            if (!directions.at(i).isEmpty()) {
                QByteArray direction(6, '\0');
                QCOMPARE(in.readRawData(direction.data(), 6), 6);
                QCOMPARE(direction.toHex(' '), (word(2) + directions.at(i)).toHex(' '));
            }
        }
        // No read ran past the data, and nothing is left after the third record.
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        // A clean export logs nothing to the hub.
        QVERIFY(hub->entries().isEmpty());
    }

    // The export takes the rows and repeat controls as the page shows them, not the macro's file.
    void exportShownState()
    {
        MacroRows::click(macros(), "m");
        // ReUntilClick and the deleted last row are unsaved changes the export must still pick up.
        child<QCheckBox>("ReUntilClick")->click();
        delete events()->takeItem(2);
        PickerAnswer picker(exportPath());
        exportCurrent();
        QDataStream in(TestFiles::read(exportPath()));
        in.setVersion(17);
        QByteArray tag, name, repeat;
        qint32 count = 0;
        in >> tag >> name >> repeat >> count;
        // The shown ReUntilClick setting is exported as 255 instead of the file's 254.
        QCOMPARE(repeat, field("255", 12));
        QCOMPARE(count, 2);
        // The export must not save the edit into m's file.
        QCOMPARE(TestFiles::read(file("m")), MacroM);
    }

    // Export, delete, import: the same rows with their icons, and the macro's file as the save writes it.
    void roundTrip()
    {
        MacroRows::click(macros(), "m");
        QList<QImage> pictures;
        // Each row's icon as a 16 by 16 image, to compare after the round trip.
        for (int i = 0; i < events()->count(); ++i)
            pictures << events()->item(i)->icon().pixmap(16, 16).toImage();
        exportThenDelete();
        // A failed check inside the helper only returns from the helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        child<QCheckBox>("ReUntil")->click(); // the import leaves the repeat controls alone
        // These flags and the checked ReUntil box are set before the import so the checks below
        // show it leaves all three as they are.
        page->EventsChanged = false;
        page->RepeatChanged = true;
        hub->clear();
        PickerAnswer picker(exportPath());
        ModalRecorder modal;
        importFile();
        // Exactly one open request, with caption SelectFile and the ini filter.
        QCOMPARE(picker.asked, QStringList{"open SelectFile File(*.ini)"});
        // A good import shows no dialog.
        QVERIFY(modal.shown.isEmpty());
        // The imported macro is listed again after "a" and becomes the shown one.
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "m"}));
        QCOMPARE(macros()->currentItem()->text(), "m");
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "10ms", "A-"}));
        for (int i = 0; i < events()->count(); ++i) {
            const QImage picture = events()->item(i)->icon().pixmap(16, 16).toImage();
            QVERIFY(!picture.isNull());
            QCOMPARE(picture, pictures.at(i));
        }
        // The rebuilt file matches m's original bytes, repeat value included.
        QCOMPARE(TestFiles::read(file("m")), MacroM);
        QVERIFY(child<QCheckBox>("ReUntil")->isChecked());
        QVERIFY(!page->EventsChanged);
        QVERIFY(page->RepeatChanged);
        QVERIFY(hub->entries().isEmpty());
    }

    // The page's own export imports again whatever the macro's name came from: pasted into the name prompt, or
    // set on the mouse elsewhere and listed from the file the mouse's fill left, a kept copy's among them.
    void ownExportImportsAgain_data()
    {
        // True: the name is pasted into the new-macro prompt and a macro is recorded; false: a
        // file of that name is written and the page rebuilt to list it.
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("name");
        // Each name with marks other than letters is tried both ways.
        for (const char* name : {"a-b", "Ctrl+C", "x=y", "a.b"}) {
            QTest::addRow("pasted %s", name) << true << QString(name);
            QTest::addRow("held by the mouse: %s", name) << false << QString(name);
        }
        QTest::newRow("copy kept of a 30-byte name ending in -10") << false << QString(27, 'k') + "--1";
        QTest::newRow("held by the mouse: a blank at the end") << false << "m ";
        QTest::newRow("held by the mouse: another code page's bytes") << false << QString::fromUtf8("\xC4\xE3\xBA\xC3");
    }
    void ownExportImportsAgain()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, name);
        if (pasted) {
            {
                ModalRecorder modal;
                // The clipboard carries the name into the line edit, so characters no key types
                // can reach it.
                modal.answerWith("QuestionDialog", [name](QDialog& dialog) {
                    QGuiApplication::clipboard()->setText(name);
                    dialog.findChild<QLineEdit*>("lineEdit")->paste();
                    QTest::mouseClick(dialog.findChild<QToolButton*>("NewHong"), Qt::LeftButton);
                    return dialog.result();
                });
                // NewHong on the page opens the name prompt.
                QTest::mouseClick(child("NewHong"), Qt::LeftButton);
                QCOMPARE(modal.classNames(), QStringList{"QuestionDialog"});
            }
            QTest::mouseClick(child("StartRecord"), Qt::LeftButton);
            // Two keys, each down and up, are recorded through the page's hook; with the delays
            // between them the list holds 7 rows.
            for (const int key : {'A', 'B'}) {
                page->KeyHook->FeedKey(key, WM_KEYDOWN);
                page->KeyHook->FeedKey(key, WM_KEYUP);
            }
            QTest::mouseClick(child("StopRecord"), Qt::LeftButton);
            // Save writes the file the import is later compared against.
            QTest::mouseClick(child("Save"), Qt::LeftButton);
        } else {
            QVERIFY(TestFiles::write(file(name), MacroM));
            // Rebuilding the page makes it list the file just written.
            buildPage();
            MacroRows::click(macros(), name);
        }
        QCOMPARE(macros()->currentItem()->text(), name);
        const QStringList rows = MacroRows::events(events());
        // A recorded macro holds 7 rows; one written from MacroM holds 3.
        QCOMPARE(rows.size(), pasted ? 7 : 3);
        const QByteArray saved = TestFiles::read(file(name));
        // The down row's line must be in the saved file, whichever way the macro was made.
        QVERIFY(saved.contains("\r\n0x04 1 0\r\n"));
        exportThenDelete();
        if (QTest::currentTestFailed())
            return;
        PickerAnswer picker(exportPath());
        ModalRecorder modal;
        importFile();
        QVERIFY(modal.shown.isEmpty());
        // The imported name is listed after "a" and "m".
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "m", name}));
        QCOMPARE(macros()->currentItem()->text(), name);
        QCOMPARE(MacroRows::events(events()), rows);
        // The import must write the file byte for byte as the page saved it.
        QCOMPARE(TestFiles::read(file(name)), saved);
    }

    // A listed name, or an unlisted file of that name, shows SameMacro and imports nothing.
    void existingName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("listed") << "a";
        QTest::newRow("file the list leaves out") << "list.xml";
    }
    void existingName()
    {
        QFETCH(QString, name);
        // list.xml sits in the macro folder; the second case names it, so the import meets an
        // existing file that is not a listed macro.
        QVERIFY(TestFiles::write(file("list.xml"), "9\r\n"));
        // A valid export with one delay row; only its name clashes.
        writeExport("Quelb", name.toUtf8(), [](QDataStream& out) { out << qint32(1) << QString("10ms") << QIcon(); });
        const QByteArray before = TestFiles::read(file(name));
        PickerAnswer picker(exportPath());
        ModalRecorder modal;
        importFile();
        // The clash is told with SameMacro, and afterwards no macro is selected.
        QCOMPARE(modal.classNames(), QStringList{"SameMacro"});
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "m"}));
        // The existing file keeps its bytes.
        QCOMPARE(TestFiles::read(file(name)), before);
        QCOMPARE(macros()->currentRow(), -1);
    }

    // Nothing imported; no file created or emptied, in the macro folder or outside it. A file the page could not
    // have written (a name that names no macro file or is longer than its field, a repeat value no macro holds,
    // more rows than a macro holds, an icon larger than a row's) is refused with the import's failure notice.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("repeat");
        QTest::addColumn<int>("count");
        // Size of the first row's icon; an invalid size gives a null icon.
        QTest::addColumn<QSize>("icon"); // the first row's picture; none when empty
        // "export" answers with the written file, "missing" with a path that does not exist, and
        // empty with a cancel.
        QTest::addColumn<QString>("answer"); // the file the dialog gives; empty for a cancel
        QTest::addColumn<QStringList>("notices");
        const QStringList failed{"InportFail"};
        const QSize none;
        QTest::newRow("wrong tag") << QByteArray("Quelc") << QByteArray("n") << QByteArray("7") << 1 << none << "export"
                                   << failed;
        // A count of -1 writes a plain macro file instead of an export, so there is no header to
        // read.
        QTest::newRow("no tag, a text file")
            << QByteArray() << QByteArray() << QByteArray() << -1 << none << "export" << failed;
        QTest::newRow("cancelled") << QByteArray("Quelb") << QByteArray("n") << QByteArray("7") << 1 << none << ""
                                   << QStringList{};
        // A missing file, like a cancel, shows no notice at all.
        QTest::newRow("no such file") << QByteArray("Quelb") << QByteArray("n") << QByteArray("7") << 1 << none
                                      << "missing" << QStringList{};
        QTest::newRow("name reaching outside") << QByteArray("Quelb") << QByteArray("../x") << QByteArray("7") << 1
                                               << none << "export" << failed;
        QTest::newRow("name in a sub-folder") << QByteArray("Quelb") << QByteArray("sub/x") << QByteArray("7") << 1
                                              << none << "export" << failed;
        QTest::newRow("name .") << QByteArray("Quelb") << QByteArray(".") << QByteArray("7") << 1 << none
                                << "export" << failed;
        QTest::newRow("name ..") << QByteArray("Quelb") << QByteArray("..") << QByteArray("7") << 1 << none
                                 << "export" << failed;
        // 49 bytes, one more than the name field's 48.
        QTest::newRow("name longer than its field") << QByteArray("Quelb") << QByteArray(49, 'n') << QByteArray("7")
                                                    << 1 << none << "export" << failed;
        QTest::newRow("name with a line break") << QByteArray("Quelb") << QByteArray("n\nm") << QByteArray("7") << 1
                                                << none << "export" << failed;
        QTest::newRow("name with a tab") << QByteArray("Quelb") << QByteArray("n\tm") << QByteArray("7") << 1 << none
                                         << "export" << failed;
        // A repeat value holding a line break and a key line, which would add lines to the macro's
        // file if copied in.
        QTest::newRow("repeat adding lines") << QByteArray("Quelb") << QByteArray("n") << QByteArray("1\r\n0x05 1 0")
                                             << 1 << none << "export" << failed;
        QTest::newRow("repeat 0") << QByteArray("Quelb") << QByteArray("n") << QByteArray("0") << 1 << none
                                  << "export" << failed;
        QTest::newRow("repeat 251") << QByteArray("Quelb") << QByteArray("n") << QByteArray("251") << 1 << none
                                    << "export" << failed;
        // "07" is refused although "7" is accepted, so only the form the page writes is taken.
        QTest::newRow("repeat 07") << QByteArray("Quelb") << QByteArray("n") << QByteArray("07") << 1 << none
                                   << "export" << failed;
        QTest::newRow("141 rows") << QByteArray("Quelb") << QByteArray("n") << QByteArray("7") << 141 << none
                                  << "export" << failed;
        QTest::newRow("icon of 2000 x 2000") << QByteArray("Quelb") << QByteArray("n") << QByteArray("7") << 1
                                             << QSize(2000, 2000) << "export" << failed;
    }
    void refused()
    {
        QFETCH(QByteArray, tag);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, repeat);
        QFETCH(int, count);
        QFETCH(QSize, icon);
        QFETCH(QString, answer);
        QFETCH(QStringList, notices);
        // A file outside the macro folder that names such as "../x" would reach; it must keep its
        // contents.
        const QString victim = AppDataFolder() + "/usersetting/x.ini";
        QVERIFY(TestFiles::write(victim, "kept\r\n"));
        // An empty sub-folder that "sub/x" would write into.
        QVERIFY(QDir().mkpath(MacroFolderPath() + "/sub"));
        QIcon picture;
        if (icon.isValid()) {
            // A 2000 by 2000 one-bit image filled with zeros gives the first row a picture larger
            // than any row's icon.
            QImage image(icon, QImage::Format_Mono);
            image.fill(0);
            picture.addPixmap(QPixmap::fromImage(image));
        }
        if (count < 0)
            QVERIFY(TestFiles::write(exportPath(), "7\r\n0x04 1 0\r\n")); // a macro file, not an export
        else
            writeExport(
                tag, name, [&](QDataStream& out) { out << qint32(count) << QString("A") << picture << "0"; }, repeat);
        // Snapshot of the macro folder, compared after the import.
        const QStringList before = QDir(MacroFolderPath()).entryList(QDir::Files);
        // Maps the answer column to a path: the export itself, the export path with ".none" added,
        // or empty for a cancel.
        PickerAnswer picker(answer == "export" ? exportPath() : answer == "missing" ? exportPath() + ".none" : "");
        ModalRecorder modal;
        importFile();
        // Either InportFail or no notice, as each row expects.
        QCOMPARE(modal.classNames(), notices);
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "m"}));
        QCOMPARE(QDir(MacroFolderPath()).entryList(QDir::Files), before);
        QVERIFY(QDir(MacroFolderPath() + "/sub").isEmpty());
        QCOMPARE(TestFiles::read(victim), QByteArray("kept\r\n"));
        QCOMPARE(events()->count(), 0);
    }

    // A chosen fifo is a file that cannot be read, as a missing one: nothing imported, and no wait.
    void fifoImportsNothing_data()
    {
        // False: exportPath is the fifo itself; true: exportPath is a link to a fifo in the
        // temporary folder.
        QTest::addColumn<bool>("linked");
        QTest::newRow("a fifo") << false;
        QTest::newRow("a link to a fifo") << true;
    }
    void fifoImportsNothing()
    {
        QFETCH(bool, linked);
        const QString end = outside->filePath("fifo");
        // Creates a fifo at the given path; made() reports success and released() whether the
        // import waited on it.
        const FifoWatch fifo(linked ? end : exportPath());
        QVERIFY(fifo.made());
        if (linked)
            QVERIFY(QFile::link(end, exportPath()));
        const QStringList before = QDir(MacroFolderPath()).entryList(QDir::Files);
        PickerAnswer picker(exportPath());
        ModalRecorder modal;
        importFile();
        QVERIFY2(!fifo.released(), "the import never waited on the fifo");
        // Unlike a refused export, an unreadable file shows no notice.
        QCOMPARE(modal.classNames(), QStringList());
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "m"}));
        QCOMPARE(QDir(MacroFolderPath()).entryList(QDir::Files), before);
    }

    // Names and repeat values at the edge of what the page writes are imported: names pasted into the prompt or
    // set on the mouse elsewhere hold marks no key types, a blank at the end, or nothing.
    void accepted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("repeat");
        // 30 bytes in all with an inner blank, and the lowest repeat value, 1.
        QTest::newRow("30 bytes, inner blank, count 1") << QString("ab cd") + QString(25, 'x') << QByteArray("1");
        // Ten characters of two UTF-8 bytes each, 20 bytes, with the highest count, 250.
        QTest::newRow("ten two-byte characters, count 250") << QString(10, QChar(0x00E9)) << QByteArray("250");
        // 255 is the value ReUntilClick exports, as exportShownState checks.
        QTest::newRow("until click") << "n" << QByteArray("255");
        // Names with marks, a trailing blank, only dots, and the empty name must all be imported.
        for (const char* name : {"a-b", "Ctrl+C", "x=y", "a.b", "n*", "n ", "...", ""})
            QTest::addRow("name '%s'", name) << QString(name) << QByteArray("7");
        // Exactly 48 bytes fill the name field and leave no zero byte.
        QTest::newRow("the field's 48 bytes") << QString(48, 'n') << QByteArray("7");
    }
    void accepted()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, repeat);
        writeExport("Quelb", name.toUtf8(), [](QDataStream& out) { out << qint32(1) << QString("A") << QIcon() << "0"; },
                    repeat);
        PickerAnswer picker(exportPath());
        ModalRecorder modal;
        importFile();
        QVERIFY(modal.shown.isEmpty());
        QCOMPARE(macros()->currentItem()->text(), name);
        // The macro file is the repeat value, then one line for the down row.
        QCOMPARE(TestFiles::read(file(name)), repeat + "\r\n0x04 1 0\r\n");
    }

    // An export or an import that cannot write its file says so; every file stays as it was, and so do the list,
    // the macro shown with its rows (an unsaved edit too) and the Save button.
    void writeFailureIsTold_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("fullDisk");
        // When true, DeleteKey on row 1 of the three rows empties the list, leaving an unsaved
        // edit and Save enabled.
        QTest::addColumn<bool>("edited"); // the shown macro's events deleted and not saved
        QTest::newRow("export, failing write") << false << false << false;
        QTest::newRow("export, full disk") << false << true << true;
        QTest::newRow("import, failing write") << true << false << false;
        QTest::newRow("import, failing write, unsaved edit") << true << false << true;
        QTest::newRow("import, full disk") << true << true << false;
    }
    void writeFailureIsTold()
    {
        QFETCH(bool, import);
        QFETCH(bool, fullDisk);
        QFETCH(bool, edited);
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<DataHome> home;
        QString target = exportPath();
        // The full-disk case skips when no full disk can be made; otherwise DataHome points the
        // app data at the disk, and the window is dropped and init rerun so the page and its files
        // are built there.
        if (fullDisk) {
            disk = std::make_unique<FullDisk>();
            if (!disk->available())
                QSKIP(qPrintable(disk->reason()));
            home = std::make_unique<DataHome>(disk->path());
            window.reset();
            init();
            // The export target is on the full disk too.
            target = disk->path() + "/m-export.ini";
        }
        if (import)
            writeExport("Quelb", "n", [](QDataStream& out) { out << qint32(1) << QString("A") << QIcon() << "0"; });
        else
            QVERIFY(TestFiles::write(target, "an older export"));
        MacroRows::click(macros(), "m");
        if (edited) {
            events()->setCurrentRow(1);
            QTest::mouseClick(child("DeleteKey"), Qt::LeftButton);
        }
        // Three rows delete down to none, as the edit cases show for a three-row list.
        const QStringList rows = edited ? QStringList{} : QStringList{"A+", "10ms", "A-"};
        QCOMPARE(MacroRows::events(events()), rows);
        QCOMPARE(child("Save")->isEnabled(), edited);
        // Every file under app data, by path, with its bytes.
        const QMap<QString, QByteArray> before = TestFiles::contentsUnder(AppDataFolder());
        std::unique_ptr<WholeFile::FailingWrites> failing;
        // The disk is filled only now, after setup has written its files; otherwise
        // WholeFile::FailingWrites is held for the rest of the test.
        if (fullDisk)
            QVERIFY(disk->fill());
        else
            failing = std::make_unique<WholeFile::FailingWrites>();
        PickerAnswer picker(import ? exportPath() : target);
        ModalRecorder modal;
        if (import)
            importFile();
        else
            exportCurrent();
        // The failure is told through the ExeIsRun notice, whose text must start with the
        // could-not-be-saved line.
        QCOMPARE(modal.classNames(), QStringList{"ExeIsRun"});
        QVERIFY2(modal.shown.first().label.startsWith("The file could not be saved\n"),
                 qPrintable(modal.shown.first().label));
        // No file under app data changed, so a failed import leaves no partial macro file.
        QCOMPARE(TestFiles::contentsUnder(AppDataFolder()), before);
        if (!import)
            QCOMPARE(TestFiles::read(target), QByteArray("an older export"));
        QVERIFY(hub->entries().isEmpty());
        QCOMPARE(MacroRows::texts(macros()), (QStringList{"a", "m"}));
        QCOMPARE(macros()->currentItem()->text(), "m");
        QCOMPARE(MacroRows::events(events()), rows);
        QCOMPARE(child("Save")->isEnabled(), edited);
        // The page is destroyed here, before the locals above, so it is gone before the data home
        // and the full disk are torn down at the end of the scope.
        window.reset();
    }

    // The macro's file appears whole after the wait, never empty before it.
    void fileAppearsWhole()
    {
        writeExport("Quelb", "n", [](QDataStream& out) { out << qint32(1) << QString("A") << QIcon() << "0"; });
        PickerAnswer picker(exportPath());
        // Starts true, so a timer that never ran fails the check below.
        bool existedDuringWait = true;
        QString shownDuringWait;
        // A zero-delay timer runs at the next pass of the event loop, which happens inside
        // importFile, and records whether n's file exists and which macro is shown.
        QTimer::singleShot(0, page, [&] {
            existedDuringWait = QFile::exists(file("n"));
            shownDuringWait = macros()->currentItem() ? macros()->currentItem()->text() : QString();
        });
        importFile();
        QCOMPARE(shownDuringWait, "n");
        // At that point n is already shown, but its file is not yet written.
        QVERIFY(!existedDuringWait);
        // The finished file: the default repeat 7 and one down row.
        QCOMPARE(TestFiles::read(file("n")), QByteArray("7\r\n0x04 1 0\r\n"));
    }

    // Only the single character U+3000 ("0" and its zero byte) is a down row; a delay row has no direction.
    void directions()
    {
        // Five records: "0"; a null QString; "x", a wrong character; a delay with no direction;
        // and "1".
        writeExport("Quelb", "n", [](QDataStream& out) {
            out << qint32(5) << QString("A") << QIcon() << "0" << QString("B") << QIcon() << QString() << QString("C")
                << QIcon() << QString("x") << QString("5ms") << QIcon() << QString("D") << QIcon() << "1";
        });
        PickerAnswer picker(exportPath());
        importFile();
        // Only A is down; every other key row reads as up.
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "B-", "C-", "5ms", "D-"}));
        QCOMPARE(TestFiles::read(file("n")),
                 QByteArray("7\r\n0x04 1 0\r\n0x05 1 1\r\n0x06 1 1\r\n5ms\r\n0x07 1 1\r\n"));
    }

    // A file that ends before its counted items keeps the items read before the end.
    void cutShort()
    {
        writeExport("Quelb", "n", [](QDataStream& out) {
            // The count says 3, but the third record stops after its text, so only two rows can be
            // read.
            out << qint32(3) << QString("A") << QIcon() << "0" << QString("10ms") << QIcon() << QString("A");
        });
        PickerAnswer picker(exportPath());
        importFile();
        // The macro is still created, with the rows read.
        QCOMPARE(macros()->currentItem()->text(), "n");
        QCOMPARE(MacroRows::events(events()), (QStringList{"A+", "10ms"}));
    }

    // A name typed without an extension is saved with the filter's and offered by the import dialog's filter.
    void exportNameGetsTheFilterExtension()
    {
        MacroRows::click(macros(), "m");
        {
            // A name without an extension.
            PickerAnswer picker(outside->filePath("myexport"));
            exportCurrent();
            QCOMPARE(picker.asked, QStringList{"save FileSave File(*.ini)"});
        }
        // The save takes ".ini" from the filter, and no file without the extension is left.
        QCOMPARE(QDir(outside->path()).entryList({"*.ini"}, QDir::Files), QStringList{"myexport.ini"});
        QCOMPARE(QDir(outside->path()).entryList(QDir::Files), QStringList{"myexport.ini"});
    }

    // A cancelled save dialog writes nothing.
    void exportCancelled()
    {
        MacroRows::click(macros(), "m");
        PickerAnswer picker("");
        exportCurrent();
        // The save dialog was asked once, even though it was cancelled.
        QCOMPARE(picker.asked.size(), 1);
        // Nothing is written into the export folder.
        QVERIFY(QDir(outside->path()).isEmpty());
    }
};

VVM_TEST_MAIN(TestMacroExport)
#include "TestMacroExport.moc"
