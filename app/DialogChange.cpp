#include "DialogChange.h"
#include "ui_DialogChange.h"

#include "app/DeviceOpening.h"
#include "app/DialogMain.h"
#include "common/FilePicker.h"
#include "common/ModalRunner.h"
#include "common/QuestiondialogB.h"
#include "common/WindowLook.h"
#include "common/mytoolButtonEnter.h"
#include "core/Catalogue.h"
#include "core/DeviceEnumeration.h"
#include "core/FirmwareFiles.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/ReceiverKinds.h"
#include "core/Rgb565.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "settings/UpDateRepair.h"

#include "HIDUsb.h"

#include <QDir>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QtDebug>

DialogChange* SelectionPage = nullptr;
int CatalogueSize = 0;
QString SelectionPictureDir;
QStringList UsbPids;
QStringList WirelessPids;
QStringList Wireless2Pids;
QStringList Wireless4Pids;
QStringList Wireless8Pids;
QString ScreenPanelVid;
QStringList ScreenPanelPids;
QString ConnectHint;
QString RepairHint;
QString OfflineTip1;
QString OfflineTip2;
QList<mytoolButtonEnter*> TileButtons;
QList<QLabel*> TileOfflineIcons;
QList<QLabel*> TileConnectionIcons;
QList<QLabel*> TileRateBadges;

QStringList& ReceiverPidList(int kind)
{
    static QStringList* const lists[ReceiverKinds::Count] = {&WirelessPids, &Wireless2Pids, &Wireless4Pids,
                                                             &Wireless8Pids};
    return *lists[kind];
}

namespace
{

    // A scan or a tile's click handler on the stack. Their notices run nested event loops in which the
    // library may call the hot-plug callback again; that rescan would empty the lists in use and delete
    // the clicked tile under its own handler, so it waits and runs once when the last of them ends.
    int SelectionBusyDepth = 0;
    bool RescanPending = false;
    // A scan found identical devices while the page was hidden (the first scan runs before the window shows).
    bool DuplicateNoticePending = false;

    // False while the device pages are shown: their own callback has replaced the page's.
    bool SelectionPageCurrent()
    {
        if (!SelectionPage)
            return false;
        const auto* stack = qobject_cast<const QStackedWidget*>(SelectionPage->parentWidget());
        return !stack || stack->currentWidget() == SelectionPage;
    }

    void RunPendingRescan()
    {
        if (!RescanPending || SelectionBusyDepth > 0)
            return;
        RescanPending = false;
        if (SelectionPageCurrent())
            DialogChange::UsbChangedCallback();
    }

    class SelectionBusy
    {
    public:
        SelectionBusy()
        {
            ++SelectionBusyDepth;
        }
        ~SelectionBusy()
        {
            // Queued, so the handler that deferred it (a tile's release event) has returned first.
            if (--SelectionBusyDepth == 0 && RescanPending && SelectionPage)
                QTimer::singleShot(0, SelectionPage, &RunPendingRescan);
        }
        SelectionBusy(const SelectionBusy&) = delete;
        SelectionBusy& operator=(const SelectionBusy&) = delete;
    };

    // A tile (QToolButton) or one of its icons (QLabel): a centred picture of the page, white text.
    QString TileSheet(const QString& picture, const QString& selector = QStringLiteral("QToolButton"))
    {
        return WindowLook::pictureRule(selector, QStringLiteral("background-image"), SelectionPictureDir, picture,
                                       WindowLook::CentredPicture, QStringLiteral("color: rgb(255, 255, 255);"));
    }

    QString IconSheet(const QString& picture)
    {
        return TileSheet(picture, QStringLiteral("QLabel"));
    }

    // "<kHz>KHz.png" of the receiver class; mode 3 carries the 8 kHz badge too.
    QString BadgePicture(uint8_t mode)
    {
        const int khz = mode == 3 ? 8 : ReceiverKinds::khzOfMode(mode);
        return khz == 0 ? QString() : QStringLiteral("%1KHz.png").arg(khz);
    }

    // A failed update waits for repair.
    bool RepairDue()
    {
        return !ReadUpdateFailInfo().isEmpty();
    }

    bool IsUncatalogued(const DeviceAllInfo& device)
    {
        return device.driveIndex == CatalogueSize;
    }

    int NumberAfter(QString name, const QString& prefix)
    {
        bool ok = false;
        const int number = name.remove(prefix).toInt(&ok);
        return ok ? number : -1;
    }

