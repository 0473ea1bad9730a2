#include "DialogChange.h"
#include "ui_DialogChange.h"

#include "app/DeviceOpening.h"
#include "app/DialogMain.h"
#include "common/ComboPopupStyle.h"
#include "common/ExeIsRun.h"
#include "common/FilePicker.h"
#include "common/ModalRunner.h"
#include "common/QuestiondialogB.h"
#include "common/WindowLook.h"
#include "common/mytoolButtonEnter.h"
#include "core/Catalogue.h"
#include "core/DeviceEnumeration.h"
#include "core/FirmwareFiles.h"
#include "core/FirmwareUpdatePlan.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/LanguageTables.h"
#include "core/LogCategory.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/Rgb565.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/WholeFile.h"
#include "protocol/ReceiverKinds.h"
#include "settings/Match.h"
#include "settings/UpDateRepair.h"

#include "HIDUsb.h"

#include <QDir>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QtDebug>

DialogChange* SelectionPage = nullptr;
int CatalogueSize = 0;
QString SelectionPictureDir;
QString ConnectHint;
QString RepairHint;
QString OfflineTip1;
QString OfflineTip2;
QList<mytoolButtonEnter*> TileButtons;
QList<QLabel*> TileOfflineIcons;
QList<QLabel*> TileConnectionIcons;
QList<QLabel*> TileRateBadges;

namespace
{

    // A scan or a tile's click handler on the stack. Their notices run nested event loops in which the
    // library may call the hot-plug callback again; that rescan would empty the lists in use and delete
    // the clicked tile under its own handler, so it waits and runs once when the last of them ends.
    int SelectionBusyDepth = 0;
    bool RescanPending = false;
    // A rescan ran and the hot-plug calls queued behind it are still being served: they join one rescan
    // after them, so a burst of calls costs two rescans however long it is.
    bool ScanSettling = false;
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

