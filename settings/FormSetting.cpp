/*
 * The settings page: language, autostart, pairing, web links, the long-range and receiver LED
 * options, and the firmware versions with their update. Hub signals drive most of it: SlotForm,
 * SlotFormB, SlotRGBValue and SlotLongRangeMode show or hide the optional rows, and SetVer fills
 * the version labels and marks whether an update waits. An update run starts in startRun, which
 * starts a check timer. Each tick runs UpdateStep, which builds a Tick from shared globals and
 * this page's state. FirmwareUpdateRun turns it into an Outcome that applyRunStep carries out,
 * until finishRun stops the timers and may chain the other device. The UpDateRepair dialog made
 * here is shared through the UpdateRepairDialog global.
 */
#include "FormSetting.h"
#include "ui_FormSetting.h"

#include "HIDUsb.h"
#include "common/ComboPopupStyle.h"
#include "common/ExeIsRun.h"
#include "common/ModalRunner.h"
#include "common/UpDateWarning.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceEvents.h"
#include "core/FirmwareFiles.h"
#include "core/FirmwareUpdatePlan.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/LanguageTables.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Autostart.h"
#include "platform/Paths.h"
#include "platform/SystemMouseSettings.h"
#include "platform/WebLink.h"
#include "protocol/ReceiverKinds.h"
#include "settings/Match.h"
#include "settings/PageUpgrade.h"
#include "settings/UpDateRepair.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <array>
#include <initializer_list>

// Null until this page's constructor makes them; as QPointer they turn null again if the page
// deletes them.
QPointer<QTimer> DongleCheckTimer;
QPointer<QTimer> MouseCheckTimer;

namespace
{
    // The value advancedItem gives for an empty or blank catalogue item, read as "this model lacks
    // the feature".
    const QString NoFeature = QStringLiteral("-1");
    // The font family for the update button's texts.
    const QString YaHei = QStringLiteral("微软雅黑");

    // Idle light-off times in seconds as the hub carries them; the index is the combo item.
    constexpr std::array<int, 11> IdleSeconds{10, 30, 60, 300, 600, 900, 1200, 1500, 1800, 2100, 2400};

    // Where the version values and the update button stand for a language: its text lengths differ.
    struct VersionPlaces
    {
        // Position of the receiver version label, label_5.
        QPoint receiverValue;
        QPoint updateButton; // null: left where it is
        // Position of the mouse version label, label_7.
        QPoint mouseValue;
    };

    // Language index to positions. For example, language 4 puts both values at x 280 and the
    // button at (330, 170). Language 5 gives a null button point, so the button stays put, and any
    // index past 5 uses the default row.
    VersionPlaces versionPlaces(int language)
    {
        switch (language) {
        case 0:
            return {{200, 155}, {280, 170}, {200, 185}};
        case 1:
            return {{150, 155}, {280, 170}, {150, 185}};
        case 2:
            return {{150, 155}, {330, 170}, {150, 185}};
        case 3:
            return {{170, 155}, {280, 170}, {170, 185}};
        case 4:
            return {{280, 155}, {330, 170}, {280, 185}};
        case 5:
            return {{280, 155}, {}, {280, 185}};
        default:
            return {{235, 155}, {285, 155}, {235, 185}};
        }
    }

    // A flat transparent push button in the label colour, used as a link; align is "left" or
    // "right" from the callers.
    QString linkSheet(const QString& labelColour, const char* align)
    {
        return QStringLiteral("QPushButton{border:none;background:transparent;") + WindowLook::textColour(labelColour)
               + QStringLiteral("text-align : ") + QLatin1String(align) + QStringLiteral(";padding-right:1px;}");
    }

    // Scoped by object name, so only the named box gets the white text and the two indicator
    // pictures.
    QString checkBoxSheet(const QString& name, const QString& folder)
    {
        const QString id = QLatin1Char('#') + name;
        return id + QStringLiteral("{color: rgb(255, 255, 255);}")
               + WindowLook::pictureRule(id + QStringLiteral("::indicator:unchecked"), QStringLiteral("image"), folder,
                                         QStringLiteral("CheckBox.png"))
               + WindowLook::pictureRule(id + QStringLiteral("::indicator:checked"), QStringLiteral("image"), folder,
                                         QStringLiteral("CheckBoxChecked.png"));
    }
} // namespace