    // Old tiles may still be on the stack of an event handler: hidden and cut off now, deleted later.
    void ReleaseTiles(DialogChange* page, QStackedWidget* stack)
    {
        for (mytoolButtonEnter* tile : qAsConst(TileButtons)) {
            tile->disconnect(page);
            tile->hide();
        }
        TileButtons.clear();
        TileOfflineIcons.clear();
        TileRateBadges.clear();
        TileConnectionIcons.clear();
        while (stack->count() > 0) {
            QWidget* tilePage = stack->widget(0);
            stack->removeWidget(tilePage);
            tilePage->hide();
            tilePage->deleteLater();
        }
    }

    QString TestToolFile(const QString& name)
    {
        // The fixed test files of the picture and XML tools live in the home folder.
        return QDir::home().filePath(name);
    }

    bool ReadXml(QDomDocument& document, const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return document.setContent(&file);
    }

    void WriteXml(const QDomDocument& document, const QString& path)
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QTextStream out(&file);
        document.save(out, 4);
        out.flush();
        file.commit();
    }
} // namespace

DialogChange::DialogChange(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DialogChange)
{
    ui->setupUi(this);
    SelectionPage = this;
    SelectionPictureDir = WindowLook::pictureFolder(QStringLiteral("DialogChange"));
    const QString& p = SelectionPictureDir;

    const CatalogueOption option = Catalogue::load().option();
    const QString& text = option.comboxTextColor;
    const QString& select = option.comboxSelectColor;
    const QString& ground = option.comboxBackGroundColor;
    const QString border = QStringLiteral("border-image");
    ui->frameChange->setStyleSheet(
        WindowLook::pictureRule(QStringLiteral("#frameChange"), border, p, QStringLiteral("MainBack.png")));
    ui->CloseButton->setStyleSheet(WindowLook::pictureButton(p, QStringLiteral("Close.png"),
                                                             QStringLiteral("CloseHover.png"),
                                                             QStringLiteral("CloseClick.png")));
    ui->MinButton->setStyleSheet(WindowLook::pictureButton(p, QStringLiteral("Min.png"),
                                                           QStringLiteral("MinHover.png"),
                                                           QStringLiteral("MinClick.png")));
    ui->Repair->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("#Repair"), QStringLiteral("background-image"), p, QStringLiteral("Repair.png"),
        QStringLiteral("border:0px;"), QStringLiteral("background-position:center;background-repeat:no-repeat;")));
    const auto arrowSheet = [&](const QString& name) {
        return WindowLook::pictureRule(QStringLiteral("QToolButton"), border, p, name + QStringLiteral(".png"))
               + WindowLook::pictureRule(QStringLiteral("QToolButton:hover"), border, p,
                                         name + QStringLiteral("Click.png"));
    };
    ui->RightButton->setStyleSheet(arrowSheet(QStringLiteral("Right")));
    ui->LeftButton->setStyleSheet(arrowSheet(QStringLiteral("Left")));
    ui->comboBox->setStyleSheet(WindowLook::comboBoxSheet(p, text, select, ground));

    const QString w = WindowLook::pictureFolder(QStringLiteral("WarningDialog"));
    const QString& label = option.labelColor;
    const QString& button = option.buttonColor;
    ui->FindVerlaebl->setStyleSheet(WindowLook::labelColour(label));
    ui->NewHong->setStyleSheet(WindowLook::borderImageButton(button, w, QStringLiteral("Confirm.png"),
                                                             QStringLiteral("ConfirmClick.png")));
    ui->CloseButton_2->setStyleSheet(WindowLook::pictureButton(w, QStringLiteral("Close.png"),
                                                               QStringLiteral("CloseHover.png"),
                                                               QStringLiteral("CloseClick.png")));
    ui->FindVer->setStyleSheet(WindowLook::centredPicture(QStringLiteral("FindVer"), w,
                                                          QStringLiteral("BackGround.png")));
    ui->NoApear->setStyleSheet(
        QStringLiteral("QCheckBox{") + WindowLook::textColour(label) + QLatin1Char('}')
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:checked "), QStringLiteral("image"), w,
                                  QStringLiteral("CheckBoxCheck.png"))
        + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:unchecked "), QStringLiteral("image"), w,
                                  QStringLiteral("CheckBox.png")));

    auto* popup = new QListView(ui->comboBox);
    popup->setStyleSheet(WindowLook::comboListSheet(select));
    ui->comboBox->setView(popup);
    ui->comboBox->setMaxVisibleItems(5);

    ui->label_2->show();
    ui->label_3->show();
    ui->RightButton->hide();
    ui->LeftButton->hide();

    PostMsg* hub = PostMsg::Instance();
    connect(hub, &PostMsg::SigLanguageSameA, this, &DialogChange::SlotSameLanguageA);
    connect(hub, &PostMsg::SigUpDateButton, this, &DialogChange::SlotUpDateButton);
    connect(hub, &PostMsg::SigEnterKey, this, &DialogChange::SlotEnterKey);

    ui->Repair->hide();
    if (RepairDue())
        ui->Repair->show();

    CatalogueSize = Catalogue::load().size();

    connect(hub, &PostMsg::SigAllLanguage, this, &DialogChange::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);

    ui->FindVer->hide();

    // Last: the library calls the callback once right here, which builds the first tiles.
    StartUsbChanged(&DialogChange::UsbChangedCallback, 600);
}

