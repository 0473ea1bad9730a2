/*
 * Runs the macro page. It shows a list of macro names taken from the files in the macro folder,
 * and an event list of key and delay rows for the selected macro. Selecting a macro loads its file
 * into the event list and the repeat controls. Edits, keys from the keyboard hook and device fills
 * change the rows, and Save rewrites the whole file and tells the hub which part changed.
 * m_selectingItself is raised whenever the page moves the selection itself, so currentMacroChanged
 * does not load a file over rows the page is placing.
 */
#include "Macro.h"
#include "ui_Macro.h"

#include "common/ComboPopupStyle.h"
#include "common/DeleteConfirm.h"
#include "common/ExeIsRun.h"
#include "common/FilePicker.h"
#include "common/InportFail.h"
#include "common/KeyNumberLimit.h"
#include "common/KeyboardHook.h"
#include "common/MenuRunner.h"
#include "common/ModalRunner.h"
#include "common/SameMacro.h"
#include "common/UpDataParam.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/ConfigExportFile.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/LanguageTables.h"
#include "core/MacroFile.h"
#include "core/MacroFiles.h"
#include "core/MacroNames.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "macro/AddDelayTime.h"
#include "macro/MacroExportFile.h"
#include "macro/QuestionDialog.h"
#include "macro/addKey.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"

#include <QAction>
#include <QButtonGroup>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <cerrno>

#include <sys/stat.h>

namespace
{
    // Makes path and the folders above it that are missing; false, with the system's reason, when one cannot be.
    bool makeFolder(const QString& path, QString& error)
    {
        // An existing folder needs nothing and sets no error.
        if (QFileInfo(path).isDir())
            return true;
        const QByteArray native = QFile::encodeName(path);
        // The folder itself is tried first. Only when the parent is missing (ENOENT) does the call
        // recurse upward and then try once more.
        if (::mkdir(native.constData(), 0777) == 0)
            return true;
        // errno is kept at once, because the QFileInfo calls that follow may change it.
        int code = errno;
        const QString parent = QFileInfo(path).path();
        // The parent != path check ends the recursion at the root, whose parent path is itself.
        if (code == ENOENT && parent != path) {
            if (!makeFolder(parent, error))
                return false;
            if (::mkdir(native.constData(), 0777) == 0)
                return true;
            code = errno;
        }
        // Something else may have made the folder between the check and mkdir. EEXIST counts as
        // success when a folder is there, but not when a file is there.
        if (code == EEXIST && QFileInfo(path).isDir())
            return true;
        error = qt_error_string(code);
        return false;
    }
} // namespace

Macro::Macro(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Macro>())
{
    ui->setupUi(this);
    WindowLook::leavePanelUndrawn(*ui->MacroPage); // a raised styled panel: no line along the page's edge
    // The hook is created now, but it is installed only by on_StartRecord_clicked and removed when
    // recording ends.
    KeyHook = new KeyboardHook(KeyboardHook::CountSystemKeys, this);
    PictureFolder = WindowLook::pictureFolder(QStringLiteral("Macro"));
    MacroFolder = MacroFolderPath();
    PostMsg* hub = PostMsg::Instance();
    // The hub delivers device data, download requests and page resets. Each slot checks its own
    // key index or selection.
    connect(hub, SIGNAL(SigButtonToMacro(FlashDataMap, int)), this, SLOT(SlotButtonToMacro(FlashDataMap, int)));
    connect(hub, SIGNAL(SigMacroDownLoadData(QString, int)), this, SLOT(SlotMacroDownLoadData(QString, int)));
    connect(hub, SIGNAL(SigSetMacroPage()), this, SLOT(SlotSetMacroPage()));
    const QString listLook = listSheet();
    ui->listWidgetHong->setStyleSheet(listLook);
    ui->listWidgetKey->setStyleSheet(listLook);
    // The list is filled before currentRowChanged is connected, so this first fill loads no file.
    LoadMacroList();
    connect(ui->listWidgetHong, &QListWidget::currentRowChanged, this, &Macro::currentMacroChanged);

    // The exclusive groups make each set of check boxes act as one choice: one delay mode, and one
    // repeat mode.
    DelayModeGroup = new QButtonGroup(this);
    RepeatModeGroup = new QButtonGroup(this);
    DelayModeGroup->setExclusive(true);
    RepeatModeGroup->setExclusive(true);
    InitButtonGroups();
    ui->StartRecord->setFocusPolicy(Qt::NoFocus);

    const CatalogueOption option = Catalogue::load().option();
    ui->ChooseEvent->setStyleSheet(WindowLook::comboBoxSheet(PictureFolder, option.comboxTextColor,
                                                             option.comboxSelectColor, option.comboxBackGroundColor));
    auto* eventView = new QListView(ui->ChooseEvent); // the combo takes it over
    eventView->setStyleSheet(WindowLook::comboListSheet(option.comboxSelectColor));
    ui->ChooseEvent->setView(eventView);
    // The popup shows at most five rows at a time.
    ComboPopupStyle::limitRows(*ui->ChooseEvent, 5);
    ui->StopRecord->hide();
    // Measured delays are the default mode for recording.
    ui->AutoInsertDelay->setChecked(true);
    ButtonColorText = option.buttonColor;

    // Any repeat-mode toggle marks the repeat as changed and enables Save. LoadMacroFile runs with
    // this group's signals blocked, so loading a file does neither.
    connect(RepeatModeGroup, &QButtonGroup::idToggled, this, &Macro::RepeatToggled);
    // Save starts disabled because nothing has changed yet.
    DisableSave();
    applyLooks(option);

    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    // Also fills the mouse names and the context-menu texts that later actions use.
    SlotAllLanguage(CurrentLanguage);
}

Macro::~Macro() = default;

void Macro::InitButtonGroups()
{
    DelayModeGroup->addButton(ui->AutoInsertDelay);
    DelayModeGroup->addButton(ui->DefaultDelay);
    RepeatModeGroup->addButton(ui->ReUntilLoose);
    RepeatModeGroup->addButton(ui->ReUntilClick);
    RepeatModeGroup->addButton(ui->ReNumber);
    RepeatModeGroup->addButton(ui->ReUntil);
}

void Macro::WaitWithEvents(int ms)
{
    UpDataParam::WaitWithEvents(ms);
}

// Both the box that loses its check and the one that gains it emit idToggled. Both calls land here
// and only set the flag.
void Macro::RepeatToggled(int, bool)
{
    RepeatChanged = true;
    EnableSave();
}

// The offset that every notice and name prompt on this page hands to ModalRunner::exec. The entry
// dialogs use entryShift instead.
QPoint Macro::dialogShift() const
{
    return QPoint(-100, -50);
}