FormSetting::FormSetting(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FormSetting>())
    , noticeDialog(std::make_unique<UpDateWarning>(nullptr))
{
    ui->setupUi(this);
    WindowLook::leavePanelUndrawn(*ui->FrameSetting); // a raised styled panel: no line along the page's edge
    ui->NewLabel->hide();
    ui->Receive_2->hide();

    // The rows from the Other section down stand rowShift lower than the section markers above them.
    rowShift = 80;
    // The Other section marker stays at 430 while its rows go below it by rowShift, for example
    // checkBox at 80 + 380 = 460.
    ui->TitleButton_5->move(40, 430);
    ui->checkBox->move(40, rowShift + 380);
    ui->label_10->move(70, rowShift + 380);
    ui->label_9->move(70, rowShift + 343);
    ui->toolButton->move(40, rowShift + 420);
    ui->pushButton->move(60, rowShift + 420);
    ui->TitleButton_6->move(40, rowShift + 480);
    ui->label_11->move(70, rowShift + 473);
    ui->checkBox_2->move(40, rowShift + 510);
    ui->TitleButton_7->move(40, rowShift + 560);
    ui->label_14->move(70, rowShift + 553);
    ui->ReUntil->move(70, rowShift + 580);
    ui->ReUntil_2->move(70, rowShift + 620);
    ui->ReUntil_3->move(70, rowShift + 660);
    // The text edits are the descriptions beside the long-range and LED rows; they are shown and
    // hidden with those rows.
    ui->textEdit->move(65, rowShift + 505);
    ui->textEdit_2->move(90, rowShift + 580);
    ui->textEdit_3->move(90, rowShift + 620);
    ui->textEdit_4->move(90, rowShift + 660);

    PostMsg* hub = PostMsg::Instance();
    // String-based connections are matched only at run time: a signature that doesn't match fails
    // with a warning, not a build error.
    connect(hub, SIGNAL(SigLanguageSameB(int)), this, SLOT(SlotLanguageSameB(int)));
    connect(hub, SIGNAL(SigSetNewVer()), this, SLOT(SetVerText()));
    connect(hub, SIGNAL(SigLightToFrom(int)), this, SLOT(SlotLightToFrom(int)));
    // Blocking queued: the emitting thread waits until the slot has run on this page's thread, so
    // the DongleRGB pointer stays valid for the slot. Emitting any of these from this page's
    // thread would deadlock.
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
    // Keeps the driver version label pinned while the page scrolls.
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &FormSetting::SlotScroolChange);

    picturePath = ProgramFolder() + QStringLiteral("/Picture/FormSetting/");
    // The process's one update and repair dialog: no parent, kept for the whole run, never deleted.
    auto* repairDialog = new UpDateRepair(nullptr);
    repairDialog->hide();
    UpdateRepairDialog = repairDialog;
    // The callback reads the global each time, so it gives false once the dialog is gone.
    SetUpdateRepairDialogShown([] { return UpdateRepairDialog && UpdateRepairDialog->isVisible(); });

    // Exclusive: one LED meaning box is checked at a time, and checking one unchecks the others
    // with a toggled(false).
    ledGroup = new QButtonGroup(this);
    ledGroup->setExclusive(true);

    // One catalogue load supplies all the colours below.
    const CatalogueOption option = Catalogue::load().option();
    const QString L = option.labelColor;
    const QString T = option.comboxTextColor;
    const QString G = option.comboxBackGroundColor;
    const QString S = option.comboxSelectColor;
    buttonColor = option.buttonColor;
    const QString& P = picturePath;

    for (QLabel* label : {ui->label, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_7,
                          ui->label_8, ui->label_9, ui->label_11, ui->label_14, ui->label_10})
        label->setStyleSheet(WindowLook::labelColour(L));
    ui->pushButton_2->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("QPushButton"), QStringLiteral("background-image"), P, QStringLiteral("PariButton.png"),
        WindowLook::CentredPicture + WindowLook::textColour(buttonColor)));
    ui->pushButton->setStyleSheet(linkSheet(L, "left"));
    ui->pushButton_3->setStyleSheet(linkSheet(L, "right"));
    ui->pushButton_4->setStyleSheet(linkSheet(L, "right"));
    for (QToolButton* marker : {ui->TitleButton_2, ui->TitleButton_3, ui->TitleButton_4, ui->TitleButton_5,
                                ui->TitleButton_6, ui->TitleButton_7, ui->TitleButton_8})
        marker->setStyleSheet(WindowLook::pictureRule(QLatin1Char('#') + marker->objectName(),
                                                      QStringLiteral("border-image"), P, QStringLiteral("Title.png")));
    ui->toolButton->setStyleSheet(WindowLook::pictureRule(QStringLiteral("#toolButton"), QStringLiteral("border-image"),
                                                          P, QStringLiteral("Mouse.png")));
    // The disabled rule follows the shared combo sheet so it wins for a disabled box.
    ui->comboBox->setStyleSheet(WindowLook::comboBoxSheet(P, T, S, G)
                                + QStringLiteral("QComboBox:disabled{color: rgb(63, 63, 63);}"));
    ui->checkBox->setStyleSheet(checkBoxSheet(QStringLiteral("checkBox"), P));
    ui->checkBox_2->setStyleSheet(checkBoxSheet(QStringLiteral("checkBox_2"), P));
    const QString ledSheet = QStringLiteral("QCheckBox{") + WindowLook::textColour(L) + QLatin1Char('}')
                             + WindowLook::pictureRule(QStringLiteral("QCheckBox:indicator::checked "),
                                                       QStringLiteral("image"), P, QStringLiteral("CheckBoxCheck.png"))
                             + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator::unchecked "),
                                                       QStringLiteral("image"), P, QStringLiteral("CheckBox2.png"));
    for (QCheckBox* box : {ui->ReUntil, ui->ReUntil_2, ui->ReUntil_3})
        box->setStyleSheet(ledSheet);
    for (QTextEdit* edit : {ui->textEdit, ui->textEdit_2, ui->textEdit_3, ui->textEdit_4})
        edit->setStyleSheet(QLatin1Char('#') + edit->objectName()
                            + QStringLiteral("{border: transparent;background-color: transparent;")
                            + WindowLook::textColour(L) + QLatin1Char('}'));
    for (QToolButton* marker : {ui->toolButton_2, ui->toolButton_3})
        marker->setStyleSheet(WindowLook::pictureRule(
            QStringLiteral("QToolButton"), QStringLiteral("background-image"), P, QStringLiteral("Picture.png"),
            WindowLook::CentredPicture + QStringLiteral("color: rgb(255,106,0);")));
    // These markers show only when a run ends without a target and the user is not told directly;
    // see reportMissingTarget.
    ui->toolButton_2->hide();
    ui->toolButton_3->hide();

    ui->scrollArea->setFrameShape(QFrame::NoFrame);
    ui->scrollAreaWidgetContents->setStyleSheet(QStringLiteral("background-color:transparent;border:none;"));
    // The list view is parented to the combo box, and limitRows keeps the drop-down to five rows.
    auto* languageList = new QListView(ui->comboBox);
    languageList->setStyleSheet(WindowLook::comboListSheet(S));
    ui->comboBox->setView(languageList);
    ComboPopupStyle::limitRows(*ui->comboBox, 5);

    DongleCheckTimer = new QTimer(this);
    MouseCheckTimer = new QTimer(this);
    connect(DongleCheckTimer, &QTimer::timeout, this, &FormSetting::onDongleCheckTimer);
    connect(MouseCheckTimer, &QTimer::timeout, this, &FormSetting::onMouseCheckTimer);
    // startRun restarts them through start with Timing::scaled(1000), which replaces this
    // interval.
    DongleCheckTimer->setInterval(1000);
    MouseCheckTimer->setInterval(1000);

    // Taken after setupUi and before any scroll, as the origin SlotScroolChange adds the scroll
    // value to.
    labelHomePos = ui->label->pos();
    // The box shows the stored choice; whether the autostart entry still exists is not asked.
    ui->checkBox->setChecked(
        MacroIni::Instance()->GetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable")).toInt() == 1);

    // The optional rows start hidden and the page compact; hub reports open them later.
    showLongRangeRows(false);
    showLedRows(false);
    applyLayout(false);
    ledGroup->addButton(ui->ReUntil);
    ledGroup->addButton(ui->ReUntil_2);
    ledGroup->addButton(ui->ReUntil_3);

    // Connected last, then applied once for the current language. The first call leaves the update
    // font at 10 pt; later calls multiply it by fontFactor.
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

FormSetting::~FormSetting() = default;

void FormSetting::mousePressEvent(QMouseEvent*)
{
    // Kept here: the top window would start moving from a press it received.
}

// Reads the current model's advanced list. Item 0 is long range and item 1 is the LED. An index
// past the list's end yields an empty string and so NoFeature.
QString FormSetting::advancedItem(int item)
{
    const QString value = Catalogue::load().model(CurrentDeviceInfo().driveIndex).adveanced.value(item).trimmed();
    return value.isEmpty() ? NoFeature : value;
}

void FormSetting::showLongRangeRows(bool shown)
{
    for (QWidget* row : std::initializer_list<QWidget*>{ui->TitleButton_6, ui->label_11, ui->checkBox_2, ui->textEdit})
        row->setVisible(shown);
}

void FormSetting::showLedRows(bool shown)
{
    for (QWidget* row : std::initializer_list<QWidget*>{ui->TitleButton_7, ui->label_14, ui->ReUntil, ui->ReUntil_2,
                                                        ui->ReUntil_3, ui->textEdit_2, ui->textEdit_3, ui->textEdit_4})
        row->setVisible(shown);
}

// Compact gives a height of 80 + 630 = 710 and expanded 80 + 780 = 860. The two links move down
// with it, for example pushButton_3 goes from y 620 to y 790.
void FormSetting::applyLayout(bool expanded)
{
    const int height = rowShift + (expanded ? 780 : 630);
    ui->scrollAreaWidgetContents->setMinimumSize(880, height);
    ui->scrollAreaWidgetContents->setMaximumSize(880, height);
    ui->pushButton_3->move(610, rowShift + (expanded ? 710 : 540));
    ui->pushButton_4->move(490, rowShift + (expanded ? 730 : 560));
}

// Looks up a child named StopClose inside frameClose and may return null; every caller checks.
QComboBox* FormSetting::idleTimeCombo() const
{
    return ui->frameClose->findChild<QComboBox*>(QStringLiteral("StopClose"));
}

void FormSetting::SlotAllLanguage(int index)
{
    QFont updateFont(YaHei, 10);
    // languageApplied is still 0 on the first call, from the constructor, so that call skips the
    // scaling.
    if (languageApplied)
        updateFont.setPointSizeF(updateFont.pointSizeF() * WindowLook::fontFactor());
    ui->Receive_2->setFont(updateFont);
    languageApplied = 1;

    const VersionPlaces places = versionPlaces(index);
    ui->label_5->move(places.receiverValue);
    if (!places.updateButton.isNull())
        ui->Receive_2->move(places.updateButton);
    ui->toolButton_2->move(460, 160);
    ui->label_7->move(places.mouseValue);
    ui->toolButton_3->move(460, 190);
    // Language 5 also shrinks the update button to a scaled 7 pt font.
    if (index == 5) {
        QFont smaller(YaHei, 7);
        smaller.setPointSizeF(smaller.pointSizeF() * WindowLook::fontFactor());
        ui->Receive_2->setFont(smaller);
    }

    // The company texts come from the one row of Net.xml whatever the language.
    const bool chinese = index == 1 || index == 2;
    // Chinese languages take items 1 and 2 of the net row; all others take items 0 and 3.
    ui->pushButton_4->setText(LanguageText(NetTexts, 0, chinese ? 1 : 0, ui->pushButton_4->text()));
    ui->pushButton_3->setText(LanguageText(NetTexts, 0, chinese ? 2 : 3, ui->pushButton_3->text()));

    const auto text = [index](int item, const QString& current) {
        return LanguageText(FormSettingTexts, index, item, current);
    };
    QString version = text(0, ui->label->text());
    version.replace(QStringLiteral("1.2"), QStringLiteral("1.3"));
    ui->label->setText(version);

    ui->label_2->setText(text(1, ui->label_2->text()));
    ui->label_3->setText(text(2, ui->label_3->text()));
    ui->label_4->setText(text(3, ui->label_4->text()));
    ui->label_6->setText(text(4, ui->label_6->text()));
    ui->label_8->setText(text(5, ui->label_8->text()));
    ui->pushButton_2->setText(text(6, ui->pushButton_2->text()));
    // Kept in a member so SetVer's cases 3 to 5 can restore the button text after an update.
    updateButtonText = text(7, updateButtonText);
    ui->Receive_2->setText(updateButtonText);
    ui->label_9->setText(text(9, ui->label_9->text()));
    ui->label_10->setText(text(10, ui->label_10->text()));
    ui->pushButton->setText(text(11, ui->pushButton->text()));
    ui->label_11->setText(text(12, ui->label_11->text()));
    ui->textEdit->setText(text(13, ui->textEdit->toHtml()));
    // These texts are only stored here; checkText, runMessageText and the notices show them later.
    WiredModeText = text(14, WiredModeText);
    noTargetText = text(15, noTargetText);
    ui->NewLabel->setText(text(16, ui->NewLabel->toHtml()));
    severalTargetsText = text(17, severalTargetsText);
    upToDateText = text(18, upToDateText);
    noMatchingReceiverText = text(23, noMatchingReceiverText);
    noCableMouseText = text(24, noCableMouseText);
    noDeviceText = text(25, noDeviceText);
    severalMiceText = text(26, severalMiceText);
    severalReceiversText = text(27, severalReceiversText);
    autostartFailedText = text(44, autostartFailedText);
    // Idle items get texts 28 to 38. The loop stops at the combo's count or at eleven items,
    // whichever comes first.
    if (QComboBox* idleTime = idleTimeCombo()) {
        for (int item = 0; item < idleTime->count() && item < int(IdleSeconds.size()); ++item)
            idleTime->setItemText(item, text(28 + item, idleTime->itemText(item)));
    }
    ui->label_12->setText(text(39, ui->label_12->text()));
    ui->label_13->setText(text(40, ui->label_13->text()));
    ui->label_14->setText(text(19, ui->label_14->text()));
    ui->textEdit_2->setText(text(20, ui->textEdit_2->toHtml()));
    ui->textEdit_3->setText(text(21, ui->textEdit_3->toHtml()));
    ui->textEdit_4->setText(text(22, ui->textEdit_4->toHtml()));
}

// For example, a home y of 20 and a scroll value of 100 place the label at y 130.
void FormSetting::SlotScroolChange(int index)
{
    // The driver version stays in the top right corner of what is shown.
    ui->label->move(labelHomePos.x(), labelHomePos.y() + index + 10);
}

// Unlike SlotFormB, this also shows the long-range rows when the model has the item. The LED rows
// are hidden and the layout compacted when the mode has none of mask 0xFA's bits set and there is
// no LED record. A wired device hides both row sets.
void FormSetting::SlotForm()
{
    const QString longRange = advancedItem(0);
    const QString led = advancedItem(1);
    const DeviceAllInfo info = CurrentDeviceInfo();
    // Hides the LED rows without compacting the layout; the later checks decide the height.
    if (led == NoFeature)
        showLedRows(false);
    showLongRangeRows(longRange != NoFeature);
    // The receiver with an LED record keeps the rows its report showed.
    if ((info.mode & 0xFA) == 0 && !hasLedRecord()) {
        showLedRows(false);
        applyLayout(false);
    }
    if (info.wired) {
        showLongRangeRows(false);
        showLedRows(false);
        applyLayout(false);
    }
}

// Like SlotForm, but it only hides rows: a model with the long-range item keeps whatever its rows
// showed before.
void FormSetting::SlotFormB()
{
    const QString longRange = advancedItem(0);
    const QString led = advancedItem(1);
    const DeviceAllInfo info = CurrentDeviceInfo();
    if (led == NoFeature)
        showLedRows(false);
    if (longRange == NoFeature)
        showLongRangeRows(false);
    // The receiver with an LED record keeps the rows its report showed.
    if ((info.mode & 0xFA) == 0 && !hasLedRecord()) {
        showLedRows(false);
        applyLayout(false);
    }
    if (info.wired) {
        showLongRangeRows(false);
        showLedRows(false);
        applyLayout(false);
    }
}

void FormSetting::SlotFormResetForm()
{
    showLongRangeRows(false);
    showLedRows(false);
    // With its handler live, as a user's click: the factory look switches long range off.
    ui->checkBox_2->setChecked(false);
    applyLayout(false);
}

// Mirrors a language chosen elsewhere; the blocker keeps the combo's signals quiet while the index
// changes.
void FormSetting::SlotLanguageSameB(int index)
{
    const QSignalBlocker blocker(ui->comboBox);
    ui->comboBox->setCurrentIndex(index);
}

// activated comes only from a user's choice. The language is broadcast even if saving it failed,
// and the failure is told afterwards.
void FormSetting::on_comboBox_activated(int index)
{
    QString error;
    const bool kept = MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"),
                                                     QString::number(index), &error);
    CurrentLanguage = index;
    PostMsg::Instance()->EmitAllLanguage(index);
    PostMsg::Instance()->EmitLanguageSameA(index);
    if (!kept)
        ExeIsRun::Tell(this, &ExeIsRun::SetSaveFailText, error, QPoint(-75, -65));
}