DialogChange::~DialogChange()
{
    // The tiles go with the widget tree; the lists must not keep pointing at them.
    if (SelectionPage == this) {
        SelectionPage = nullptr;
        TileButtons.clear();
        TileOfflineIcons.clear();
        TileRateBadges.clear();
        TileConnectionIcons.clear();
    }
}

void DialogChange::UsbChangedCallback()
{
    if (!SelectionPage)
        return;
    if (SelectionBusyDepth > 0) {
        RescanPending = true;
        return;
    }
    const SelectionBusy busy;
    RescanPending = false;
    Ui::DialogChange* const ui = SelectionPage->ui.get();

    const bool repairDue = RepairDue();
    ui->Repair->setVisible(repairDue);
    ui->label_2->setText(repairDue ? RepairHint : ConnectHint);

    const CatalogueOption option = Catalogue::load().option();
    FoundDevices.clear();
    FoundDevicesCopy.clear();
    UsbPids = option.usbPids;
    for (int kind = 0; kind < ReceiverKinds::Count; ++kind)
        ReceiverPidList(kind) = option.receiverPids[kind];
    ScreenPanelVid = option.vid;
    ScreenPanelPids = option.productIds();

    EnumerateDevices(option.vid, ScreenPanelPids);
    BuildDeviceTiles();

    // An open repair dialog checks again against what is attached now; none yet counts as not visible.
    if (UpdateRepairDialogShown() && !RepairUpgradeRunning)
        PostMsg::Instance()->EmitRepairCheckUpdate();

}

void DialogChange::EnumerateDevices(QString vid, QStringList pids)
{
    const QList<DeviceAllInfo> listed = ScanForSelection(vid, pids);
    FoundDevices += listed;
    FoundDevicesCopy += listed;
}

bool DialogChange::IdentifyDevice(DeviceAllInfo& record)
{
    return IdentifyForSelection(record);
}

bool DialogChange::RefreshDeviceOnline(int index)
{
    if (index < 0 || index >= FoundDevices.size())
        return false;
    DeviceAllInfo copy = FoundDevices.at(index);
    copy.receiverFlags.clear();
    copy.online = false;
    UsbFinderC_GetDeviceOnLineWithUsbAddress(copy.path.toUtf8().constData(), &PageOnlineStatus);
    copy.online = PageOnlineStatus.online == 1;
    copy.receiverFlags.append(reinterpret_cast<const char*>(PageOnlineStatus.receiverId), 3);
    FoundDevices[index] = copy;
    if (index < FoundDevicesCopy.size())
        FoundDevicesCopy[index] = copy;
    return PageOnlineStatus.receiverId[0] != 0 || PageOnlineStatus.receiverId[1] != 0
           || PageOnlineStatus.receiverId[2] != 0;
}

void DialogChange::ShowHintOnly()
{
    ui->label_2->show();
    ui->label_3->hide();
    ui->RightButton->hide();
    ui->LeftButton->hide();
}