    void EndSettling()
    {
        ScanSettling = false;
        RunPendingRescan();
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

    // "<kHz>KHz.png" of the receiver class a mode is shown as.
    QString BadgePicture(uint8_t mode)
    {
        const int khz = ReceiverKinds::shownKhzOfMode(mode);
        return khz == 0 ? QString() : QStringLiteral("%1KHz.png").arg(khz);
    }

    // A failed update waits for repair; a damaged record names nothing to repair.
    bool RepairDue()
    {
        return FirmwareUpdatePlan::ParseUpdateFailInfo(ReadUpdateFailInfo()).has_value();
    }

    bool IsUncatalogued(const DeviceAllInfo& device)
    {
        return device.driveIndex == CatalogueSize;
    }

    // One device's tile with its icons. A tile stays with its device from rescan to rescan; the tiles of
    // devices that went are kept hidden for the next ones, so a hot-plug storm allocates nothing.
    struct TileSet
    {
        mytoolButtonEnter* tile = nullptr;
        QLabel* offline = nullptr;
        QLabel* connection = nullptr;
        QLabel* badge = nullptr;
        QString path;
    };
    QList<TileSet> ShownTiles; // in the order of FoundDevices
    QList<TileSet> SpareTiles;
    QList<QWidget*> SparePages; // tile pages off the stack

    // Setting a sheet repolishes the widget, even with the same text.
    void SetSheet(QWidget* widget, const QString& sheet)
    {
        if (widget->styleSheet() != sheet)
            widget->setStyleSheet(sheet);
    }

    void SetTip(QWidget* widget, const QString& tip)
    {
        if (widget->toolTip() != tip)
            widget->setToolTip(tip);
    }

    void PublishTiles()
    {
        TileButtons.clear();
        TileOfflineIcons.clear();
        TileConnectionIcons.clear();
        TileRateBadges.clear();
        for (const TileSet& set : qAsConst(ShownTiles)) {
            TileButtons.append(set.tile);
            TileOfflineIcons.append(set.offline);
            TileConnectionIcons.append(set.connection);
            if (!set.badge->isHidden())
                TileRateBadges.append(set.badge);
        }
    }

    void Retire(TileSet& set)
    {
        set.tile->hide();
        set.offline->hide();
        set.connection->hide();
        set.badge->hide();
        set.path.clear();
        SpareTiles.append(set);
    }

    // Tiles and tile pages go aside, hidden; the rescan that lists devices again takes them back.
    void ReleaseTiles(QStackedWidget* stack)
    {
        for (TileSet& set : ShownTiles)
            Retire(set);
        ShownTiles.clear();
        PublishTiles();
        while (stack->count() > 0) {
            QWidget* tilePage = stack->widget(stack->count() - 1);
            stack->removeWidget(tilePage);
            SparePages.append(tilePage);
        }
    }

    TileSet NewTileSet(QWidget* tilePage)
    {
        TileSet set;
        set.tile = new mytoolButtonEnter(tilePage);
        QObject::connect(set.tile, &mytoolButtonEnter::Entered, &DialogChange::UpdateOnlineIcons);
        set.offline = new QLabel(tilePage);
        set.connection = new QLabel(tilePage);
        set.badge = new QLabel(tilePage);
        set.offline->setStyleSheet(IconSheet(QStringLiteral("DisOnline.png")));
        set.tile->setFixedSize(284, 360);
        set.offline->setFixedSize(32, 32);
        set.connection->setFixedSize(32, 32);
        set.badge->setFixedSize(42, 26);
        for (QWidget* widget : {static_cast<QWidget*>(set.tile), static_cast<QWidget*>(set.offline),
                                static_cast<QWidget*>(set.connection), static_cast<QWidget*>(set.badge)})
            widget->setFocusPolicy(Qt::NoFocus);
        return set;
    }

    // Asks the library again about device index, and with identify what it is, and keeps the answer in both
    // lists: FoundDevicesCopy at the same index while it lists the same device, else by path (receivers
    // dropped behind their cable shift FoundDevices).
    DeviceAllInfo AskAgain(int index, bool identify)
    {
        DeviceAllInfo copy = FoundDevices.at(index);
        UsbFinderC_GetDeviceOnLineWithUsbAddress(copy.path.toUtf8().constData(), &PageOnlineStatus);
        if (identify)
            DialogChange::IdentifyDevice(copy);
        copy.online = PageOnlineStatus.online == 1;
        copy.receiverFlags = QByteArray(reinterpret_cast<const char*>(PageOnlineStatus.receiverId), 3);
        FoundDevices[index] = copy;
        int kept = index < FoundDevicesCopy.size() && FoundDevicesCopy.at(index).path == copy.path ? index : -1;
        for (int i = 0; kept < 0 && i < FoundDevicesCopy.size(); ++i)
            kept = FoundDevicesCopy.at(i).path == copy.path ? i : -1;
        if (kept >= 0)
            FoundDevicesCopy[kept] = copy;
        return copy;
    }

    // What a scan shows on the tile of device index, whether the tile is new or stood since the last scan: the
    // connection icon and the report-rate badge of the device as listed, then its state asked again.
    void ShowScanned(int index)
    {
        const TileSet& set = ShownTiles.at(index);
        const DeviceAllInfo& device = FoundDevices.at(index);
        SetSheet(set.connection,
                 IconSheet(device.wired ? QStringLiteral("OnLineUsb.png") : QStringLiteral("OnLineWifi.png")));
        const QString badgePicture = BadgePicture(device.mode);
        if (!badgePicture.isEmpty())
            SetSheet(set.badge, WindowLook::pictureRule(QStringLiteral("QLabel"), QStringLiteral("background-image"),
                                                        SelectionPictureDir, badgePicture));
        set.badge->setVisible(!badgePicture.isEmpty());
        DialogChange::UpdateOnlineIcons(index);
        // The refresh leaves an uncatalogued device's offline icon as it was; a scan hides it, as on a new tile.
        if (IsUncatalogued(FoundDevices.at(index)))
            set.offline->hide();
    }

    QString TestToolFile(const QString& name)
    {
        // The fixed test files of the picture and XML tools live in the home folder.
        return QDir::home().filePath(name);
    }

    bool ReadXml(QDomDocument& document, const QString& path)
    {
        QFile file(path);
        if (!RegularFile::open(file))
            return false;
        return document.setContent(&file);
    }

    void WriteXml(const QDomDocument& document, const QString& path)
    {
        WholeFile::write(path, [&document](QIODevice& file) {
            QTextStream out(&file);
            document.save(out, 4);
            out.flush();
            return out.status() == QTextStream::Ok;
        });
    }
} // namespace

DialogChange::DialogChange(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DialogChange)
{
    ui->setupUi(this);
    SelectionPage = this;
    Match::SetSelectionPageCallback(&DialogChange::UsbChangedCallback);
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
    SlotSameLanguageA(CurrentLanguage);

    ui->FindVer->hide();

    // Last: the library calls the callback once right here, which builds the first tiles.
    HotPlugCallback::start(&DialogChange::UsbChangedCallback);
}

void DialogChange::SetUpLanguagePopup()
{
    if (languagePopupReady)
        return;
    languagePopupReady = true;
    auto* popup = new QListView(ui->comboBox);
    popup->setStyleSheet(WindowLook::comboListSheet(Catalogue::load().option().comboxSelectColor));
    ui->comboBox->setView(popup);
    ComboPopupStyle::limitRows(*ui->comboBox, 5);
}

DialogChange::~DialogChange()
{
    // The tiles go with the widget tree; the lists must not keep pointing at them.
    if (SelectionPage == this) {
        SelectionPage = nullptr;
        ShownTiles.clear();
        SpareTiles.clear();
        SparePages.clear();
        RescanPending = false;
        ScanSettling = false;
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
    if (SelectionBusyDepth > 0 || ScanSettling) {
        RescanPending = true;
        return;
    }
    const SelectionBusy busy;
    RescanPending = false;
    ScanSettling = true;
    // Queued behind the hot-plug calls already waiting for the GUI thread.
    QTimer::singleShot(0, SelectionPage, &EndSettling);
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

bool DialogChange::RescanDue()
{
    return RescanPending || ScanSettling;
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
    AskAgain(index, false);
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
    DuplicateNoticePending = false;

    if (FoundDevices.isEmpty()) {
        ReleaseTiles(ui->stackedWidget);
        page->ShowHintOnly();
        return;
    }

    for (int i = 0; i < FoundDevices.size(); ++i)
        RefreshDeviceOnline(i);

    if (ListsDuplicates(FoundDevices)) {
        ReleaseTiles(ui->stackedWidget);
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
    const int n = FoundDevices.size();
    bool sameDevices = ShownTiles.size() == n;
    for (int i = 0; sameDevices && i < n; ++i)
        sameDevices = ShownTiles.at(i).path == FoundDevices.at(i).path;
    // The same devices in the same places: the tiles stand where they are.
    if (!sameDevices)
        PlaceTiles(page);
    // Each scan shows the first tile page, whether or not the devices changed.
    ui->stackedWidget->setCurrentIndex(0);
    ui->RightButton->setVisible(n > 3);
    ui->LeftButton->hide();
    for (int index = 0; index < n; ++index)
        ShowScanned(index);
    PublishTiles(); // the badges shown now
}

void DialogChange::PlaceTiles(DialogChange* page)
{
    Ui::DialogChange* const ui = page->ui.get();
    QStackedWidget* const stack = ui->stackedWidget;
    const int n = FoundDevices.size();

    // Tiles of devices that stay keep their widgets; the others go aside for the newcomers.
    QList<TileSet> kept;
    for (TileSet& set : ShownTiles) {
        bool stays = false;
        for (const DeviceAllInfo& device : qAsConst(FoundDevices))
            stays = stays || device.path == set.path;
        if (stays)
            kept.append(set);
        else
            Retire(set);
    }
    ShownTiles.clear();

    const int pages = (n + 2) / 3;
    while (stack->count() > pages) {
        QWidget* tilePage = stack->widget(stack->count() - 1);
        stack->removeWidget(tilePage);
        SparePages.append(tilePage);
    }
    while (stack->count() < pages)
        stack->addWidget(SparePages.isEmpty() ? new QWidget(stack) : SparePages.takeLast());

    // x of tile, icon and badge by the number of tiles on the page and the tile's slot.
    static const int tileX[3][3] = {{305}, {135, 445}, {0, 300, 600}};
    static const int iconX[3][3] = {{530}, {360, 665}, {225, 525, 825}};
    const QString offlineTip = OfflineTip1 + QLatin1Char('\n') + OfflineTip2;
    for (int index = 0; index < n; ++index) {
        const DeviceAllInfo& device = FoundDevices.at(index);
        QWidget* const tilePage = stack->widget(index / 3);
        const int onPage = qMin(3, n - index / 3 * 3);
        const int slot = index % 3;

        TileSet set;
        for (int k = 0; k < kept.size() && !set.tile; ++k) {
            if (kept.at(k).path == device.path)
                set = kept.takeAt(k);
        }
        const bool fresh = !set.tile;
        if (fresh && !SpareTiles.isEmpty()) {
            set = SpareTiles.takeLast();
        } else if (fresh) {
            set = NewTileSet(tilePage);
            connect(set.tile, &QToolButton::clicked, page, &DialogChange::slotButtonClicked);
        }
        set.path = device.path;
        for (QWidget* widget : {static_cast<QWidget*>(set.tile), static_cast<QWidget*>(set.offline),
                                static_cast<QWidget*>(set.connection), static_cast<QWidget*>(set.badge)}) {
            if (widget->parentWidget() != tilePage)
                widget->setParent(tilePage);
        }
        const QString number = QString::number(index);
        set.tile->setObjectName(QStringLiteral("btn") + number);
        set.offline->setObjectName(QStringLiteral("label") + number);
        set.connection->setObjectName(QStringLiteral("UsbWifi") + number);

        const int x = tileX[onPage - 1][slot];
        set.tile->move(x, 0);
        set.offline->move(iconX[onPage - 1][slot], 20);
        set.connection->move(iconX[onPage - 1][slot], 20);
        set.badge->move(x + 7, 10);

        SetTip(set.offline, offlineTip);
        set.offline->setFont(ui->NoApear->font());
        // Only a lone tile's connection icon explains itself.
        SetTip(set.connection, onPage == 1 ? offlineTip : QString());
        set.connection->setFont(onPage == 1 ? ui->NoApear->font() : QFont());
        set.tile->show();
        ShownTiles.append(set);
    }
    PublishTiles();
}

void DialogChange::UpdateOnlineIcons(int index)
{
    if (index < 0 || index >= FoundDevices.size() || index >= TileButtons.size())
        return;
    const DeviceAllInfo copy = AskAgain(index, true);

    mytoolButtonEnter* tile = TileButtons.at(index);
    QLabel* offline = TileOfflineIcons.at(index);
    QLabel* connection = TileConnectionIcons.at(index);
    if (IsUncatalogued(copy)) {
        connection->show();
        SetSheet(tile, TileSheet(QStringLiteral("Unknow.png")));
    } else if (copy.online) {
        connection->show();
        offline->hide();
        SetSheet(tile, TileSheet(QStringLiteral("OnLine0.png")));
    } else {
        SetSheet(tile, TileSheet(QStringLiteral("DisOnlin0.png")));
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
    QString error;
    const bool kept = MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"),
                                                     QString::number(index), &error);
    CurrentLanguage = index;
    PostMsg::Instance()->EmitAllLanguage(index);
    PostMsg::Instance()->EmitLanguageSameB(index);
    if (!kept)
        ExeIsRun::Tell(this, &ExeIsRun::SetSaveFailText, error);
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
    QString error;
    if (!MacroIni::Instance()->SetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"),
                                        checked ? QStringLiteral("1") : QStringLiteral("0"), &error))
        ExeIsRun::Tell(this, &ExeIsRun::SetSaveFailText, error);
}

void DialogChange::on_label_linkHovered(QString)
{
}

void DialogChange::on_pushButton_clicked()
{
    QByteArray png;
    QPixmap picture;
    if (!RegularFile::read(TestToolFile(QStringLiteral("12.png")), png) || !picture.loadFromData(png))
        return;
    const QByteArray data = Rgb565::fromImage(picture.toImage());
    const QString name = FilePicker::saveFileName(this, QStringLiteral("FileSave"), QStringLiteral("File(*.bin)"));
    if (name.isEmpty())
        return;
    WholeFile::write(name, data);
}

void DialogChange::on_pushButton_2_clicked()
{
    QFile file(TestToolFile(QStringLiteral("test2.bin")));
    if (!RegularFile::open(file)) {
        qCDebug(vvmLog) << "无法打开bin文件";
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
    qCDebug(vvmLog) << element.text() << ":" << element.nodeName();
    if (!element.isNull())
        element.setTagName(QStringLiteral("15"));
    qCDebug(vvmLog) << element.text() << ":" << element.nodeName();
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