// For example, ticking the box when enabling fails gives changed false and on false. The box is
// unticked again, "0" is stored and the failure notice shows.
void FormSetting::on_checkBox_clicked(bool checked)
{
    // The box and the stored choice follow what the entry now is; a change that failed is said.
    const bool changed = checked ? Autostart::enable(QCoreApplication::applicationFilePath()) : Autostart::disable();
    const bool on = changed ? checked : !checked;
    ui->checkBox->setChecked(on);
    QString error;
    if (!MacroIni::Instance()->SetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable"),
                                        on ? QStringLiteral("1") : QStringLiteral("0"), &error))
        ExeIsRun::Tell(this, &ExeIsRun::SetSaveFailText, error, QPoint(-75, -65));
    if (changed)
        return;
    UpDateWarning notice(nullptr);
    notice.SetWarningText(autostartFailedText);
    ModalRunner::exec(notice, this, QPoint(-75, -65));
}

// meaning is 1 to 3, one per LED box. The offline check comes before the checked test, so even the
// toggled(false) of a box being unchecked reports an offline mouse. Only the newly checked box
// sends the record.
void FormSetting::ledChosen(int meaning, bool checked)
{
    if (!UiMaySend)
        return;
    const QByteArray path = CurrentDevicePath();
    if (!UsbFinderC_GetDeviceOnLine(path.constData())) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    if (!checked)
        return;
    // The library's thread writes the record too: change it under the lock and send the copy.
    const DongleRGB record = EditDongleRGB([meaning](DongleRGB& rgb) { rgb.meaning = uint8_t(meaning); });
    UsbFinderC_Set4KDongleRGB(path.constData(), &record);
}

