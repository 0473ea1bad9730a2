#include "UpDataParam.h"
#include "ui_UpDataParam.h"

#include "common/InportFail.h"
#include "common/ModalRunner.h"
#include "common/WindowLook.h"
#include "common/WindowShape.h"
#include "core/ConfigExportFile.h"
#include "core/Catalogue.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/LogCategory.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "HIDUsb.h"
#include "platform/Paths.h"

#include <QEventLoop>
#include <QTimer>

UpDataParam::UpDataParam(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::UpDataParam>())
    , timer(new QTimer(this))
    , pictureFolder(ProgramFolder() + QStringLiteral("/Picture/WarningDialog/"))
{
    ui->setupUi(this);
    WindowLook::setWindowFlags(*this, WindowLook::NoticeFlags);
    // Only the frame's picture is painted: its rounded corners would otherwise show the light window colour.
    WindowShape::apply(*this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    ui->label->setStyleSheet(WindowLook::labelColour(Catalogue::load().option().labelColor));
    ui->UpDataParamA->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("UpDataParamA"), pictureFolder, QStringLiteral("BackGround.png")));
    connect(timer, &QTimer::timeout, this, &UpDataParam::onTimeupDestroy);
    connect(PostMsg::Instance(), SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, WindowLook::fontFactor());
}

UpDataParam::~UpDataParam() = default;

void UpDataParam::StartTimer()
{
    timer->start(Timing::scaled(2500));
}

bool UpDataParam::isCounting() const
{
    return timer->isActive();
}

bool UpDataParam::isPausing() const
{
    return pausing;
}

int UpDataParam::ImportFlashData(const QString& path, FlashDataMap* out)
{
    const CatalogueModel model = Catalogue::load().model(CurrentDeviceInfo().driveIndex);
    return ReadConfigExportFile(path, model.sensor, model.dpiMaxGrade, *out);
}

void UpDataParam::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void UpDataParam::WaitWithEvents(int ms)
{
    // Sleeps in an event loop rather than spinning: the pages and the hub are served meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void UpDataParam::SlotAllLanguage(int index)
{
    const int position = WaitTextIndex;
    if (position == 0 || position == 1)
        ui->label->setText(LanguageText(UpDataParamTexts, index, position, ui->label->text()));
}

void UpDataParam::waitStep()
{
    WaitWithEvents(Timing::scaled(500));
}

bool UpDataParam::waitForPages()
{
    for (int check = 0; check < 12; ++check) {
        if (SensorApplied && ButtonApplied)
            return true;
        waitStep();
    }
    return false;
}

void UpDataParam::showRecord(const FlashDataMap& record)
{
    PostMsg* hub = PostMsg::Instance();
    hub->EmitUpDataLightUIA(record);
    hub->EmitUpDataSensorUIB(record);
    hub->EmitUpDataButtonUIC(record);
    hub->EmitFormB();
}

void UpDataParam::onTimeupDestroy()
{
    PostMsg::Instance()->EmitSetver(4);
    if (WaitForApplied) {
        const bool confirmed = waitForPages();
        // The 2 s pause runs on a timer so the window keeps painting; the dialog stays open meanwhile, and
        // its modality keeps the pages' input out until it closes.
        pausing = true;
        QTimer::singleShot(Timing::scaled(2000), Qt::PreciseTimer, this, [this, confirmed] { endReRead(confirmed); });
        return;
    }
    qCDebug(vvmLog) << "z";
    if (ImportRequested) {
        importStep();
        ImportRequested = false;
        close();
        return;
    }
    if (!PassOnline) {
        qCDebug(vvmLog) << "x";
        FlashDataMap cached;
        if (ReadDeviceInfoFile(SelectedCacheName(), cached))
            showRecord(cached);
        PostMsg::Instance()->EmitMouseOffLineo(0);
        close();
        return;
    }
    qCDebug(vvmLog) << "v";
    const bool confirmed = waitForPages();
    if (confirmed) {
        SensorApplied = false;
        ButtonApplied = false;
    }
    close();
    qCDebug(vvmLog) << "vvv";
    if (!confirmed)
        PostMsg::Instance()->EmitMouseOffLineo(1);
    qCDebug(vvmLog) << "vv";
    FlashDataMap cached;
    if (LastOnline && RecordLoaded && !ReadDeviceInfoFile(SelectedCacheName(), cached))
        WriteDeviceInfoFile(OpenedCacheName(), CurrentDataMap());
}

void UpDataParam::endReRead(bool confirmed)
{
    pausing = false;
    close();
    if (!confirmed)
        PostMsg::Instance()->EmitMouseOffLineo(0);
    WaitForApplied = false;
}

void UpDataParam::importStep()
{
    FlashDataMap record;
    const int result = ImportFlashData(ImportFilePath, &record);
    ImportResult = result;
    // The file was chosen 2.5 s ago: a device that went away meanwhile must not get a record it never sees.
    if (result == ImportAccepted && !UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData())) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    // A record the mouse did not take (refused, or its own image not read yet) leaves the live record as it was.
    if (result == ImportAccepted && !SetDataMap(record))
        ImportResult = ImportOtherModel;
    if (ImportResult != ImportAccepted) {
        InportFail notice(nullptr);
        ModalRunner::exec(notice, this);
        return;
    }
    showRecord(record);
    for (int step = 0; step < 5; ++step)
        waitStep();
}
