/*
 * Builds the device pages window: a framed window of picture sheets whose stack holds the button,
 * sensor, macro and settings pages. The pages are made either all in the constructor or one part
 * per BuildNextPart call, and are then joined into the stack, grouped and wired to the message
 * hub. Page buttons switch the stack, while hub signals drive the battery display, the enabling of
 * page buttons during a recording and the wait dialog. SlotUpDataParam runs the wait dialog
 * modally, and waitOpen and laterWait fold requests that arrive during that run into the open wait
 * or into one follow-up run. Closing the window and returning to the selection page both write the
 * opened device's cache first.
 */
#include "Dialog.h"
#include "ui_Dialog.h"

#include "common/UpDataParam.h"
#include "buttons/Buttoninterface.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/LogCategory.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "HIDUsb.h"
#include "macro/Macro.h"
#include "platform/CrashDumpHandler.h"
#include "platform/Paths.h"
#include "sensor/Sensor.h"
#include "settings/FormSetting.h"

#include <QButtonGroup>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace
{
    // Sheet for a page button with normal, hover and checked pictures; the checked picture marks
    // the current page because the page buttons share an exclusive group.
    QString pageButtonSheet(const QString& folder, const QString& normal, const QString& hover,
                            const QString& checked)
    {
        return QStringLiteral("QToolButton{border: 0px;background-position:center;background-repeat:no-repeat;"
                              "background-image: url(")
               + folder + normal + QStringLiteral(");}QToolButton:hover{background-image:  url(") + folder + hover
               + QStringLiteral(");}QToolButton:checked{background-image: url(") + folder + checked
               + QStringLiteral(");}");
    }

    // Battery fills chosen by SlotBattery: green above 15, red at 15 and below, so 16 is green and
    // 15 is red.
    const QString greenFill = QStringLiteral("#progressBar{border: none;background-color: transparent;}"
                                             "#progressBar::chunk {background-color: rgb(0, 255, 153);}");
    const QString redFill = QStringLiteral("#progressBar{border: none;background-color: transparent;}"
                                           "#progressBar::chunk {background-color: rgb(152, 43, 34);}");
} // namespace

Dialog::Dialog(QWidget* parent, Build build)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Dialog>())
{
    ui->setupUi(this);
    // LightsButton stays hidden, but it is still in the page group and is enabled or disabled with
    // the others during a recording.
    ui->LightsButton->hide();
    ui->line_6->hide();
    pictureFolder = ProgramFolder() + QStringLiteral("/Picture/Dialog/");

    const QString& P = pictureFolder;
    ui->label_2->setStyleSheet(QStringLiteral("#label_2{color: rgb(") + Catalogue::load().option().labelColor
                               + QStringLiteral(";);}"));
    ui->frame_2->setStyleSheet(WindowLook::pictureRule(QStringLiteral("#frame_2"), QStringLiteral("border-image"), P,
                                                       QStringLiteral("BackGround.png")));
    ui->BatteryButtonC->setStyleSheet(QStringLiteral("#BatteryButtonC{border:0px;background-image: url(") + P
                                      + QStringLiteral("Battery.png);background-position:center;"
                                                       "background-repeat:no-repeat;}"));
    ui->label->setStyleSheet(QStringLiteral("#label{border-image: url(") + P + QStringLiteral("Charg.png);}"));
    ui->ButtonMain->setStyleSheet(pageButtonSheet(P, "Home.png", "HomeHover.png", "HomeChecked.png"));
    ui->CloseButton->setStyleSheet(WindowLook::pictureButton(P, "Close.png", "CloseHover.png", "CloseClick.png"));
    ui->LightsButton->setStyleSheet(pageButtonSheet(P, "Light.png", "LightHover.png", "LightChecked.png"));
    ui->FormSetting->setStyleSheet(pageButtonSheet(P, "Setting.png", "SettingHover.png", "SettingClick.png"));
    ui->MacroButton->setStyleSheet(pageButtonSheet(P, "Macro.png", "MacroHover.png", "MacroChecked.png"));
    ui->MinButton->setStyleSheet(WindowLook::pictureButton(P, "Min.png", "MinHover.png", "MinClick.png"));
    ui->SensorButton->setStyleSheet(pageButtonSheet(P, "Sensor.png", "SensorHover.png", "SensorChecked.png"));
    ui->SetButton->setStyleSheet(WindowLook::pictureButton(P, "Setting.png", "SettingHover.png", "SettingClick.png"));
    ui->UpArrow->setStyleSheet(
        WindowLook::pictureButton(P, "PageChange.png", "PageChangeHover.png", "PageChangeClick.png"));
    // The charging icon appears only when SlotBattery reports charging.
    ui->label->hide();
    ui->SetButton->hide();

    if (build == Build::Whole) {
        // BuildNextPart returns true on its fourth call, once JoinPages has run, so this loop runs
        // exactly four times.
        while (!BuildNextPart()) {
        }
    }
}