void Macro::LoadMacroList()
{
    // Clearing and refilling the list moves its current row. The raised flag keeps
    // currentMacroChanged from loading a file meanwhile, and the rollback restores the previous
    // value on return.
    const QScopedValueRollback<bool> own(m_selectingItself, true);
    ui->listWidgetHong->clear();
    listNewFiles();
}

void Macro::listNewFiles()
{
    const QFileInfoList files = MacroFolderEntries();
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // A name holding "xml" anywhere is left out of the list; nameExists still treats such a
        // file as taken.
        if (name.contains(QLatin1String("xml")))
            continue;
        // remove drops every occurrence of ".ini" in the name: the file "keys.ini" is listed as
        // "keys".
        const QString macro = QString(name).remove(QStringLiteral(".ini"));
        // Only names not yet listed are added, so a call after a fill adds just the files that are
        // new.
        if (ui->listWidgetHong->findItems(macro, Qt::MatchExactly).isEmpty())
            ui->listWidgetHong->addItem(macro);
    }
}

// The macro list and the event list share this sheet. The scroll arrow pictures come from the
// page's picture folder.
QString Macro::listSheet() const
{
    const QString image = QStringLiteral("image");
    return QStringLiteral(
               "QListWidget{background-color: transparent;color: rgb(255, 255, 255);border:1px solid rgb(61, 67, 80);"
               "outline:0px;}"
               "QListWidget::item:hover{background-color: transparent;}"
               "QListWidget::item:selected{background-color: #ff6a00;color: rgb(255, 255, 255);}"
               "QListWidget::item:selected:!active{background-color: #ff6a00;color: rgb(255, 255, 255);}"
               "QScrollBar:vertical{width:20px;background:rgb(30,30,30);margin:22px 0px 22px 0px;border:0px;}"
               "QScrollBar::handle:vertical{background:rgb(117, 117, 117);border-radius:3px;min-height:30px;"
               "margin:2px 4px 2px 6px;}"
               "QScrollBar::add-line:vertical{height:25px;subcontrol-position:bottom;subcontrol-origin:margin;}"
               "QScrollBar::sub-line:vertical{height:25px;subcontrol-position:top;subcontrol-origin:margin;}")
           + WindowLook::pictureRule(QStringLiteral("QScrollBar::up-arrow:vertical"), image, PictureFolder,
                                     QStringLiteral("Up.png"), {}, QStringLiteral("width:15px;height:15px;"))
           + WindowLook::pictureRule(QStringLiteral("QScrollBar::down-arrow:vertical"), image, PictureFolder,
                                     QStringLiteral("Down.png"), {}, QStringLiteral("width:15px;height:15px;"));
}

void Macro::applyLooks(const CatalogueOption& option)
{
    const QString labelLook = WindowLook::labelColour(option.labelColor);
    for (QWidget* label : {static_cast<QWidget*>(ui->label), static_cast<QWidget*>(ui->label_2),
                           static_cast<QWidget*>(ui->label_3), static_cast<QWidget*>(ui->AutoInsertDelayLabel),
                           static_cast<QWidget*>(ui->ReUntilLabel), static_cast<QWidget*>(ui->ReUntilClickLabel),
                           static_cast<QWidget*>(ui->ReUntilLooseLabel)})
        label->setStyleSheet(labelLook);
    const QString indicator = QStringLiteral("image");
    const QString checkLook =
        QStringLiteral("QCheckBox{") + WindowLook::textColour(option.labelColor) + QLatin1Char('}')
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:checked"), indicator, PictureFolder,
                                  QStringLiteral("CheckBoxCheck.png"))
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:unchecked"), indicator, PictureFolder,
                                  QStringLiteral("CheckBox.png"));
    for (QWidget* box : {static_cast<QWidget*>(ui->AutoInsertDelay), static_cast<QWidget*>(ui->DefaultDelay),
                         static_cast<QWidget*>(ui->ReUntilLoose), static_cast<QWidget*>(ui->ReUntilClick),
                         static_cast<QWidget*>(ui->ReUntil), static_cast<QWidget*>(ui->ReNumber)})
        box->setStyleSheet(checkLook);
    for (QWidget* button : {static_cast<QWidget*>(ui->NewHong), static_cast<QWidget*>(ui->DeleteHong),
                            static_cast<QWidget*>(ui->Amend), static_cast<QWidget*>(ui->DeleteKey)})
        button->setStyleSheet(activeLook());
    // The record and stop buttons show a centred picture in the catalogue's button text colour,
    // with a second picture on hover.
    const auto recordLook = [this](const QString& normal, const QString& hover) {
        const QString image = QStringLiteral("background-image");
        return WindowLook::pictureRule(QStringLiteral("QPushButton"), image, PictureFolder, normal,
                                       WindowLook::CentredPicture + WindowLook::textColour(ButtonColorText))
               + WindowLook::pictureRule(QStringLiteral("QPushButton:hover"), image, PictureFolder, hover);
    };
    ui->StopRecord->setStyleSheet(recordLook(QStringLiteral("Stop.png"), QStringLiteral("StopHover.png")));
    ui->StartRecord->setStyleSheet(recordLook(QStringLiteral("Record.png"), QStringLiteral("RecordHover.png")));
    // Both spin boxes share a dark background and the catalogue's second edit colour.
    const QString numberLook = QStringLiteral("QSpinBox{background-color: rgb(63, 63, 63);")
                               + WindowLook::textColour(option.linEditColorSecond) + QStringLiteral("border:0px;}");
    ui->DelayTime->setStyleSheet(numberLook);
    ui->NumberEdit->setStyleSheet(numberLook);
}

QString Macro::activeLook() const
{
    const QString image = QStringLiteral("background-image");
    return WindowLook::pictureRule(QStringLiteral("QToolButton"), image, PictureFolder, QStringLiteral("Button.png"),
                                   WindowLook::CentredPicture + WindowLook::textColour(ButtonColorText))
           + WindowLook::pictureRule(QStringLiteral("QToolButton:hover"), image, PictureFolder,
                                     QStringLiteral("ButtonHover.png"), {}, QStringLiteral(" "))
           + WindowLook::pictureRule(QStringLiteral("QToolButton:pressed"), image, PictureFolder,
                                     QStringLiteral("ButtonClick.png"), {}, QStringLiteral(" "));
}

void Macro::EnableSave()
{
    ui->Save->setEnabled(true);
    // Enabling also restores the active picture style, since DisableSave replaces it with grey
    // text.
    ui->Save->setStyleSheet(activeLook());
}

void Macro::DisableSave()
{
    ui->Save->setEnabled(false);
    ui->Save->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("QToolButton"), QStringLiteral("background-image"), PictureFolder, QStringLiteral("Button.png"),
        WindowLook::CentredPicture + QStringLiteral("color: rgb(127,127,127);")));
}