void DialogChange::BuildDeviceTiles()
{
    DialogChange* const page = SelectionPage;
    if (!page)
        return;
    Ui::DialogChange* const ui = page->ui.get();
    ReleaseTiles(page, ui->stackedWidget);
    DuplicateNoticePending = false;

    if (FoundDevices.isEmpty()) {
        page->ShowHintOnly();
        return;
    }

    for (int i = 0; i < FoundDevices.size(); ++i)
        RefreshDeviceOnline(i);

    if (ListsDuplicates(FoundDevices)) {
        page->ShowHintOnly();
        // Centred over a page nobody sees yet, the notice would stand alone at a corner of the screen.
        if (!page->isVisible()) {
            DuplicateNoticePending = true;
            return;
        }
        QuestiondialogB notice(nullptr);
        ModalRunner::exec(notice, page);
        return;
    }

    DropReceiversBehindCables(FoundDevices, CatalogueSize);

    ui->label_2->hide();
    ui->label_3->show();
    // x of tile, icon and badge by the number of tiles on the page and the tile's slot.
    static const int tileX[3][3] = {{305}, {135, 445}, {0, 300, 600}};
    static const int iconX[3][3] = {{530}, {360, 665}, {225, 525, 825}};
    const QString offlineTip = OfflineTip1 + QLatin1Char('\n') + OfflineTip2;
    const int n = FoundDevices.size();
    for (int first = 0; first < n; first += 3) {
        const int onPage = qMin(3, n - first);
        auto* tilePage = new QWidget(ui->stackedWidget);
        for (int slot = 0; slot < onPage; ++slot) {
            const int index = first + slot;
            const DeviceAllInfo& device = FoundDevices.at(index);
            const QString number = QString::number(index);
            auto* tile = new mytoolButtonEnter(tilePage);
            auto* offline = new QLabel(tilePage);
            auto* connection = new QLabel(tilePage);
            tile->setObjectName(QStringLiteral("btn") + number);
            offline->setObjectName(QStringLiteral("label") + number);
            connection->setObjectName(QStringLiteral("UsbWifi") + number);

            tile->setStyleSheet(TileSheet(IsUncatalogued(device) ? QStringLiteral("Unknow.png")
                                                                 : QStringLiteral("DisOnlin0.png")));
            connection->setStyleSheet(IconSheet(device.wired ? QStringLiteral("OnLineUsb.png")
                                                             : QStringLiteral("OnLineWifi.png")));
            offline->setStyleSheet(IconSheet(QStringLiteral("DisOnline.png")));

            const int x = tileX[onPage - 1][slot];
            tile->move(x, 0);
            offline->move(iconX[onPage - 1][slot], 20);
            connection->move(iconX[onPage - 1][slot], 20);
            QLabel* badge = nullptr;
            const QString badgePicture = BadgePicture(device.mode);
            if (!badgePicture.isEmpty()) {
                badge = new QLabel(tilePage);
                badge->setStyleSheet(WindowLook::pictureRule(QStringLiteral("QLabel"),
                                                             QStringLiteral("background-image"), SelectionPictureDir,
                                                             badgePicture));
                badge->move(x + 7, 10);
                badge->setFixedSize(42, 26);
                badge->setFocusPolicy(Qt::NoFocus);
            }

            tile->setFixedSize(284, 360);
            offline->setFixedSize(32, 32);
            connection->setFixedSize(32, 32);
            tile->setFocusPolicy(Qt::NoFocus);
            offline->setFocusPolicy(Qt::NoFocus);
            connection->setFocusPolicy(Qt::NoFocus);
            offline->hide();
            connection->hide();
            offline->setToolTip(offlineTip);
            offline->setFont(ui->NoApear->font());
            if (onPage == 1) {
                connection->setToolTip(offlineTip);
                connection->setFont(ui->NoApear->font());
            }

            TileButtons.append(tile);
            TileOfflineIcons.append(offline);
            TileConnectionIcons.append(connection);
            if (badge)
                TileRateBadges.append(badge);
        }
        ui->stackedWidget->addWidget(tilePage);
    }

    ui->stackedWidget->setCurrentIndex(0);
    ui->RightButton->setVisible(n > 3);
    ui->LeftButton->hide();

    const QList<mytoolButtonEnter*> tiles = TileButtons;
    for (mytoolButtonEnter* tile : tiles) {
        UpdateOnlineIcons(NumberAfter(tile->objectName(), QStringLiteral("btn")));
        connect(tile, &QToolButton::clicked, page, &DialogChange::slotButtonClicked);
    }
}

