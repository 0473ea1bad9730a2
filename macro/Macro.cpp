#include "Macro.h"
#include "ui_Macro.h"

#include "common/DeleteConfirm.h"
#include "common/ExeIsRun.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/KeyCodes.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Macro::Macro(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Macro>())
{
    ui->setupUi(this);
    PictureFolder = ProgramFolder() + QStringLiteral("/Picture/Macro/");
    MacroFolder = MacroFolderPath();
    PostMsg* hub = PostMsg::Instance();
    connect(hub, SIGNAL(SigButtonToMacro(FlashDataMap, int)), this, SLOT(SlotButtonToMacro(FlashDataMap, int)));
    connect(hub, SIGNAL(SigMacroDownLoadData(QString, int)), this, SLOT(SlotMacroDownLoadData(QString, int)));
    connect(hub, SIGNAL(SigSetMacroPage()), this, SLOT(SlotSetMacroPage()));
    LoadMacroList();
    ButtonColorText = Catalogue::load().option().buttonColor;
    applyLooks();
    ui->StopRecord->hide();
    DisableSave();
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

Macro::~Macro() = default;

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

void Macro::applyLooks()
{
    const QString labelColour = WindowLook::labelColour(Catalogue::load().option().labelColor);
    ui->label->setStyleSheet(labelColour);
    ui->label_2->setStyleSheet(labelColour);
    const QString listLook = QStringLiteral(
        "QListWidget{background-color: transparent;color: rgb(255, 255, 255);border:1px solid rgb(61, 67, 80);"
        "outline:0px;}"
        "QListWidget::item:selected{background-color: #ff6a00;color: rgb(255, 255, 255);}");
    ui->listWidgetHong->setStyleSheet(listLook);
    ui->listWidgetKey->setStyleSheet(listLook);
    for (QWidget* button : {static_cast<QWidget*>(ui->NewHong), static_cast<QWidget*>(ui->DeleteHong),
                            static_cast<QWidget*>(ui->Amend), static_cast<QWidget*>(ui->DeleteKey)})
        button->setStyleSheet(activeLook());
    const auto recordLook = [this](const QString& normal, const QString& hover) {
        const QString image = QStringLiteral("background-image");
        return WindowLook::pictureRule(QStringLiteral("QPushButton"), image, PictureFolder, normal,
                                       WindowLook::CentredPicture + WindowLook::textColour(ButtonColorText))
               + WindowLook::pictureRule(QStringLiteral("QPushButton:hover"), image, PictureFolder, hover);
    };
    ui->StartRecord->setStyleSheet(recordLook(QStringLiteral("Record.png"), QStringLiteral("RecordHover.png")));
    ui->StopRecord->setStyleSheet(recordLook(QStringLiteral("Stop.png"), QStringLiteral("StopHover.png")));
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
    refuseWhileRecording();
}

void Macro::on_DeleteKey_clicked()
{
    refuseWhileRecording();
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
    ui->label->setText(LanguageText(MacroTexts, index, 0, ui->label->text()));
    ui->label_2->setText(LanguageText(MacroTexts, index, 1, ui->label_2->text()));
    ui->NewHong->setText(LanguageText(MacroTexts, index, 2, ui->NewHong->text()));
    ui->DeleteHong->setText(LanguageText(MacroTexts, index, 3, ui->DeleteHong->text()));
    ui->Amend->setText(LanguageText(MacroTexts, index, 4, ui->Amend->text()));
    ui->DeleteKey->setText(LanguageText(MacroTexts, index, 5, ui->DeleteKey->text()));
    ui->StartRecord->setText(LanguageText(MacroTexts, index, 6, ui->StartRecord->text()));
    ui->StopRecord->setText(LanguageText(MacroTexts, index, 7, ui->StopRecord->text()));
    ui->Save->setText(LanguageText(MacroTexts, index, 18, ui->Save->text()));
}