void FormSetting::on_ReUntil_toggled(bool checked)
{
    ledChosen(1, checked);
}

void FormSetting::on_ReUntil_2_toggled(bool checked)
{
    ledChosen(2, checked);
}

void FormSetting::on_ReUntil_3_toggled(bool checked)
{
    ledChosen(3, checked);
}

// True only for a model with the LED item, a wireless current device and receiver class 4.
bool FormSetting::hasLedRecord()
{
    const DeviceAllInfo info = CurrentDeviceInfo();
    return advancedItem(1) != NoFeature && !info.wired && ReceiverClass(info.mode) == 4;
}

// Runs with the emitter waiting, so Rgb is still valid. A null Rgb reads as meaning 0: no box
// changes, but the rows still show and the page expands. Checking one box unchecks the others
// through the exclusive group.
void FormSetting::SlotRGBValue(DongleRGB* Rgb)
{
    if (!hasLedRecord())
        return;
    showLedRows(true);
    // Shows what the receiver reported: nothing goes back to it, and nothing asks whether it is online.
    const QSignalBlocker first(ui->ReUntil);
    const QSignalBlocker second(ui->ReUntil_2);
    const QSignalBlocker third(ui->ReUntil_3);
    switch (Rgb ? Rgb->meaning : 0) {
    case 1:
        ui->ReUntil->setChecked(true);
        break;
    case 2:
        ui->ReUntil_2->setChecked(true);
        break;
    case 3:
        ui->ReUntil_3->setChecked(true);
        break;
    default:
        break;
    }
    applyLayout(true);
}