void Macro::tellFileFailed(void (ExeIsRun::*setText)(const QString&), const QString& reason)
{
    // setText chooses which failure notice ExeIsRun shows; reason is the error text from the
    // system or from Qt.
    ExeIsRun::Tell(this, setText, reason, dialogShift());
}

bool Macro::refuseWhileRecording()
{
    // Every editing action calls this first. While recording, it shows the stop-first notice and
    // returns true so that the caller gives up.
    if (!MacroRecording)
        return false;
    ExeIsRun notice(nullptr);
    notice.SetStopFirstText();
    ModalRunner::exec(notice, this, dialogShift());
    return true;
}

void Macro::endRecordingLook()
{
    // Undoes what on_StartRecord_clicked hid and disabled.
    ui->StopRecord->hide();
    ui->StartRecord->show();
    ui->DelayTime->show();
    ui->NumberEdit->show();
    ui->listWidgetHong->setEnabled(true);
}

QStringList Macro::KeyNameToHexCode(QString name)
{
    return ::KeyNameToHexCode(name);
}

QString Macro::KeyCodeToName(int code, int kind)
{
    return KeyCodeToSideName(code, kind);
}

QString Macro::MouseCodeToName(int bits)
{
    return ::MouseCodeToName(bits);
}

void Macro::SetMacroKeyCode(QString name, int index, MacroBlock& block)
{
    SetMacroEventCode(name, index, block, FunctionKeyLookup::AfterMouseNames);
}

void Macro::SlotButtonToMacro(FlashDataMap DataMap, int KeyNumer)
{
    // Only the sixteen blocks 0 to 15 are handled; any other index is dropped.
    if (KeyNumer < 0 || KeyNumer > 15)
        return;
    const MacroBlock& block = DataMap.macroBlocks[KeyNumer];
    // The block's name is padded with NUL characters. They are stripped so the name matches list
    // entries and file names.
    const QString name = MacroBlockName(block).remove(QChar(0));
    {
        const QScopedValueRollback<bool> own(m_selectingItself, true);
        QListWidget* macros = ui->listWidgetHong;
        ui->listWidgetKey->clear();
        QListWidgetItem* found = nullptr;
        for (int row = 0; row < macros->count() && !found; ++row) {
            if (macros->item(row)->text() == name)
                found = macros->item(row);
        }
        // A name already listed becomes current. An unknown name is inserted after the current
        // row, or appended and made current when no row is current. Either way a row stays
        // current, so AppendDelayItem and AppendKeyItem accept the rows.
        if (found) {
            macros->setCurrentItem(found);
        } else if (macros->currentRow() >= 0) {
            macros->insertItem(macros->currentRow() + 1, name);
        } else {
            macros->addItem(name);
            macros->setCurrentRow(macros->count() - 1);
        }
        // Shown in a list that belongs to no macro of the list, so no load runs in between.
        const QVector<MacroItem> rows = MacroFile::BlockItems(block);
        // Delay rows end in "ms", and chopped(2) strips that, so "120ms" becomes 120. Key rows of
        // type 0 are presses and all others are releases.
        for (const MacroItem& row : rows) {
            if (row.isDelay())
                AppendDelayItem(row.text.chopped(2).toDouble());
            else
                AppendKeyItem(row.text, row.type == 0);
        }
        // Points CurrentMacroFile at the device macro's file, whether or not that file exists.
        CurrentMacroFile = MacroFilePath(name);
        AppendDeviceMacroToFile(name);
        listNewFiles(); // a user's version the button page kept before the device's replaced it
        // Leaves no macro current. The flag keeps this from loading a file, and the rows are
        // cleared by hand below.
        macros->setCurrentRow(-1);
    }
    PostMsg::Instance()->EmitAddMacroButton();
    // The rows are emptied after the hub has been told, since no macro stays selected to own them.
    ui->listWidgetKey->clear();
}

void Macro::AppendDeviceMacroToFile(QString name)
{
    const QString path = MacroFilePath(name);
    // When the name gives no path, or no regular file is there (a missing file included), nothing
    // is filled.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!RegularFile::open(file))
        return;
    const QByteArray head = file.readAll();
    file.close();
    const QByteArray lines = MacroFile::ItemLines(eventItems(), "\n");
    // A file holding its first line and these events already is the device's copy the button page left
    // alone: nothing to add.
    const int firstLineEnd = head.indexOf('\n');
    // For example, a file holding "5\n" followed by lines L has size 2+|L|, and indexOf gives 1,
    // so 2-1-1 equals |L|. If the file also ends with L, nothing is written. Any other file gets
    // the rows added after its whole content.
    if (firstLineEnd >= 0 && head.size() - firstLineEnd - 1 == lines.size() && head.endsWith(lines))
        return;
    // Rewritten whole rather than appended to: a failed write leaves the file as it was, and the fill says so.
    QString error;
    if (!WholeFile::write(path, head + lines, &error))
        NoteMacroFillFailure(error);
}

void Macro::SlotMacroDownLoadData(QString MacroName, int index)
{
    if (index < 0 || index > 15)
        return;
    // The key's present function goes to SetKeyMacro together with the new block.
    const KeyFunction function = CurrentDataMap().keyFunctions[index];
    MacroName.remove(QChar(0));
    const QListWidgetItem* current = ui->listWidgetHong->currentItem();
    // Only the macro the page shows is sent, and only while UiMaySend allows it. Another name, or
    // no selection, is ignored.
    if (!current || current->text() != MacroName || !UiMaySend)
        return;
    // Offline the setter raises its notice; a block the mouse refuses is more than its image holds.
    if (!SetKeyMacro(index, function, MacroFile::BuildBlock(MacroName, eventItems())) && SendRefusedByDevice()) {
        KeyNumberLimit notice(nullptr);
        ModalRunner::exec(notice, this, dialogShift());
    }
}

void Macro::SlotSetMacroPage()
{
    // Sends 1 to the hub, as on_StopRecord_clicked does, but leaves Save disabled.
    PostMsg::Instance()->EmitStartRecord(1);
    KeyHook->RemoveKeyHook();
    endRecordingLook();
    MacroRecording = false;
    ui->ChooseEvent->setEnabled(true);
    // Resets the repeat filter so the next recording starts with no remembered key.
    LastKeyCode = -1;
    DisableSave();
}

void Macro::CreateMewMacro()
{
    on_NewHong_clicked();
}