bool Dialog::BuildNextPart()
{
    // Each page connects its hub slots as it is built, so this order is the order their slots run in. Built
    // in their stack under the sheets above, each page is polished once: moving it there afterwards, or a
    // sheet set on a frame around it, would polish every widget of it again. The stack takes them in the
    // last part.
    QStackedWidget* stack = ui->stackedWidgetDialog;
    switch (builtParts) {
    case 0:
        buttonPage = new Buttoninterface(stack);
        break;
    case 1:
        macroPage = new Macro(stack);
        sensorPage = new Sensor(stack);
        break;
    case 2:
        settingPage = new FormSetting(stack);
        break;
    case 3:
        JoinPages();
        break;
    default:
        // Calls after the window is whole change nothing and keep answering true.
        return true;
    }
    // builtParts counts the finished parts; after part 3 (JoinPages) it reaches 4 and the window
    // is whole.
    return ++builtParts == 4;
}

void Dialog::JoinPages()
{
    QStackedWidget* stack = ui->stackedWidgetDialog;
    // Stack order is button, sensor, macro, settings; the page buttons switch with
    // setCurrentWidget, so they do not depend on these indices.
    stack->addWidget(buttonPage);
    stack->addWidget(sensorPage);
    stack->addWidget(macroPage);
    stack->addWidget(settingPage);

    paramDialog = new UpDataParam(nullptr); // kept for every wait until the process ends
    qCDebug(vvmLog) << "Start";

    spareGroup = new QButtonGroup(this);
    spareGroup->setExclusive(true);
    pageGroup = new QButtonGroup(this);
    pageGroup->setExclusive(true);
    pageGroup->addButton(ui->ButtonMain);
    pageGroup->addButton(ui->MacroButton);
    pageGroup->addButton(ui->LightsButton);
    pageGroup->addButton(ui->SensorButton);
    pageGroup->addButton(ui->FormSetting);

    ConnectMinButton();
    ui->ButtonMain->setChecked(true);
    WindowLook::setWindowFlags(*this, Qt::WindowFlags(0x6800));
    // The size is fixed only after the pages are in the stack, so it covers the whole window.
    setFixedSize(size());

    crashHandler = new CrashDumpHandler; // installed once for the whole process and kept
    crashHandler->InstallFilter();

    ui->stackedWidgetDialog->setCurrentWidget(buttonPage);

    PostMsg* hub = PostMsg::Instance();
    connect(hub, SIGNAL(SigSecondPageChange()), this, SLOT(SlotSecondDialog()));
    connect(hub, SIGNAL(SigUpDataParam(int)), this, SLOT(SlotUpDataParam(int)));
    connect(hub, SIGNAL(SigStartRecord(int)), this, SLOT(SlotStartRecord(int)));
    connect(hub, SIGNAL(SigMouseIndex(int)), this, SLOT(SlotMouseIndex(int)));
    // Blocking: the emitting thread waits until the display has been updated, so this signal must
    // be emitted from a thread other than this widget's, or it deadlocks.
    connect(hub, SIGNAL(SigBattery(bool, int, bool)), this, SLOT(SlotBattery(bool, int, bool)),
            Qt::BlockingQueuedConnection);
    ui->label_3->hide();
    ui->label_2->hide();
}

Dialog::~Dialog() = default;

void Dialog::ConnectMinButton()
{
    connect(ui->MinButton, &QToolButton::clicked, this, &Dialog::WindowMin, Qt::UniqueConnection);
}

void Dialog::WaitWithEvents(int ms)
{
    UpDataParam::WaitWithEvents(ms);
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    // Escape and F12 are swallowed here and never reach the base handler.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QWidget::keyPressEvent(event);
}

void Dialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

void Dialog::on_ButtonMain_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(buttonPage);
    // Going back to the button page also asks its receivers to add the macro button again.
    PostMsg::Instance()->EmitAddMacroButton();
}

void Dialog::on_SensorButton_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(sensorPage);
}

void Dialog::on_MacroButton_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(macroPage);
}

void Dialog::on_FormSetting_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(settingPage);
}

void Dialog::on_LightsButton_clicked()
{
}

void Dialog::on_SetButton_clicked()
{
}