// toggled also fires for setChecked from code. SlotLongRangeMode and SlotFormResetForm therefore
// reach this handler, and only UiMaySend decides whether it writes.
void FormSetting::on_checkBox_2_toggled(bool checked)
{
    if (!UiMaySend)
        return;
    const QByteArray path = CurrentDevicePath();
    if (!UsbFinderC_GetDeviceOnLine(path.constData())) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    UsbFinderC_SetLongRangeMode(path.constData(), checked);
}

void FormSetting::on_checkBox_2_clicked(bool)
{
}

// Not blocked: with UiMaySend set, the reported state goes back to the device through the toggled
// handler.
void FormSetting::SlotLongRangeMode(bool Select)
{
    if (advancedItem(0) == NoFeature)
        return;
    showLongRangeRows(true);
    ui->checkBox_2->setChecked(Select);
}

// index is a time in seconds. For example, 300 matches IdleSeconds item 3 and selects it quietly;
// a time not in the table leaves the combo as it was.
void FormSetting::SlotLightToFrom(int index)
{
    for (int item = 0; item < int(IdleSeconds.size()); ++item) {
        if (IdleSeconds[item] != index)
            continue;
        if (QComboBox* idleTime = idleTimeCombo()) {
            const QSignalBlocker blocker(idleTime);
            idleTime->setCurrentIndex(item);
        }
        return;
    }
}

void FormSetting::on_pushButton_clicked()
{
    SystemMouseSettings::open();
}

void FormSetting::on_pushButton_3_clicked()
{
    WebLink::open(ui->pushButton_3->text());
}

// The pairing dialog runs modally. After it, hot-plug watching and the USB server restart for the
// current device path.
void FormSetting::on_pushButton_2_clicked()
{
    Match pairing(nullptr);
    pairing.InitPairing();
    ModalRunner::exec(pairing, this, QPoint(-70, -30));
    HotPlugCallback::start(Worker::UsbChangedCallback);
    const QByteArray path = CurrentDevicePath();
    UsbServerC_Start(path.constData(), path.constData(), DeviceEventCallback);
}

void FormSetting::on_toolButton_4_clicked()
{
}

void FormSetting::on_pushButton_5_clicked()
{
}

// A wireless current device gives its own class. A wired one gives the class of the first wireless
// attached device with receiver flags and a known mode, but only when exactly two devices are
// attached. In every other case it gives 0.
int FormSetting::currentReceiverClass() const
{
    const DeviceAllInfo info = CurrentDeviceInfo();
    if (!info.wired)
        return ReceiverClass(info.mode);
    if (AttachedDevices.size() != 2)
        return 0;
    for (const DeviceAllInfo& device : AttachedDevices) {
        if (!device.wired && !device.receiverFlags.isEmpty() && ReceiverKinds::ofMode(device.mode))
            return ReceiverClass(device.mode);
    }
    return 0;
}

// Offline: only the receiver text, from the current device's version. Online and wireless: both
// texts. Online and wired: the mouse firmware, plus the version of the wireless device with
// receiver flags when exactly two are attached.
void FormSetting::versionTexts(QString& receiverText, QString& mouseText) const
{
    const DeviceAllInfo info = CurrentDeviceInfo();
    receiverText.clear();
    mouseText.clear();
    if (!info.online) {
        receiverText = info.version;
        return;
    }
    mouseText = info.firmwareVersion;
    if (!info.wired) {
        receiverText = info.version;
        return;
    }
    if (AttachedDevices.size() != 2)
        return;
    for (const DeviceAllInfo& device : AttachedDevices) {
        if (!device.wired && !device.receiverFlags.isEmpty()) {
            receiverText = device.version;
            return;
        }
    }
}

// Waiting shows WaitUpdate.png with a hover picture; otherwise Confirm.png is the border image.
void FormSetting::setUpdateWaitingLook(bool waiting)
{
    const QString head = QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                                        "color: rgb(")
                         + buttonColor + QStringLiteral(";);");
    if (waiting)
        ui->Receive_2->setStyleSheet(head + QStringLiteral("background-image: url(") + picturePath
                                     + QStringLiteral("WaitUpdate.png);}QToolButton::hover{background-image: url(")
                                     + picturePath + QStringLiteral("WaitUpdateHover.png);}"));
    else
        ui->Receive_2->setStyleSheet(head + QStringLiteral("border-image: url(") + picturePath
                                     + QStringLiteral("Confirm.png);}"));
}

