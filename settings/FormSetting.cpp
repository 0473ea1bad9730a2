#include "FormSetting.h"
#include "ui_FormSetting.h"

#include "common/UpDateWarning.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/Worker.h"
#include "HIDUsb.h"
#include "platform/Paths.h"
#include "settings/UpDateRepair.h"

#include <QDesktopServices>
#include <QSignalBlocker>
#include <QUrl>

FormSetting::FormSetting(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FormSetting>())
    , noticeDialog(std::make_unique<UpDateWarning>(nullptr))
{
    ui->setupUi(this);
    PostMsg* hub = PostMsg::Instance();
    connect(hub, SIGNAL(SigLanguageSameB(int)), this, SLOT(SlotLanguageSameB(int)));
    connect(hub, SIGNAL(SigSetNewVer()), this, SLOT(SetVerText()));
    connect(hub, SIGNAL(SigLightToFrom(int)), this, SLOT(SlotLightToFrom(int)));
    connect(hub, SIGNAL(SigRGBValue(DongleRGB*)), this, SLOT(SlotRGBValue(DongleRGB*)), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigLongRangeMode(bool)), this, SLOT(SlotLongRangeMode(bool)), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigForm()), this, SLOT(SlotForm()), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigFormB()), this, SLOT(SlotFormB()));
    connect(hub, SIGNAL(SigSetver(int)), this, SLOT(SetVer(int)));
    connect(hub, SIGNAL(SigLabelText(int, QString)), this, SLOT(SlotLabelText(int, QString)));
    connect(hub, SIGNAL(SigCheckUpdate()), this, SLOT(SlotCheckUpdate()));
    connect(hub, SIGNAL(SigLabelTextB(QString, QString)), this, SLOT(SlotLabelTextB(QString, QString)));
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormResetForm()), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpdateStart()), this, SLOT(on_Start()));
    // SigButtonCheck has no slot of this page: its close buttons belong to panels nobody shows.
    connect(hub, SIGNAL(SigUpdateFrame(bool)), this, SLOT(SlotUpdateFrame(bool)));
    connect(hub, SIGNAL(SigContinue(int)), this, SLOT(SlotContinue(int)));
    picturePath = ProgramFolder() + QStringLiteral("/Picture/FormSetting/");
    const QString labelColour = Catalogue::load().option().labelColor;
    for (QLabel* label : {ui->label, ui->label_5, ui->label_7})
        label->setStyleSheet(WindowLook::labelColour(labelColour));
    const QString linkLook = QStringLiteral("QPushButton{border:none;background:transparent;color: rgb(") + labelColour
                             + QStringLiteral(";);text-align : right;padding-right:1px;}");
    ui->pushButton_3->setStyleSheet(linkLook);
    ui->pushButton_4->setStyleSheet(linkLook);
    // The process's one update and repair dialog: no parent, kept for the whole run, never deleted.
    auto* repairDialog = new UpDateRepair(nullptr);
    repairDialog->hide();
    UpdateRepairDialog = repairDialog;
    SetUpdateRepairDialogShown([] { return UpdateRepairDialog && UpdateRepairDialog->isVisible(); });
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

FormSetting::~FormSetting() = default;

void FormSetting::SlotAllLanguage(int index)
{
    WiredModeText = LanguageText(FormSettingTexts, index, 14, WiredModeText);
    // The company texts come from the one row of Net.xml whatever the language.
    const bool chinese = index == 1 || index == 2;
    ui->pushButton_4->setText(LanguageText(NetTexts, 0, chinese ? 1 : 0, ui->pushButton_4->text()));
    ui->pushButton_3->setText(LanguageText(NetTexts, 0, chinese ? 2 : 3, ui->pushButton_3->text()));
}

void FormSetting::SlotLanguageSameB(int index)
{
    const QSignalBlocker blocker(ui->comboBox);
    ui->comboBox->setCurrentIndex(index);
}

void FormSetting::on_comboBox_activated(int index)
{
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    CurrentLanguage = index;
    PostMsg::Instance()->EmitAllLanguage(index);
    PostMsg::Instance()->EmitLanguageSameA(index);
}

void FormSetting::on_pushButton_3_clicked()
{
    const QUrl address = QUrl::fromUserInput(ui->pushButton_3->text());
    if (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(address);
}

void FormSetting::SetVer(int index)
{
    if (index == 6) {
        ui->label_5->clear();
        ui->label_7->clear();
    }
}

void FormSetting::SlotLabelTextB(QString TextA, QString)
{
    ui->label_5->setText(TextA);
}

void FormSetting::SetVerText()
{
}

void FormSetting::on_Start()
{
}

void FormSetting::SlotLightToFrom(int)
{
}

void FormSetting::SlotRGBValue(DongleRGB*)
{
}

void FormSetting::SlotLongRangeMode(bool)
{
}

void FormSetting::SlotForm()
{
}

void FormSetting::SlotFormB()
{
}

void FormSetting::SlotLabelText(int, QString)
{
}

void FormSetting::SlotCheckUpdate()
{
}

void FormSetting::SlotFormResetForm()
{
}

void FormSetting::SlotUpdateFrame(bool)
{
}

void FormSetting::SlotContinue(int)
{
}