void Macro::on_NewHong_clicked()
{
    if (refuseWhileRecording())
        return;
    QuestionDialog prompt(nullptr);
    // false asks for a new name; RenameMacro passes true.
    prompt.SetQuestionText(false);
    ModalRunner::exec(prompt, this, dialogShift());
    const QString name = prompt.EnteredName;
    // A name that names no file (a pasted "/") is refused as an empty one.
    if (name.isEmpty() || MacroFilePath(name).isEmpty())
        return;
    // A name that is listed, or that exists as a file, gets the same-name notice, and nothing is
    // created.
    if (nameExists(name)) {
        SameMacro notice(nullptr);
        ModalRunner::exec(notice, this, dialogShift());
        return;
    }
    // The empty file first: a macro is listed only with its file. Its folder is made when missing, as at
    // start-up; when it cannot be, that is the reason.
    QString error;
    // makeFolder runs first so that ClearMacroFile has a folder to write into. Either failure
    // shows the create-failed notice with its reason.
    if (!makeFolder(MacroFolderPath(), error) || !ClearMacroFile(MacroFilePath(name), &error)) {
        tellFileFailed(&ExeIsRun::SetCreateFailText, error);
        return;
    }
    {
        // The macro is added and made current under the flag, so no load runs, and the event list
        // is cleared by hand instead.
        const QScopedValueRollback<bool> own(m_selectingItself, true);
        ui->listWidgetHong->addItem(name);
        ui->listWidgetHong->setCurrentRow(ui->listWidgetHong->count() - 1);
    }
    ui->listWidgetKey->clear();
    // Sets the repeat to a count of 1. When a control actually changes, its signal marks the
    // repeat as changed and enables Save.
    ui->ReNumber->setChecked(true);
    ui->NumberEdit->setValue(1);
}

bool Macro::nameExists(const QString& name) const
{
    for (int row = 0; row < ui->listWidgetHong->count(); ++row) {
        // Names are compared exactly, so "Macro" and "macro" are different names.
        if (ui->listWidgetHong->item(row)->text() == name)
            return true;
    }
    // A file the list leaves out (its name holds "xml") is a macro's all the same: never emptied or replaced.
    return QFileInfo::exists(MacroFilePath(name));
}

void Macro::CreateMacroFile()
{
    const QListWidgetItem* current = ui->listWidgetHong->currentItem();
    // Empties the current macro's file; the result and any error are ignored here.
    if (current)
        ClearMacroFile(MacroFilePath(current->text()));
}

bool Macro::ClearMacroFile(QString path, QString* error)
{
    // An empty path (a name that names no file) fails without writing. On success,
    // CurrentMacroFile follows the file written.
    if (path.isEmpty() || !WholeFile::write(path, QByteArray(), error))
        return false;
    CurrentMacroFile = path;
    return true;
}

void Macro::on_Amend_clicked()
{
    if (refuseWhileRecording())
        return;
    QListWidgetItem* item = ui->listWidgetKey->currentItem();
    if (!item)
        return;
    // A row whose text holds "ms" is a delay and gets the delay dialog; any other row gets the key
    // dialog.
    if (isDelayRow(item)) {
        AddDelayTime dialog(nullptr);
        ModalRunner::exec(dialog, this, entryShift());
        if (!dialog.IsConfirmed)
            return;
        item->setText(delayText(dialog.DelayValue));
    } else {
        addKey dialog(nullptr);
        // addKey must return 1 and be confirmed. AddDelayTime returns 0 from every button, so only
        // IsConfirmed counts there.
        const int result = ModalRunner::exec(dialog, this, entryShift());
        if (result != 1 || !dialog.IsConfirmed)
            return;
        item->setText(dialog.KeyName); // kind, icon and type stay
    }
    // The text change raises the list's itemChanged signal, which on_listWidgetKey_itemChanged
    // turns into EventsChanged.
    EnableSave();
}

void Macro::on_DeleteKey_clicked()
{
    if (refuseWhileRecording() || !macroSelected())
        return;
    QListWidget* list = ui->listWidgetKey;
    // With three rows or fewer, every row is removed, whichever row is current.
    if (list->count() <= 3) {
        list->clear();
        // The saved events differ now as after any other edit, so saving must send them to the buttons.
        EventsChanged = true;
        EnableSave();
        return;
    }
    const int r = list->currentRow();
    if (r < 0)
        return;
    const int last = list->count() - 1;
    int first = r;
    // A pair is removed: a key together with the delay after it, a delay together with the row
    // before it, or the last row together with the row before it. For rows k0 t1 k2 t3 k4: current
    // 2 removes rows 2 and 3, current 3 removes rows 2 and 3, and current 4 removes rows 3 and 4.
    if (r == last || isDelayRow(list->item(r)))
        first = r == 0 ? 0 : r - 1;
    const int end = (r != last && !isDelayRow(list->item(r))) ? r + 1 : r;
    // Rows are taken from the highest down, so the lower index stays valid.
    for (int row = end; row >= first; --row)
        delete list->takeItem(row);
    EventsChanged = true;
    EnableSave();
}

void Macro::on_ChooseEvent_activated(int index)
{
    if (index == 1 || index == 2) {
        addKey dialog(nullptr);
        const int result = ModalRunner::exec(dialog, this, entryShift());
        // The dialog runs even when no macro is selected; its key is then dropped.
        if (result != 1 || !dialog.IsConfirmed || !macroSelected())
            return;
        EventsChanged = true;
        // Item 1 inserts a press and item 2 a release.
        InsertKeyEvent(dialog.KeyName, index == 1);
        EnableSave();
    } else if (index == 3) {
        AddDelayTime dialog(nullptr);
        ModalRunner::exec(dialog, this, entryShift());
        // A delay needs a current row to sit by; SetDelayItem also ignores row 0.
        if (!dialog.IsConfirmed || !macroSelected() || ui->listWidgetKey->currentRow() < 0)
            return;
        EventsChanged = true;
        SetDelayItem(dialog.DelayValue);
        EnableSave();
    } else if (index >= 4 && index <= 8) {
        if (!macroSelected())
            return;
        // Items 4 to 8 map in order to left, right, middle, forward and back. SlotAllLanguage
        // copies the names from the combo's own texts.
        const QString* const names[] = {&MouseLeftName, &MouseRightName, &MouseMiddleName, &MouseForwardName,
                                        &MouseBackName};
        EventsChanged = true;
        InsertMouseClick(*names[index - 4]);
        EnableSave();
    }
}

bool Macro::macroSelected() const
{
    return ui->listWidgetHong->currentRow() >= 0;
}

bool Macro::isDelayRow(const QListWidgetItem* item)
{
    // Any text that contains "ms" counts as a delay, wherever it appears.
    return item->text().contains(QLatin1String("ms"));
}

QString Macro::delayText(double ms)
{
    // Rounded to whole milliseconds: 12.6 gives "13ms".
    return QString::number(ms, 'f', 0) + QStringLiteral("ms");
}

QListWidgetItem* Macro::keyItem(const QString& name, bool down) const
{
    const QString picture = down ? QStringLiteral("MacroDown.png") : QStringLiteral("MacroUp.png");
    // The item type carries the direction, 0 for a press and 1 for a release. eventItems saves
    // this type and appendRow reads it back.
    return new QListWidgetItem(WindowLook::pictureIcon(PictureFolder + picture), name, nullptr, down ? 0 : 1);
}