void DialogChange::UpdateOnlineIcons(int index)
{
    if (index < 0 || index >= FoundDevices.size() || index >= TileButtons.size())
        return;
    DeviceAllInfo copy = FoundDevices.at(index);
    const QByteArray path = copy.path.toUtf8();
    UsbFinderC_GetDeviceOnLineWithUsbAddress(path.constData(), &PageOnlineStatus);
    IdentifyDevice(copy);
    copy.online = PageOnlineStatus.online == 1;
    copy.receiverFlags = QByteArray(reinterpret_cast<const char*>(PageOnlineStatus.receiverId), 3);

    FoundDevices[index] = copy;
    for (DeviceAllInfo& entry : FoundDevicesCopy) {
        if (entry.path == copy.path) {
            entry = copy;
            break;
        }
    }

    mytoolButtonEnter* tile = TileButtons.at(index);
    QLabel* offline = TileOfflineIcons.at(index);
    QLabel* connection = TileConnectionIcons.at(index);
    if (IsUncatalogued(copy)) {
        connection->show();
        tile->setStyleSheet(TileSheet(QStringLiteral("Unknow.png")));
    } else if (copy.online) {
        connection->show();
        offline->hide();
        tile->setStyleSheet(TileSheet(QStringLiteral("OnLine0.png")));
    } else {
        tile->setStyleSheet(TileSheet(QStringLiteral("DisOnlin0.png")));
        offline->show();
        connection->hide();
    }
}

void DialogChange::WaitWithEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void DialogChange::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    const bool blocked = ui->comboBox->blockSignals(true);
    ui->retranslateUi(this);
    ui->comboBox->setCurrentIndex(0);
    ui->comboBox->blockSignals(blocked);
}

void DialogChange::SlotAllLanguage(int index)
{
    const LanguageTable& table = DialogChangeTexts;
    ConnectHint = LanguageText(table, index, 0, ConnectHint);
    if (!ui->Repair->isVisible())
        ui->label_2->setText(ConnectHint);
    ui->label_3->setText(LanguageText(table, index, 1, ui->label_3->text()));
    OfflineTip1 = LanguageText(table, index, 5, OfflineTip1);
    OfflineTip2 = LanguageText(table, index, 6, OfflineTip2);
    RepairHint = LanguageText(table, index, 2, RepairHint);
    if (ui->Repair->isVisible())
        ui->label_2->setText(RepairHint);
    ui->FindVerlaebl->setText(LanguageText(table, index, 3, ui->FindVerlaebl->text()));
    ui->NewHong->setText(LanguageText(table, index, 4, ui->NewHong->text()));
    ui->NoApear->setText(LanguageText(table, index, 7, ui->NoApear->text()));
    NewestFirmwareText = LanguageText(table, index, 8, NewestFirmwareText);
    for (QLabel* icon : qAsConst(TileOfflineIcons)) {
        icon->setToolTip(OfflineTip1 + QLatin1Char('\n') + OfflineTip2);
        icon->setFont(ui->NoApear->font());
    }
}

void DialogChange::slotButtonClicked()
{
    // Hot-plug rescans wait until the click is handled: its dialogs run nested loops and the tile must
    // outlive them.
    const SelectionBusy busy;
    DeviceOpening::TileClicked(this, sender() ? sender()->objectName() : QString());
}

void DialogChange::WindowClosedA()
{
    close();
}

void DialogChange::WindowMinA()
{
    showMinimized();
}

void DialogChange::on_MinButton_clicked()
{
    PostMsg::Instance()->EmitChangeSize(2);
}

void DialogChange::on_CloseButton_clicked()
{
    PostMsg::Instance()->EmitChangeSize(3);
}

void DialogChange::on_RightButton_clicked()
{
    ui->label_2->hide();
    ui->label_3->show();
    const int current = ui->stackedWidget->currentIndex();
    if (current == ui->stackedWidget->count() - 2) {
        ui->LeftButton->show();
        ui->RightButton->hide();
    }
    ui->stackedWidget->setCurrentIndex(current + 1);
}

void DialogChange::on_LeftButton_clicked()
{
    ui->label_2->hide();
    ui->label_3->show();
    const int current = ui->stackedWidget->currentIndex();
    if (current == 1) {
        ui->LeftButton->hide();
        ui->RightButton->show();
    }
    ui->stackedWidget->setCurrentIndex(current - 1);
}