void Dialog::on_MouseB_clicked()
{
}

void Dialog::on_MouseC_clicked()
{
}

void Dialog::SlotMouseIndex(int)
{
}

void Dialog::SlotSecondDialog()
{
    ui->ButtonMain->setChecked(true);
    ui->stackedWidgetDialog->setCurrentWidget(buttonPage);
}

void Dialog::SlotStartRecord(int index)
{
    // Any index other than 0 or 1 leaves the buttons as they are; 1 enables every page button and
    // 0 disables them all.
    if (index != 0 && index != 1)
        return;
    for (QWidget* button : {static_cast<QWidget*>(ui->ButtonMain), static_cast<QWidget*>(ui->SensorButton),
                            static_cast<QWidget*>(ui->LightsButton), static_cast<QWidget*>(ui->MacroButton),
                            static_cast<QWidget*>(ui->FormSetting)})
        button->setEnabled(index == 1);
}

void Dialog::SlotBattery(bool IsCharg, int Number, bool IsText)
{
    ui->label->setVisible(IsCharg);
    ui->progressBar->setValue(Number);
    ui->label_2->setText(QString::number(Number) + (IsText ? QStringLiteral("%") : QString()));
    ui->progressBar->setStyleSheet(Number > 15 ? greenFill : redFill);
}

void Dialog::SlotUpDataParam(int index)
{
    if (waitOpen) {
        takeRequestWhileOpen(index);
        return;
    }
    waitOpen = true;
    // After each run the follow-up request is taken and reset to -1. For example, a request for 1
    // that arrives after a wait for 0 has closed makes the loop run once more with 1, then stop.
    for (int next = index; next >= 0; next = std::exchange(laterWait, -1))
        runWait(next);
    waitOpen = false;
}

// Qt refuses a second exec() of the open wait, and a count restarted once the step has begun would run
// the step again on the closed dialog. So a request joins the wait while it counts, is covered by the
// step's checks of the pages while they run, and gets a wait of its own once the checks are over (the
// re-read's closing pause, or the wait already closed).
void Dialog::takeRequestWhileOpen(int index)
{
    if (!paramDialog->isVisible() || paramDialog->isPausing()) {
        // Several late requests collapse into one; max keeps 1 over 0, so the follow-up still
        // waits for the settings to be applied.
        laterWait = std::max(laterWait, index);
    } else if (paramDialog->isCounting()) {
        // A request during the count restarts it. Index 1 can raise the wait to waiting for
        // applied settings, and a later 0 never lowers it.
        paramDialog->StartTimer();
        if (index == 1)
            paramDialog->WaitForApplied = true;
    }
}

void Dialog::runWait(int index)
{
    paramDialog->StartTimer();
    qCDebug(vvmLog) << "q";
    if (index == 1)
        paramDialog->WaitForApplied = true;
    qCDebug(vvmLog) << "w";
    // The dialog is a top-level window, so it is placed in global coordinates: centred over this
    // window and 20 px higher. For example, a width of 1000 and a dialog width of 400 give x =
    // left + 300.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    paramDialog->move(topLeft.x() + (width() - paramDialog->width()) / 2,
                      topLeft.y() - 20 + (height() - paramDialog->height()) / 2);
    qCDebug(vvmLog) << "t1";
    // Returns only when the dialog closes; until then waitOpen stays set and new requests go
    // through takeRequestWhileOpen.
    ModalRunner::exec(*paramDialog);
}

void Dialog::saveCache()
{
    // Before the device's own image arrived the live record is a zero or another device's record.
    if (RecordLoaded)
        WriteDeviceInfoFile(OpenedCacheName(), CurrentDataMap());
}

void Dialog::WindowMin()
{
    PostMsg::Instance()->EmitChangeSize(0);
}

void Dialog::WindowClosed()
{
    // The cache is written before the window is asked to change size, while the opened device's
    // record is still current.
    saveCache();
    PostMsg::Instance()->EmitChangeSize(1);
}

void Dialog::on_CloseButton_clicked()
{
    WindowClosed();
}

void Dialog::on_UpArrow_clicked()
{
    // Order matters here: the cache is saved and the home button checked before the USB server
    // exits. The scaled 100 ms wait keeps events served, and only then does the window switch to
    // the selection page.
    UsbServer_SetPCDriverStatus(0);
    saveCache();
    ui->ButtonMain->setChecked(true);
    WaitWithEvents(Timing::scaled(100));
    UsbServer_Exit();
    PostMsg::Instance()->EmitChangeMainDialog(0);
    PostMsg::Instance()->EmitSetMacroPage();
}