QListWidgetItem* Macro::delayItem(double ms) const
{
    return delayItem(delayText(ms));
}

QListWidgetItem* Macro::delayItem(const QString& text) const
{
    // Delays share type 0 with presses; only the "ms" text tells them apart.
    return new QListWidgetItem(WindowLook::pictureIcon(PictureFolder + QStringLiteral("MacroTime.png")), text, nullptr,
                               0);
}

QPoint Macro::entryShift() const
{
    return QPoint(-50, -70);
}

void Macro::AppendKeyItem(const QString& name, bool down)
{
    // Without a current macro, the row is dropped.
    if (!macroSelected())
        return;
    ui->listWidgetKey->addItem(keyItem(name, down));
    ui->listWidgetKey->setCurrentRow(ui->listWidgetKey->count() - 1);
}

void Macro::AppendDelayItem(double ms)
{
    if (!macroSelected())
        return;
    ui->listWidgetKey->addItem(delayItem(ms));
    // The current row is set to the row before the new delay, not to the delay itself.
    ui->listWidgetKey->setCurrentRow(ui->listWidgetKey->count() - 2);
}

void Macro::InsertKeyEvent(const QString& name, bool down)
{
    QListWidget* list = ui->listWidgetKey;
    const int r = list->currentRow();
    const int n = list->count();
    // Rows past the end are appended: the list widget clamps the row.
    const auto put = [&](int keyRow, int delayRow) {
        if (keyRow < delayRow) {
            list->insertItem(keyRow, keyItem(name, down));
            list->insertItem(delayRow, delayItem(10));
        } else {
            list->insertItem(delayRow, delayItem(10));
            list->insertItem(keyRow, keyItem(name, down));
        }
    };
    // Each key goes in with a 10 ms delay. Row 0 puts the pair at 2 and 3, after row 0's delay. No
    // current row appends key then delay. The last row appends delay then key: k0 t1 k2 with row 2
    // current becomes k0 t1 k2 t3 k4. A current delay puts the pair right after it, and a current
    // key puts the pair after the key's delay.
    if (r == 0)
        put(2, 3);
    else if (r == -1)
        put(n, n + 1);
    else if (r == n - 1)
        put(n + 1, n);
    else if (isDelayRow(list->item(r)))
        put(r + 1, r + 2);
    else
        put(r + 2, r + 3);
}

void Macro::InsertMouseClick(const QString& name)
{
    QListWidget* list = ui->listWidgetKey;
    const int r = list->currentRow();
    const int n = list->count();
    // Rows in order from the first: d down, u up, t a 10 ms delay.
    const auto put = [&](int first, const char* rows) {
        for (int i = 0; rows[i]; ++i) {
            QListWidgetItem* item = rows[i] == 't' ? delayItem(10) : keyItem(name, rows[i] == 'd');
            list->insertItem(first + i, item);
        }
    };
    // From row 0 the click goes after row 0's delay. An empty list gets press, delay, release. No
    // current row, or the last row current, appends a delay and then the click. A current delay is
    // followed by the click and a delay. A current key is followed by a delay and then the click.
    if (r == 0)
        put(2, "dtut");
    else if (r == -1 && n == 0)
        put(0, "dtu");
    else if (r == -1 || r == n - 1)
        put(n, "tdtu");
    else if (isDelayRow(list->item(r)))
        put(r + 1, "dtut");
    else
        put(r + 1, "tdtu");
}

void Macro::SetDelayItem(double ms)
{
    QListWidget* list = ui->listWidgetKey;
    const int r = list->currentRow();
    // Row 0 and no selection are ignored.
    if (r <= 0)
        return;
    int row = r;
    // A current key with no delay before it gets a new delay inserted before it. With a delay
    // before it, that delay is replaced. A current delay is replaced itself. For k0 t1 k2 with row
    // 2 current, row 1 becomes the new delay.
    if (!isDelayRow(list->item(r))) {
        if (!isDelayRow(list->item(r - 1))) {
            list->insertItem(r, delayItem(ms));
            list->setCurrentRow(r);
            return;
        }
        row = r - 1;
    }
    delete list->takeItem(row);
    list->insertItem(row, delayItem(ms));
    list->setCurrentRow(row);
}

void Macro::on_Save_clicked()
{
    if (refuseWhileRecording())
        return;
    // Save is disabled before the wait, so a second click cannot start another save.
    DisableSave();
    const QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (!current)
        return;
    const QString name = current->text();
    WaitWithEvents(Timing::scaled(100));
    // The wait serves the device and the user: a device fill leaves no current macro, and another macro
    // shown by then has its own events. Either way this macro's file keeps what it held.
    current = ui->listWidgetHong->currentItem();
    if (!current || current->text() != name)
        return;
    // The repeat is written as its number: 253 to 255 for the three until modes, or otherwise the
    // count.
    if (!SaveMacroFile(QString::number(repeatValue()))) {
        EnableSave(); // nothing was written: the user can try again
        return;
    }
    // The hub gets two separate notices, 0 for the events and 1 for the repeat. Each flag is
    // cleared only after a successful write, so a failed save keeps both flags for the retry.
    if (EventsChanged) {
        PostMsg::Instance()->EmitUpDataMacro(name, 0);
        EventsChanged = false;
    }
    if (RepeatChanged) {
        PostMsg::Instance()->EmitUpDataMacro(name, 1);
        RepeatChanged = false;
    }
}

bool Macro::SaveMacroFile(QString repeatText)
{
    const QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (!current)
        return false;
    const QString path = MacroFilePath(current->text());
    if (path.isEmpty())
        return false;
    // CurrentMacroFile is updated even when the write then fails.
    CurrentMacroFile = path;
    QString error;
    if (WholeFile::write(path, MacroFile::Text(repeatText, eventItems()), &error))
        return true;
    tellFileFailed(&ExeIsRun::SetSaveFailText, error);
    return false;
}

int Macro::repeatValue() const
{
    // 253, 254 and 255 stand for the ReUntil, ReUntilLoose and ReUntilClick boxes; any other value
    // is NumberEdit's count, as setRepeatValue reads it back.
    if (ui->ReUntil->isChecked())
        return 253;
    if (ui->ReUntilLoose->isChecked())
        return 254;
    if (ui->ReUntilClick->isChecked())
        return 255;
    return ui->NumberEdit->value();
}

void Macro::setRepeatValue(int value)
{
    if (value == 254) {
        ui->ReUntilLoose->setChecked(true);
    } else if (value == 255) {
        ui->ReUntilClick->setChecked(true);
    } else if (value == 253) {
        ui->ReUntil->setChecked(true);
    } else {
        // Any other value goes to the count box, and QSpinBox clamps it to the box's range.
        ui->ReNumber->setChecked(true);
        ui->NumberEdit->setValue(value);
    }
}