void DialogChange::on_Repair_clicked()
{
    DialogMain::DevicePagesOf(this); // the settings page keeps the repair dialog
    auto* dialog = qobject_cast<UpDateRepair*>(UpdateRepairDialog.data());
    if (!dialog)
        return;
    WindowLook::placeOver(*dialog, this);
    dialog->ResetState();
    dialog->setModal(true);
    PostMsg::Instance()->EmitRepairCheckUpdate();
    dialog->show();
}

void DialogChange::on_comboBox_activated(int index)
{
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    CurrentLanguage = index;
    PostMsg::Instance()->EmitAllLanguage(index);
    PostMsg::Instance()->EmitLanguageSameB(index);
}

void DialogChange::SlotSameLanguageA(int index)
{
    const QSignalBlocker blocker(ui->comboBox);
    ui->comboBox->setCurrentIndex(index);
}

void DialogChange::SlotUpDateButton(bool IsHide)
{
    ui->Repair->setVisible(!IsHide);
    ui->label_2->setText(IsHide ? ConnectHint : RepairHint);
}

void DialogChange::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the show, so the notice is placed over the page where it now stands.
    if (DuplicateNoticePending)
        QTimer::singleShot(0, this, [this] { ShowPendingDuplicateNotice(); });
}

void DialogChange::ShowPendingDuplicateNotice()
{
    if (!DuplicateNoticePending || !isVisible())
        return;
    // Hot-plug rescans wait until the notice is closed, as during a scan's own notice.
    const SelectionBusy busy;
    DuplicateNoticePending = false;
    QuestiondialogB notice(nullptr);
    ModalRunner::exec(notice, this);
}

void DialogChange::ApplyRepairHint()
{
    if (RepairDue())
        SlotUpDateButton(false);
}

void DialogChange::SlotEnterKey()
{
    if (ui->FindVer->isVisible()) {
        ui->FindVer->hide();
        return;
    }
    if (ui->Repair->isVisible())
        on_Repair_clicked();
}

void DialogChange::on_CloseButton_2_clicked()
{
    ui->FindVer->hide();
}

void DialogChange::on_NewHong_clicked()
{
    ui->FindVer->hide();
}

void DialogChange::on_NoApear_clicked(bool checked)
{
    MacroIni::Instance()->SetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"),
                                   checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void DialogChange::on_label_linkHovered(QString)
{
}

void DialogChange::on_pushButton_clicked()
{
    QPixmap picture;
    if (!picture.load(TestToolFile(QStringLiteral("12.png"))))
        return;
    const QByteArray data = Rgb565::fromImage(picture.toImage());
    const QString name = FilePicker::saveFileName(this, QStringLiteral("FileSave"), QStringLiteral("File(*.bin)"));
    if (name.isEmpty())
        return;
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(data);
        file.commit();
    }
}

void DialogChange::on_pushButton_2_clicked()
{
    QFile file(TestToolFile(QStringLiteral("test2.bin")));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "无法打开bin文件";
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    Rgb565::toImage(data).save(TestToolFile(QStringLiteral("image.png")), "PNG");
}

void DialogChange::on_pushButton_3_clicked()
{
}

void DialogChange::on_pushButton_4_clicked()
{
    const QString path = TestToolFile(QStringLiteral("test.xml"));
    QDomDocument document;
    if (!ReadXml(document, path))
        return;
    const QDomNodeList found = document.elementsByTagName(QStringLiteral("你好"));
    if (!found.isEmpty())
        document.documentElement().removeChild(found.at(0));
    WriteXml(document, path);
}

void DialogChange::on_pushButton_5_clicked()
{
    const QString path = TestToolFile(QStringLiteral("test.xml"));
    QDomDocument document;
    if (!ReadXml(document, path))
        return;
    QDomElement element = document.documentElement().firstChildElement(QStringLiteral("你好"));
    qDebug() << element.text() << ":" << element.nodeName();
    if (!element.isNull())
        element.setTagName(QStringLiteral("15"));
    qDebug() << element.text() << ":" << element.nodeName();
    WriteXml(document, path);
}

void DialogChange::on_pushButton_6_clicked()
{
}

void DialogChange::on_pushButton_7_clicked()
{
    ui->stackedWidget->setCurrentIndex(1);
}

void DialogChange::on_pushButton_8_clicked()
{
}

void DialogChange::on_pushButton_9_clicked()
{
    ui->stackedWidget->setCurrentIndex(2);
}

void DialogChange::on_pushButton_10_clicked()
{
}
