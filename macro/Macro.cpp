#include "Macro.h"
#include "ui_Macro.h"

#include "app/UpDataParam.h"
#include "common/DeleteConfirm.h"
#include "common/ExeIsRun.h"
#include "common/KeyboardHook.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "macro/AddDelayTime.h"
#include "macro/addKey.h"
#include "platform/Paths.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>

Macro::Macro(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Macro>())
{
    ui->setupUi(this);
    KeyHook = new KeyboardHook(KeyboardHook::CountSystemKeys, this);
    PictureFolder = WindowLook::pictureFolder(QStringLiteral("Macro"));
    MacroFolder = MacroFolderPath();
    PostMsg* hub = PostMsg::Instance();
    connect(hub, SIGNAL(SigButtonToMacro(FlashDataMap, int)), this, SLOT(SlotButtonToMacro(FlashDataMap, int)));
    connect(hub, SIGNAL(SigMacroDownLoadData(QString, int)), this, SLOT(SlotMacroDownLoadData(QString, int)));
    connect(hub, SIGNAL(SigSetMacroPage()), this, SLOT(SlotSetMacroPage()));
    const QString listLook = listSheet();
    ui->listWidgetHong->setStyleSheet(listLook);
    ui->listWidgetKey->setStyleSheet(listLook);
    LoadMacroList();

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
    ui->ChooseEvent->setMaxVisibleItems(5);
    ui->StopRecord->hide();
    ui->AutoInsertDelay->setChecked(true);
    ButtonColorText = option.buttonColor;

    connect(RepeatModeGroup, &QButtonGroup::idToggled, this, &Macro::RepeatToggled);
    DisableSave();
    applyLooks(option);

    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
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

void Macro::RepeatToggled(int, bool)
{
    RepeatChanged = true;
    EnableSave();
}

QPoint Macro::dialogShift() const
{
    return QPoint(-100, -50);
}

void Macro::LoadMacroList()
{
    ui->listWidgetHong->clear();
    const QFileInfoList files =
        QDir(MacroFolder).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        ui->listWidgetHong->addItem(file.completeBaseName());
}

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
    const auto recordLook = [this](const QString& normal, const QString& hover) {
        const QString image = QStringLiteral("background-image");
        return WindowLook::pictureRule(QStringLiteral("QPushButton"), image, PictureFolder, normal,
                                       WindowLook::CentredPicture + WindowLook::textColour(ButtonColorText))
               + WindowLook::pictureRule(QStringLiteral("QPushButton:hover"), image, PictureFolder, hover);
    };
    ui->StopRecord->setStyleSheet(recordLook(QStringLiteral("Stop.png"), QStringLiteral("StopHover.png")));
    ui->StartRecord->setStyleSheet(recordLook(QStringLiteral("Record.png"), QStringLiteral("RecordHover.png")));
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
    ui->Save->setStyleSheet(activeLook());
}

void Macro::DisableSave()
{
    ui->Save->setEnabled(false);
    ui->Save->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("QToolButton"), QStringLiteral("background-image"), PictureFolder, QStringLiteral("Button.png"),
        WindowLook::CentredPicture + QStringLiteral("color: rgb(127,127,127);")));
}

bool Macro::refuseWhileRecording()
{
    if (!MacroRecording)
        return false;
    ExeIsRun notice(nullptr);
    notice.SetStopFirstText();
    ModalRunner::exec(notice, this, dialogShift());
    return true;
}