QVector<MacroItem> Macro::eventItems() const
{
    QVector<MacroItem> items;
    // Rows are kept in list order with their text and item type, the form that MacroFile::Text and
    // BuildBlock take.
    for (int row = 0; row < ui->listWidgetKey->count(); ++row) {
        const QListWidgetItem* item = ui->listWidgetKey->item(row);
        items.append({item->text(), item->type()});
    }
    return items;
}

void Macro::appendRow(const MacroItem& row)
{
    // Unlike AppendKeyItem, this neither checks the selection nor moves the current row, which is
    // what a load needs.
    ui->listWidgetKey->addItem(row.isDelay() ? delayItem(row.text) : keyItem(row.text, row.type == 0));
}

void Macro::on_DeleteHong_clicked()
{
    if (refuseWhileRecording())
        return;
    QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (!current)
        return;
    // Nothing is removed unless the user confirms.
    DeleteConfirm question(nullptr);
    ModalRunner::exec(question, this, dialogShift());
    if (!question.Confirmed)
        return;
    const QString name = current->text();
    // A macro listed without a file goes from the list alone; one whose file stays stays listed and on its buttons.
    QFile file(MacroFilePath(name));
    if (file.exists() && !file.remove()) {
        tellFileFailed(&ExeIsRun::SetDeleteFailText, file.errorString());
        return;
    }
    // The button page finds the macro's buttons by their label: the macro prefix and the name.
    PostMsg::Instance()->EmitDeleteMacroButton(MacroReal + name);
    // The flag stays raised for the rest of the method, so taking the item and clearing the
    // selection load no file.
    const QScopedValueRollback<bool> own(m_selectingItself, true);
    delete ui->listWidgetHong->takeItem(ui->listWidgetHong->row(current));
    ui->listWidgetKey->clear();
    ui->listWidgetHong->setCurrentRow(-1);
}

void Macro::DeleteMacro()
{
    on_DeleteHong_clicked();
}

void Macro::RenameMacro()
{
    QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (!current)
        return;
    QuestionDialog prompt(nullptr);
    prompt.SetQuestionText(true);
    ModalRunner::exec(prompt, this, dialogShift());
    const QString name = prompt.EnteredName;
    const QString old = current->text();
    // A new name is refused for the same reasons as in on_NewHong_clicked: it is empty, names no
    // file, or is already taken.
    if (name.isEmpty() || MacroFilePath(name).isEmpty())
        return;
    if (nameExists(name)) {
        SameMacro notice(nullptr);
        ModalRunner::exec(notice, this, dialogShift());
        return;
    }
    // A macro the list holds without a file is renamed in the list alone.
    QFile file(MacroFilePath(old));
    if (file.exists() && !file.rename(MacroFilePath(name))) { // never replaces an existing file
        tellFileFailed(&ExeIsRun::SetRenameFailText, file.errorString());
        return;
    }
    current->setText(name);
    // The hub passes the old and new names on, so that buttons using the macro can follow.
    PostMsg::Instance()->EmitMacroRename(old, name);
}

void Macro::on_listWidgetHong_customContextMenuRequested(QPoint pos)
{
    QMenu menu(this);
    // Each action belongs to the menu, which lives until MenuRunner::exec returns. Every handler
    // acts on the list's current item.
    const auto entry = [this, &menu](const QString& text, void (Macro::*slot)()) {
        QAction* action = menu.addAction(text);
        action->setFont(ui->listWidgetHong->font());
        connect(action, &QAction::triggered, this, slot);
    };
    // An item under the cursor offers export, rename and delete. Empty space offers new and
    // import.
    if (ui->listWidgetHong->itemAt(pos)) {
        entry(ExportText, &Macro::ExPortMacro);
        entry(RenameText, &Macro::RenameMacro);
        entry(DeleteText, &Macro::DeleteMacro);
    } else {
        entry(NewText, &Macro::CreateMewMacro);
        entry(ImportText, &Macro::InPortMacro);
    }
    MenuRunner::exec(menu, QCursor::pos());
}

void Macro::on_listWidgetHong_clicked(QModelIndex)
{
    showCurrentMacro();
}

void Macro::currentMacroChanged()
{
    // Only the page itself leaves the list without a current macro, and it sets the event list then.
    if (!m_selectingItself && ui->listWidgetHong->currentRow() >= 0)
        showCurrentMacro();
}

void Macro::showCurrentMacro()
{
    DisableSave();
    ui->listWidgetKey->clear();
    // Cleared before each load; LoadMacroFile sets it from what the file holds.
    m_fileOverflow = false;
    {
        // The signals are blocked while the file sets the repeat controls, so a load neither marks
        // the repeat as changed nor enables Save.
        const QSignalBlocker quietModes(RepeatModeGroup);
        const QSignalBlocker quietCount(ui->NumberEdit);
        LoadMacroFile();
    }
    // The rows a macro holds are shown; the file keeps the rest until the user saves. A click loads the macro
    // twice (the selection, then the click): the notice comes once.
    if (!m_fileOverflow) {
        // Cleared here, so the notice shows again the next time an overflowing macro is opened.
        m_overflowShownFor.clear();
    } else if (CurrentMacroFile != m_overflowShownFor) {
        m_overflowShownFor = CurrentMacroFile;
        KeyNumberLimit notice(nullptr);
        ModalRunner::exec(notice, this, dialogShift());
    }
}

void Macro::LoadMacroFile()
{
    const QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (!current)
        return;
    // Every early return below leaves the event list empty.
    ui->listWidgetKey->clear();
    const QString path = MacroFilePath(current->text());
    if (path.isEmpty())
        return;
    // CurrentMacroFile follows the path even when the file cannot be opened.
    CurrentMacroFile = path;
    QFile file(path);
    if (!RegularFile::open(file))
        return;
    const MacroFileContent content = MacroFile::Read(file);
    m_fileOverflow = content.overflow;
    // A file without a repeat line leaves the repeat controls as they were.
    if (content.hasRepeatLine)
        setRepeatValue(content.repeat);
    for (const MacroItem& row : content.items)
        appendRow(row);
}