// 0 fills the versions and marks whether an update waits. 1 and 2 hide the receiver and mouse
// markers. 3 restores the button text. 4 also clears the run flags and hides both markers. 5 does
// what 4 does and refills the versions. 6 clears them.
void FormSetting::SetVer(int index)
{
    switch (index) {
    case 0: {
        QString receiverText;
        QString mouseText;
        versionTexts(receiverText, mouseText);
        // First: the check the frame's signal opens reads the versions from these labels.
        ui->label_5->setText(receiverText);
        ui->label_7->setText(mouseText);
        // Without the firmware folder, the availability flags keep their old values and no
        // UpdateFrame signal goes out.
        if (QDir(FirmwareFolder()).exists()) {
            const int receiverClass = currentReceiverClass();
            MouseUpdateAvailable = CheckFirmwareFile(FirmwareUpdatePlan::KindMouse, mouseText, receiverClass);
            ReceiverUpdateAvailable = CheckFirmwareFile(FirmwareUpdatePlan::KindReceiver, receiverText, receiverClass);
            const bool waiting = MouseUpdateAvailable || ReceiverUpdateAvailable;
            PostMsg::Instance()->EmitUpdateFrame(waiting);
            setUpdateWaitingLook(waiting);
        }
        break;
    }
    case 1:
        ui->toolButton_2->hide();
        break;
    case 2:
        ui->toolButton_3->hide();
        break;
    case 3:
    case 4:
    case 5:
        ui->Receive_2->setText(updateButtonText);
        if (index == 3)
            break;
        ui->toolButton_2->hide();
        ui->toolButton_3->hide();
        receiverUpToDate = false;
        mouseUpToDate = false;
        mouseUpdating = false;
        receiverUpdating = false;
        if (index == 5) {
            QString receiverText;
            QString mouseText;
            versionTexts(receiverText, mouseText);
            ui->label_5->setText(receiverText);
            ui->label_7->setText(mouseText);
        }
        break;
    case 6:
        ui->label_5->clear();
        ui->label_7->clear();
        break;
    default:
        break;
    }
}

void FormSetting::SetVerText()
{
    ui->Receive_2->setText(upToDateText);
}

// 0 is the receiver and 1 the mouse. The text also goes into the shared device info, so later
// versionTexts calls read it; any other index changes nothing.
void FormSetting::SlotLabelText(int index, QString Text)
{
    if (index == 0) {
        ui->label_5->setText(Text);
        EditCurrentDeviceInfo([&Text](DeviceAllInfo& info) { info.version = Text; });
    } else if (index == 1) {
        ui->label_7->setText(Text);
        EditCurrentDeviceInfo([&Text](DeviceAllInfo& info) { info.firmwareVersion = Text; });
    }
}

void FormSetting::SlotLabelTextB(QString TextA, QString Text)
{
    ui->label_5->setText(TextA);
    // Only the exact text "true" gives the waiting look.
    setUpdateWaitingLook(Text == QLatin1String("true"));
}

// Hiding just closes the dialog, and a button that already reads up to date opens nothing.
// receiverUpToDate is cleared first, so only this check can set it. A ready check shows the dialog
// in its ready state, an up-to-date receiver only changes the text, and otherwise the dialog shows
// the failure that checkFailed set.
void FormSetting::SlotUpdateFrame(bool IsVis)
{
    UpDateRepair* dialog = UpdateRepairDialog;
    if (!dialog)
        return;
    if (!IsVis) {
        dialog->close();
        return;
    }
    if (ui->Receive_2->text() == upToDateText)
        return;
    receiverUpToDate = false;
    // Centres the dialog on this page, moved 75 left and 65 up, as the other notices are.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    dialog->move(origin.x() + (width() - dialog->width()) / 2 - 75,
                 origin.y() + (height() - dialog->height()) / 2 - 65);
    dialog->setModal(true);
    dialog->ResetState();
    if (ChechIsUpDate()) {
        dialog->ShowReadyState();
        dialog->show();
    } else if (receiverUpToDate) {
        ui->Receive_2->setText(upToDateText);
    } else {
        dialog->show();
    }
}

void FormSetting::on_Receive_2_clicked()
{
    SlotUpdateFrame(true);
}

void FormSetting::SlotCheckUpdate()
{
    // A device that leaves or comes back leaves the update's result as it stands.
    if (UpdateRepairDialog && UpdateRepairDialog->ShowsRun())
        return;
    if (ChechIsUpDate() && UpdateRepairDialog)
        UpdateRepairDialog->ShowReadyState();
}

void FormSetting::checkFailed(const QString& message)
{
    if (!UpdateRepairDialog)
        return;
    UpdateRepairDialog->SetMessage(message);
    UpdateRepairDialog->ShowCheckState();
}

// The check reads the version labels, so SetVer(0) must have filled them. driveGroup becomes
// "Drive1" for driveIndex 0. Each optional result overwrites its member only when present. A check
// that is not ready also puts its message into the dialog.
bool FormSetting::ChechIsUpDate()
{
    using namespace FirmwareUpdatePlan;
    const Catalogue catalogue = Catalogue::load();
    const int driveIndex = CurrentDeviceInfo().driveIndex;
    driveGroup = QStringLiteral("Drive%1").arg(driveIndex + 1);
    UpdateCid = catalogue.option().cid;
    const PageCheck check =
        CheckPageUpdate({AttachedDevices, ParseUpdateFailInfo(ReadUpdateFailInfo()), catalogue.model(driveIndex),
                         UpdateCid, ui->label_5->text(), ui->label_7->text(), LibraryBootDevices});
    UpdateReceiverKind = check.receiverClass;
    mouseRepairPending = check.mouseRepairPending ? 1 : 0;
    if (check.receiverImageName)
        receiverImageName = *check.receiverImageName;
    if (check.repairReceiverName)
        repairReceiverName = *check.repairReceiverName;
    if (check.mouseDue)
        MouseUpdateAvailable = *check.mouseDue;
    if (check.pendingCount)
        PendingUpdateCount = *check.pendingCount;
    if (check.receiverUpToDate)
        receiverUpToDate = true;
    if (!check.ready)
        checkFailed(checkText(check.message));
    return check.ready;
}