void Macro::stopRecording()
{
    MacroRecording = false;
    ui->StopRecord->hide();
    ui->StartRecord->show();
    PostMsg::Instance()->EmitStartRecord(1);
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

void Macro::SlotButtonToMacro(FlashDataMap, int)
{
    PostMsg::Instance()->EmitAddMacroButton();
}

void Macro::SlotMacroDownLoadData(QString MacroName, int index)
{
    MacroName.remove(QChar(0));
    const QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (!current || current->text() != MacroName || !UiMaySend || index < 0 || index > 15)
        return;
    // Turning the event list into device key codes comes with the key vocabulary; nothing is sent before.
}

void Macro::SlotSetMacroPage()
{
    if (MacroRecording)
        stopRecording();
    ui->StopRecord->hide();
    ui->StartRecord->show();
    DisableSave();
}

void Macro::on_NewHong_clicked()
{
    refuseWhileRecording();
}

void Macro::on_Amend_clicked()
{
    if (refuseWhileRecording())
        return;
    QListWidgetItem* item = ui->listWidgetKey->currentItem();
    if (!item)
        return;
    if (isDelayRow(item)) {
        AddDelayTime dialog(nullptr);
        ModalRunner::exec(dialog, this, entryShift());
        if (!dialog.IsConfirmed)
            return;
        item->setText(delayText(dialog.DelayValue));
    } else {
        addKey dialog(nullptr);
        const int result = ModalRunner::exec(dialog, this, entryShift());
        if (result != 1 || !dialog.IsConfirmed)
            return;
        item->setText(dialog.KeyName); // kind, icon and type stay
    }
    EnableSave();
}

void Macro::on_DeleteKey_clicked()
{
    if (refuseWhileRecording() || !macroSelected())
        return;
    QListWidget* list = ui->listWidgetKey;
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
    if (r == last || isDelayRow(list->item(r)))
        first = r == 0 ? 0 : r - 1;
    const int end = (r != last && !isDelayRow(list->item(r))) ? r + 1 : r;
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
        if (result != 1 || !dialog.IsConfirmed || !macroSelected())
            return;
        EventsChanged = true;
        InsertKeyEvent(dialog.KeyName, index == 1);
        EnableSave();
    } else if (index == 3) {
        AddDelayTime dialog(nullptr);
        ModalRunner::exec(dialog, this, entryShift());
        if (!dialog.IsConfirmed || !macroSelected() || ui->listWidgetKey->currentRow() < 0)
            return;
        EventsChanged = true;
        SetDelayItem(dialog.DelayValue);
        EnableSave();
    } else if (index >= 4 && index <= 8) {
        if (!macroSelected())
            return;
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
    return item->text().contains(QLatin1String("ms"));
}

QString Macro::delayText(double ms)
{
    return QString::number(ms, 'f', 0) + QStringLiteral("ms");
}

QListWidgetItem* Macro::keyItem(const QString& name, bool down) const
{
    return new QListWidgetItem(QIcon(PictureFolder + (down ? QStringLiteral("MacroDown.png") : QStringLiteral("MacroUp.png"))),
                               name, nullptr, down ? 0 : 1);
}

QListWidgetItem* Macro::delayItem(double ms) const
{
    return new QListWidgetItem(QIcon(PictureFolder + QStringLiteral("MacroTime.png")), delayText(ms), nullptr, 0);
}

QPoint Macro::entryShift() const
{
    return QPoint(-50, -70);
}

void Macro::AppendKeyItem(const QString& name, bool down)
{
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
    if (r <= 0)
        return;
    int row = r;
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
    refuseWhileRecording();
}

void Macro::on_DeleteHong_clicked()
{
    if (refuseWhileRecording())
        return;
    QListWidgetItem* current = ui->listWidgetHong->currentItem();
    if (!current)
        return;
    DeleteConfirm question(nullptr);
    ModalRunner::exec(question, this, dialogShift());
    if (!question.Confirmed)
        return;
    const QString name = current->text();
    const QString path = MacroFilePath(name);
    if (!path.isEmpty())
        QFile::remove(path);
    PostMsg::Instance()->EmitDeleteMacroButton(name);
    delete ui->listWidgetHong->takeItem(ui->listWidgetHong->row(current));
    ui->listWidgetKey->clear();
    ui->listWidgetHong->setCurrentRow(-1);
}

void Macro::on_StartRecord_clicked()
{
    if (ui->listWidgetHong->currentRow() < 0) {
        ExeIsRun notice(nullptr);
        notice.SetSelectFirstText();
        ModalRunner::exec(notice, this, dialogShift());
        return;
    }
    MacroRecording = true;
    ui->StartRecord->hide();
    ui->StopRecord->show();
    PostMsg::Instance()->EmitStartRecord(0);
}

void Macro::on_StopRecord_clicked()
{
    if (MacroRecording)
        stopRecording();
}

void Macro::SlotAllLanguage(int index)
{
    const auto text = [index](int position, const QString& current) {
        return LanguageText(MacroTexts, index, position, current);
    };
    ui->label->setText(text(0, ui->label->text()));
    ui->label_2->setText(text(1, ui->label_2->text()));
    ui->NewHong->setText(text(2, ui->NewHong->text()));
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
    for (const QWidget* box : {static_cast<QWidget*>(ui->DelayTime), static_cast<QWidget*>(ui->NumberEdit)}) {
        if (QRect(box->mapTo(this, QPoint(0, 0)), box->size()).contains(event->pos()))
            return;
    }
    ui->DelayTime->clearFocus();
    ui->NumberEdit->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

void Macro::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QWidget::keyPressEvent(event);
}

void Macro::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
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
    EventsChanged = true;
}

void Macro::UpdateCapslockTip(int, bool, bool)
{
}

void Macro::on_listWidgetHong_clicked(QModelIndex)
{
}

void Macro::on_listWidgetHong_customContextMenuRequested(QPoint)
{
}

void Macro::ExPortMacro()
{
}

void Macro::RenameMacro()
{
}

void Macro::DeleteMacro()
{
}

void Macro::CreateMewMacro()
{
}

void Macro::InPortMacro()
{
}