void Macro::on_StartRecord_clicked()
{
    if (ui->listWidgetHong->currentRow() < 0) {
        ExeIsRun notice(nullptr);
        notice.SetSelectFirstText();
        ModalRunner::exec(notice, this, dialogShift());
        return;
    }
    // 0 tells the hub that recording starts; both stop paths send 1.
    PostMsg::Instance()->EmitStartRecord(0);
    RecordedKeyCount = 0;
    ui->ChooseEvent->setEnabled(false);
    // Set at once, so a Save after recording sends the events whatever was recorded.
    EventsChanged = true;
    KeyHook->InstallKeyHook();
    // Every hooked key goes to UpdateCapslockTip, which ignores the third argument.
    KeyHook->KeyCallback = [this](int keyCode, bool downOrUp, bool aotu) {
        UpdateCapslockTip(keyCode, downOrUp, aotu);
    };
    ui->StartRecord->hide();
    ui->StopRecord->show();
    MacroRecording = true;
    // The first recorded key gets no delay before it.
    FirstEventPending = true;
    ui->listWidgetKey->clear();
    ui->DelayTime->hide();
    ui->NumberEdit->hide();
    ui->listWidgetHong->setEnabled(false);
    // Recorded keys are for the hook alone: the page keeps the focus, so none toggles a box or edits a field.
    setFocus(Qt::OtherFocusReason);
    LastKeyCode = -1;
}

void Macro::on_StopRecord_clicked()
{
    PostMsg::Instance()->EmitStartRecord(1);
    KeyHook->RemoveKeyHook();
    RecordedKeyCount = 0;
    endRecordingLook();
    MacroRecording = false;
    ui->ChooseEvent->setEnabled(true);
    // Unlike SlotSetMacroPage, this enables Save so that the recording can be kept.
    EnableSave();
    LastKeyCode = -1;
}

void Macro::UpdateCapslockTip(int keyCode, bool downOrUp, bool)
{
    // Keys that arrive while no recording runs only restart the timer.
    if (!MacroRecording) {
        RecordTimer.restart();
        return;
    }
    // A key held down repeats its press: only the first counts. Its release lets the next press count.
    if (keyCode == LastKeyCode) {
        if (downOrUp)
            return;
        LastKeyCode = 0;
    } else {
        LastKeyCode = keyCode;
    }
    if (FirstEventPending) {
        RecordTimer.restart();
        FirstEventPending = false;
    } else {
        // In measured mode the delay is the time since the last event, otherwise the fixed
        // DelayTime value. Two keys 180 ms apart give a "180ms" row.
        const qint64 delay = ui->AutoInsertDelay->isChecked() ? RecordTimer.elapsed() : ui->DelayTime->value();
        AppendDelayItem(double(delay));
        RecordTimer.restart();
    }
    const std::optional<QString> name = VirtualKeyName(keyCode, true);
    if (!name) {
        // The delay stays; the next key gets none before it, so keys and delays keep alternating.
        FirstEventPending = true;
        return;
    }
    ++RecordedKeyCount;
    AppendKeyItem(*name, downOrUp);
    // The 70th recorded key ends the recording: the counter resets, the hook is removed and the
    // limit notice is shown.
    if (RecordedKeyCount == 70) {
        MacroRecording = false;
        RecordedKeyCount = 0;
        KeyHook->RemoveKeyHook();
        KeyNumberLimit notice(nullptr);
        ModalRunner::exec(notice, this, dialogShift());
    }
}

void Macro::SlotAllLanguage(int index)
{
    const auto text = [index](int position, const QString& current) {
        return LanguageText(MacroTexts, index, position, current);
    };
    ui->label->setText(text(0, ui->label->text()));
    ui->label_2->setText(text(1, ui->label_2->text()));
    ui->NewHong->setText(text(2, ui->NewHong->text()));
    // The tooltip repeats the new-button text only for language index 5.
    ui->NewHong->setToolTip(index == 5 ? ui->NewHong->text() : QString());
    ui->DeleteHong->setText(text(3, ui->DeleteHong->text()));
    ui->Amend->setText(text(4, ui->Amend->text()));
    ui->DeleteKey->setText(text(5, ui->DeleteKey->text()));
    ui->StartRecord->setText(text(6, ui->StartRecord->text()));
    ui->StopRecord->setText(text(7, ui->StopRecord->text()));
    ui->AutoInsertDelayLabel->setText(text(8, ui->AutoInsertDelayLabel->text()));
    ui->DefaultDelay->setText(text(9, ui->DefaultDelay->text()));
    ui->ReUntilLooseLabel->setText(text(10, ui->ReUntilLooseLabel->text()));
    ui->ReUntilClickLabel->setText(text(11, ui->ReUntilClickLabel->text()));
    ui->ReUntilLabel->setText(text(12, ui->ReUntilLabel->text()));
    ui->ReNumber->setText(text(13, ui->ReNumber->text()));
    ui->label_3->setText(text(14, ui->label_3->text()));
    // Combo items 1 to 3 take positions 15 to 17 of the table; item 0 keeps its form text.
    for (int item = 1; item <= 3; ++item)
        ui->ChooseEvent->setItemText(item, text(14 + item, ui->ChooseEvent->itemText(item)));
    ui->Save->setText(text(18, ui->Save->text()));

    // A missing text keeps the item's, and the name follows the item, so rows match what was picked.
    QString* const mouseNames[] = {&MouseLeftName, &MouseRightName, &MouseMiddleName, &MouseForwardName,
                                   &MouseBackName};
    for (int i = 0; i < 5; ++i) {
        const int item = 4 + i;
        ui->ChooseEvent->setItemText(item, LanguageText(ButtoninterfaceTexts, index, 4 + i,
                                                        ui->ChooseEvent->itemText(item)));
        *mouseNames[i] = ui->ChooseEvent->itemText(item);
    }

    // MacroReal is the prefix that on_DeleteHong_clicked puts before a name. The other five texts
    // label the context menu's actions.
    MacroReal = text(19, MacroReal);
    ExportText = text(20, ExportText);
    RenameText = text(21, RenameText);
    DeleteText = text(22, DeleteText);
    NewText = text(23, NewText);
    ImportText = text(24, ImportText);
}

void Macro::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // not handed on to the window
    // A double-click's second press comes here too, through the default double-click handling.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    // A press inside either spin box leaves its focus alone.
    for (const QWidget* box : {static_cast<QWidget*>(ui->DelayTime), static_cast<QWidget*>(ui->NumberEdit)}) {
        if (QRect(box->mapTo(this, QPoint(0, 0)), box->size()).contains(event->pos()))
            return;
    }
    // A press anywhere else takes the focus off both spin boxes, so typing no longer edits them.
    ui->DelayTime->clearFocus();
    ui->NumberEdit->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