// PageMessage::None, or any value not listed, gives an empty text.
QString FormSetting::checkText(FirmwareUpdatePlan::PageMessage message) const
{
    using FirmwareUpdatePlan::PageMessage;
    switch (message) {
    case PageMessage::UpToDate:
        return upToDateText;
    case PageMessage::NoTarget:
        return noTargetText;
    case PageMessage::SeveralTargets:
        return severalTargetsText;
    case PageMessage::NoMatchingReceiver:
        return noMatchingReceiverText;
    case PageMessage::NoCableMouse:
        return noCableMouseText;
    case PageMessage::NoDevice:
        return noDeviceText;
    case PageMessage::SeveralMice:
        return severalMiceText;
    case PageMessage::SeveralReceivers:
        return severalReceiversText;
    case PageMessage::None:
        break;
    }
    return QString();
}

// Sets the run flags before the timer starts, so the first tick meets step Prepare. ScanAllowed
// stays false until endRun sets it again. The version text taken here is passed to every tick of
// the run.
void FormSetting::startRun(int kind)
{
    const bool receiver = kind == FirmwareUpdatePlan::KindReceiver;
    FirmwareUpdateRunning = true;
    updateStep = FirmwareUpdatePlan::RunStep::Prepare;
    runVersionText = (receiver ? ui->label_5 : ui->label_7)->text();
    runMarker(kind)->hide();
    // Hides the other device's marker.
    SetVer(receiver ? 2 : 1);
    ScanAllowed = false;
    (receiver ? DongleCheckTimer : MouseCheckTimer)->start(Timing::scaled(1000));
    (receiver ? receiverUpdating : mouseUpdating) = true;
}

// The receiver goes first unless it is not due and a mouse repair waits. An up-to-date receiver
// goes straight on to SlotContinue. releaseDialog returns at once while a run is flagged as
// updating, so the dialog stays busy.
void FormSetting::on_Start()
{
    bootCounts.fill(0);
    runEndMessage = upToDateText;
    if (UpdateRepairDialog)
        UpdateRepairDialog->ShowBusyState();
    const bool receiverDue =
        FindNewFirmware(FirmwareUpdatePlan::KindReceiver, ui->label_5->text(), repairReceiverName, uint8_t(UpdateCid),
                        uint8_t(Catalogue::load().model(CurrentDeviceInfo().driveIndex).mid));
    if (!receiverDue && mouseRepairPending == 1) {
        reportToUser = true;
        on_Mouse_clicked();
    } else if (!IsUpgrading() && !mouseUpdating && !receiverUpToDate) {
        startRun(FirmwareUpdatePlan::KindReceiver);
    } else if (receiverUpToDate) {
        setUpdateWaitingLook(false);
        SlotContinue(0);
    }
    releaseDialog();
}

// Each device follows only when the other's state allows it. If both fire, on_Receive_clicked
// returns because mouseUpdating is already set.
void FormSetting::SlotContinue(int)
{
    bootCounts.fill(0);
    if (MouseUpdateAvailable && FirmwareUpdatePlan::RunLetsOtherFollow(ReceiverUpgradeState)) {
        reportToUser = true;
        on_Mouse_clicked();
    }
    if (ReceiverUpdateAvailable && FirmwareUpdatePlan::RunLetsOtherFollow(MouseUpgradeState)) {
        reportToUser = true;
        on_Receive_clicked();
    }
}

void FormSetting::on_Receive_clicked()
{
    // The class is refreshed even when the guard below then returns.
    UpdateReceiverKind = currentReceiverClass();
    if (receiverUpToDate || mouseUpdating)
        return;
    startRun(FirmwareUpdatePlan::KindReceiver);
}

void FormSetting::on_Mouse_clicked()
{
    const DeviceAllInfo info = CurrentDeviceInfo();
    // A wired current device needs the first attached device to be wired with the same ids once
    // shifted right by 8; otherwise progress stops half way and no run starts.
    if (info.wired) {
        const bool cableMouse = !AttachedDevices.isEmpty() && AttachedDevices.first().wired
                                && (AttachedDevices.first().ids >> 8) == (info.ids >> 8);
        if (!cableMouse) {
            FirmwareUpdatePlan::EmitProgress(FirmwareUpdatePlan::UpdateProgress::StoppedHalfWay);
            return;
        }
    }
    if (!mouseUpToDate && !receiverUpdating)
        startRun(FirmwareUpdatePlan::KindMouse);
    else if (mouseUpToDate)
        ui->Receive_2->setText(upToDateText);
}

// Both timers feed the same shared step; the kind passed tells FirmwareUpdateRun which device's
// state to use.
void FormSetting::onDongleCheckTimer()
{
    UpdateStep(updateStep, FirmwareUpdatePlan::KindReceiver, runVersionText);
}

void FormSetting::onMouseCheckTimer()
{
    UpdateStep(updateStep, FirmwareUpdatePlan::KindMouse, runVersionText);
}

void FormSetting::endUpToDate(int kind)
{
    runEndMessage = upToDateText;
    // The state is set before endRun, because EndOfRun decides from it.
    runState(kind) = FirmwareUpdatePlan::RunState::UpToDate;
    endRun(kind);
    (kind == FirmwareUpdatePlan::KindReceiver ? receiverUpToDate : mouseUpToDate) = true;
    updateStep = FirmwareUpdatePlan::RunStep::Finish;
}

// At step Prepare, the cid and mid are read fresh and kept for the rest of the run.
// FirmwareUpdateRun is built anew each tick, so everything it needs travels in the Tick and comes
// back in the Outcome.
void FormSetting::UpdateStep(int step, int kind, QString versionText)
{
    const Catalogue catalogue = Catalogue::load();
    const CatalogueModel& model = catalogue.model(CurrentDeviceInfo().driveIndex);
    if (step == FirmwareUpdatePlan::RunStep::Prepare) {
        UpdateCid = catalogue.option().cid;
        UpdateMid = model.mid;
    }
    const FirmwareUpdateRun::Tick tick{
        step,      runState(kind),      versionText,     UpdateReceiverKind, mouseRepairPending, UpdateCid,
        UpdateMid, CurrentDeviceInfo(), AttachedDevices, bootCounts,         receiverPaths};
    applyRunStep(kind, FirmwareUpdateRun(kind, model).step(tick), tick);
}