void Macro::keyPressEvent(QKeyEvent* event)
{
    // While recording, every key stops here, as Escape and F12 always do. The event stays accepted
    // and so does not reach the parent window.
    if (MacroRecording || event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QWidget::keyPressEvent(event);
}

bool Macro::focusNextPrevChild(bool next)
{
    // Tab is a recorded key too: the focus stays on the page.
    if (MacroRecording)
        return true;
    return QWidget::focusNextPrevChild(next);
}

void Macro::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The combo's index and both spin values are kept across retranslateUi. They are restored with
    // signals blocked, so the restore runs no change handler.
    const int index = ui->ChooseEvent->currentIndex();
    const int delay = ui->DelayTime->value();
    const int count = ui->NumberEdit->value();
    const QSignalBlocker blockChoice(ui->ChooseEvent);
    const QSignalBlocker blockDelay(ui->DelayTime);
    const QSignalBlocker blockCount(ui->NumberEdit);
    ui->retranslateUi(this);
    ui->DelayTime->setValue(delay);
    ui->NumberEdit->setValue(count);
    ui->ChooseEvent->setCurrentIndex(index);
}

void Macro::on_NumberEdit_valueChanged(int)
{
    // Any count change made while signals are on marks the repeat as changed.
    RepeatChanged = true;
    EnableSave();
}

void Macro::on_DelayTime_valueChanged(int arg1)
{
    // The spin box takes five digits as typed; a delay is at most 65535 ms.
    if (arg1 >= 65535)
        ui->DelayTime->setValue(65535);
}

void Macro::on_NumberEdit_editingFinished()
{
}

void Macro::on_ReUntilLoose_released()
{
}

void Macro::on_ReUntilClick_released()
{
}

void Macro::on_ReNumber_released()
{
}

void Macro::on_InsertEvent_released()
{
}

void Macro::on_AutoInsertDelay_released()
{
}

void Macro::on_pushButton_clicked()
{
}

void Macro::on_listWidgetKey_itemChanged(QListWidgetItem*)
{
    // Raised by any change to an item's data, including the setText in on_Amend_clicked.
    EventsChanged = true;
}

void Macro::ExPortMacro()
{
    // Without a current macro there is nothing to write: the chosen file is not touched.
    if (!ui->listWidgetHong->currentItem())
        return;
    const QString path = FilePicker::saveFileName(this, QStringLiteral("FileSave"), QStringLiteral("File(*.ini)"));
    // The current item is read again after the picker returns, since the selection may have
    // changed while the picker was open.
    const QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (path.isEmpty() || !current)
        return;
    QVector<MacroExportItem> items;
    for (int row = 0; row < ui->listWidgetKey->count(); ++row) {
        const QListWidgetItem* item = ui->listWidgetKey->item(row);
        // The icon goes along with the text and type, which a macro file does not keep.
        items.append({item->text(), item->icon(), item->type()});
    }
    const QString name = current->text();
    const QString repeat = QString::number(repeatValue());
    QString error;
    // WholeFile::write runs the writer on the chosen path. A failure shows the save-failed notice
    // with its reason.
    if (!WholeFile::write(
            path, [&](QIODevice& file) { return MacroExportFile::Write(file, name, repeat, items); }, &error))
        tellFileFailed(&ExeIsRun::SetSaveFailText, error);
}

void Macro::InPortMacro()
{
    const QString path = FilePicker::openFileName(this, QStringLiteral("SelectFile"), QStringLiteral("File(*.ini)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!RegularFile::open(file))
        return;
    const MacroExportContent content = MacroExportFile::Read(file);
    file.close();
    const QString name = content.name;
    // A file of that name that the list leaves out is a macro's all the same: never emptied.
    if (nameExists(name)) {
        SameMacro notice(nullptr);
        ModalRunner::exec(notice, this, dialogShift());
        return;
    }
    // Only what the page itself could have made: its tag, a name that names a macro file, a repeat value, a
    // macro's rows.
    const QString macroPath = MacroFilePath(name);
    if (content.tag != QLatin1String("Quelb") || content.outOfBounds || !MacroExportFile::ImportableName(name)
        || macroPath.isEmpty()
        || !MacroFile::IsRepeatText(content.repeat)) {
        ImportResult = ImportUnreadable;
        InportFail notice(nullptr);
        ModalRunner::exec(notice, this, dialogShift());
        return;
    }
    // What the page shows now, to come back should the macro get no file.
    const QListWidgetItem* shownItem = ui->listWidgetHong->currentItem();
    const bool anyShown = shownItem != nullptr;
    const QString shownMacro = anyShown ? shownItem->text() : QString();
    const QVector<MacroItem> shownRows = eventItems();
    const int shownRow = ui->listWidgetKey->currentRow();
    const bool saveEnabled = ui->Save->isEnabled();
    const QString shownFile = CurrentMacroFile;
    {
        const QScopedValueRollback<bool> own(m_selectingItself, true);
        ui->listWidgetHong->addItem(name);
        ui->listWidgetHong->setCurrentRow(ui->listWidgetHong->count() - 1);
    }
    // Points at the new macro's file before that file exists; the write comes after the wait.
    CurrentMacroFile = macroPath;
    ui->listWidgetKey->clear();
    QVector<MacroItem> rows;
    for (const MacroExportItem& item : content.items) {
        const MacroItem row{item.text, item.type};
        ui->listWidgetKey->addItem(row.isDelay() ? delayItem(row.text) : keyItem(row.text, row.type == 0));
        rows.append(row);
    }
    // The half-second wait runs events, and the user or a device fill may change the list
    // meanwhile. That is why the macro is looked up again by name.
    WaitWithEvents(Timing::scaled(500));
    // The file appears whole, with the rows as imported, unless the macro was deleted meanwhile.
    const QList<QListWidgetItem*> imported =
        ui->listWidgetHong->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (imported.isEmpty())
        return;
    QString error;
    // The file text is built from the imported rows, not from the list, which may have changed
    // during the wait.
    if (WholeFile::write(macroPath, MacroFile::Text(content.repeat, rows), &error))
        return;
    // No file, no macro: it leaves the list, and the page shows again what it showed, unless the user moved on.
    {
        const QScopedValueRollback<bool> own(m_selectingItself, true);
        // The earlier view comes back only when the imported macro is still current. It restores
        // the earlier macro's item if that is still listed, its rows, its current row, its file
        // and its Save state.
        const bool stillShown = ui->listWidgetHong->currentItem() == imported.first();
        delete ui->listWidgetHong->takeItem(ui->listWidgetHong->row(imported.first()));
        if (stillShown) {
            const QList<QListWidgetItem*> before =
                ui->listWidgetHong->findItems(shownMacro, Qt::MatchExactly | Qt::MatchCaseSensitive);
            ui->listWidgetHong->setCurrentItem(anyShown && !before.isEmpty() ? before.first() : nullptr);
            ui->listWidgetKey->clear();
            for (const MacroItem& row : shownRows)
                appendRow(row);
            ui->listWidgetKey->setCurrentRow(shownRow);
            CurrentMacroFile = shownFile;
            if (saveEnabled)
                EnableSave();
            else
                DisableSave();
        }
    }
    tellFileFailed(&ExeIsRun::SetSaveFailText, error);
}