// A reference into the shared globals: assigning through it changes ReceiverUpgradeState or
// MouseUpgradeState.
int& FormSetting::runState(int kind)
{
    return kind == FirmwareUpdatePlan::KindReceiver ? ReceiverUpgradeState : MouseUpgradeState;
}

// The boot counts and any receiver paths are taken before the action, so the next tick sees them.
// A refused flash applies the refusal outcome, with its own progress, before this outcome's
// progress goes out.
void FormSetting::applyRunStep(int kind, const FirmwareUpdateRun::Outcome& out, const FirmwareUpdateRun::Tick& tick)
{
    using Action = FirmwareUpdateRun::Action;
    bootCounts = out.bootCounts;
    if (out.receiverPaths)
        receiverPaths = *out.receiverPaths;
    switch (out.action) {
    case Action::None:
        runState(kind) = out.state;
        updateStep = out.step;
        break;
    case Action::EndUpToDate:
        endUpToDate(kind);
        break;
    case Action::EndWithoutTarget:
        runState(kind) = out.state;
        endRun(kind);
        reportMissingTarget(kind, runMessageText(out.message));
        updateStep = out.step;
        break;
    case Action::Flash:
        UpdateKind = kind;
        runState(kind) = out.state;
        if (StartPageUpgrade(kind, out.image)) {
            updateStep = out.step;
            break;
        }
        // Nothing was flashed: a failure for the dialog, and no repair record.
        applyRunStep(kind, FirmwareUpdateRun::HandOverRefused(tick), tick);
        break;
    case Action::Finish:
        finishRun(kind, out.followUp);
        break;
    }
    if (out.progress)
        FirmwareUpdatePlan::EmitProgress(*out.progress);
}

QString FormSetting::runMessageText(FirmwareUpdateRun::Message message) const
{
    switch (message) {
    case FirmwareUpdateRun::Message::NoTarget:
        return noTargetText;
    case FirmwareUpdateRun::Message::NoCableMouse:
        return WiredModeText;
    case FirmwareUpdateRun::Message::SeveralTargets:
        return severalTargetsText;
    case FirmwareUpdateRun::Message::None:
        break;
    }
    return QString();
}

// A run the user did not start directly only shows the device's marker. Otherwise the notice shows
// without blocking, and reportToUser is cleared so the next silent end uses the marker again.
void FormSetting::reportMissingTarget(int kind, const QString& message)
{
    runEndMessage = message;
    if (!reportToUser) {
        runMarker(kind)->show();
        return;
    }
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    noticeDialog->move(origin.x() + (width() - noticeDialog->width()) / 2 - 75,
                       origin.y() + (height() - noticeDialog->height()) / 2 - 65);
    noticeDialog->setModal(true);
    noticeDialog->SetWarningText(message);
    noticeDialog->show();
    reportToUser = false;
}

// Stops both timers, whichever one ran. The follow-up may start the other device's run at once,
// and releaseDialog then sees its updating flag.
void FormSetting::finishRun(int kind, FirmwareUpdateRun::FollowUp followUp)
{
    (kind == FirmwareUpdatePlan::KindReceiver ? receiverUpdating : mouseUpdating) = false;
    endRun(kind);
    reportToUser = false;
    DongleCheckTimer->stop();
    MouseCheckTimer->stop();
    FirmwareUpdateRunning = false;
    if (followUp == FirmwareUpdateRun::FollowUp::MouseRepair) {
        reportToUser = true;
        on_Mouse_clicked();
    } else if (followUp == FirmwareUpdateRun::FollowUp::Continue) {
        SlotContinue(0);
    }
    releaseDialog();
}

// Acts only when no run is flagged, the dialog exists and it is busy. A Done state emits Done
// progress and leaves the dialog as it is. Otherwise the run's message shows, or the up-to-date
// text when that message is empty.
void FormSetting::releaseDialog()
{
    UpDateRepair* dialog = UpdateRepairDialog;
    if (!dialog || receiverUpdating || mouseUpdating || !dialog->IsBusy())
        return;
    if (ReceiverUpgradeState == FirmwareUpdatePlan::RunState::Done
        || MouseUpgradeState == FirmwareUpdatePlan::RunState::Done) {
        FirmwareUpdatePlan::EmitProgress(FirmwareUpdatePlan::UpdateProgress::Done);
        return;
    }
    dialog->SetMessage(runEndMessage.isEmpty() ? upToDateText : runEndMessage);
    dialog->ShowCheckState();
}

void FormSetting::EndUpdateStepA()
{
    endRun(FirmwareUpdatePlan::KindReceiver);
}

void FormSetting::EndUpdateStepB()
{
    endRun(FirmwareUpdatePlan::KindMouse);
}

// Scanning is allowed again and the step set to Finish on every end. The other effects follow what
// EndOfRun gives for this kind and state.
void FormSetting::endRun(int kind)
{
    const bool receiver = kind == FirmwareUpdatePlan::KindReceiver;
    const FirmwareUpdatePlan::RunEnd end = FirmwareUpdatePlan::EndOfRun(kind, runState(kind));
    ScanAllowed = true;
    if (end.hideMarker)
        runMarker(kind)->hide();
    if (end.upToDateText)
        ui->Receive_2->setText(upToDateText);
    if (end.removeFailRecord)
        RemoveUpdateFailInfo();
    if (end.plainLook)
        setUpdateWaitingLook(false);
    if (end.clearAvailable)
        (receiver ? ReceiverUpdateAvailable : MouseUpdateAvailable) = false;
    updateStep = FirmwareUpdatePlan::RunStep::Finish;
}

QToolButton* FormSetting::runMarker(int kind) const
{
    return kind == FirmwareUpdatePlan::KindReceiver ? ui->toolButton_2 : ui->toolButton_3;
}

// A nested event loop: timers, hub slots and clicks all run during the wait, so a caller must
// expect this page's state to change before it returns.
void FormSetting::WaitInEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
