/*
 * Runs the page that maps each mouse button to a function. Clicking a selector opens the function
 * list and a sub-panel on the function that button has, read from ButtonType and ButtonValue1/2;
 * clicking an option writes the function through a device setter for the checked selector, and
 * only on success relabels that selector and updates the arrays. Fills arrive from PostMsg as
 * records: showButtons rebuilds the arrays and labels and, for macro buttons, writes the macro
 * files. Selector labels double as state: the left-click guard, macro renames and deletes compare
 * them with option texts and macro names.
 */
#include "Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "HIDUsb.h"
#include "buttons/FireKey.h"
#include "buttons/GroupKey.h"
#include "common/ContainReset.h"
#include "common/ExeIsRun.h"
#include "common/FilePicker.h"
#include "common/KeyNumberLimit.h"
#include "common/LeftButtonOnly.h"
#include "common/MakeMacro.h"
#include "common/ModalRunner.h"
#include "common/UpDataParam.h"
#include "common/UpDateWarning.h"
#include "common/WindowLook.h"
#include "core/ButtonFunctionText.h"
#include "core/ButtonMacroFile.h"
#include "core/Catalogue.h"
#include "core/ConfigExportFile.h"
#include "core/DeviceInfoCache.h"
#include "core/DeviceSetters.h"
#include "core/DpiLockCodes.h"
#include "core/DriverSensorFile.h"
#include "core/Globals.h"
#include "core/HotPlugCallback.h"
#include "core/KeyCodes.h"
#include "core/LanguageTables.h"
#include "core/MacroFiles.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "core/Worker.h"
#include "platform/Paths.h"
#include "platform/ScreenDpi.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QListView>
#include <QMouseEvent>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace
{
    // The selector of each button, by button index.
    const char* const SelectorNames[12] = {"FireKey", "RightKey", "BackKey", "TopMusic", "StartPause", "BackMusic",
                                           "Button7", "Button8",  "Button9", "Button10", "Button11",   "Button12"};

    // A style sheet for the page's mouse picture, mouse<number>.png centred in folder; this page
    // only asks for picture 0.
    QString mousePicture(const QString& folder, int number)
    {
        return WindowLook::centredPicture(QStringLiteral("widget"), folder,
                                          QStringLiteral("mouse") + QString::number(number) + QStringLiteral(".png"));
    }

    // Property names pictureRule takes for a picture: a positioned background, or a border image
    // stretched over the button.
    const QString BackgroundImage = QStringLiteral("background-image");
    const QString BorderImage = QStringLiteral("border-image");

    // The option panels' buttons.
    QString subMenuLook(const QString& colour, const QString& folder)
    {
        // Normal and checked buttons keep the catalogue's text colour; only the picture changes.
        const QString text = WindowLook::textColour(colour);
        return WindowLook::pictureRule(QStringLiteral("QToolButton"), BorderImage, folder,
                                       QStringLiteral("CMenuTitle.png"), text)
               + WindowLook::pictureRule(QStringLiteral("QToolButton:checked"), BorderImage, folder,
                                         QStringLiteral("CMenuTitleChecked.png"), text, QStringLiteral(" "));
    }

    // The selector list: transparent contents, selectors on a centred picture that swaps when
    // checked, and number labels in black on their own picture.
    QString selectorListLook(const QString& colour, const QString& folder)
    {
        const QString normal = QStringLiteral("AMenuTitle.png");
        return QStringLiteral("#scrollAreaWidgetContents_11{background-color:transparent;border:none;}")
               + WindowLook::pictureRule(QStringLiteral("QToolButton"), BackgroundImage, folder, normal,
                                         WindowLook::CentredPicture + WindowLook::textColour(colour))
               + WindowLook::pictureRule(QStringLiteral("QToolButton:checked"), BackgroundImage, folder,
                                         QStringLiteral("AMenuTitleChecked.png"), {}, QStringLiteral(" "))
               + WindowLook::pictureRule(QStringLiteral("QToolButton:unchecked"), BackgroundImage, folder, normal, {},
                                         QStringLiteral(" "))
               + WindowLook::pictureRule(QStringLiteral("QLabel"), BackgroundImage, folder,
                                         QStringLiteral("LabelNumber.png"),
                                         QStringLiteral("color: rgb(0, 0, 0);") + WindowLook::CentredPicture);
    }

    // Number markers: one picture each for rest, hover and press; the press rule also drops the
    // left padding.
    QString markerLook(const QString& folder)
    {
        return WindowLook::pictureRule(QStringLiteral("QToolButton"), BackgroundImage, folder,
                                       QStringLiteral("NumberOrigin.png"),
                                       QStringLiteral("color: rgb(0, 0, 0);") + WindowLook::CentredPicture)
               + WindowLook::pictureRule(QStringLiteral("QToolButton:hover"), BackgroundImage, folder,
                                         QStringLiteral("NumberHover.png"))
               + WindowLook::pictureRule(QStringLiteral("QToolButton:pressed"), BackgroundImage, folder,
                                         QStringLiteral("NumberClick.png"), QStringLiteral("padding-left: 0px;"));
    }

    // The function list's options: white text over a centred picture, its own picture when checked.
    QString optionLook(const QString& folder, const QString& normal, const QString& checked)
    {
        const QString white = QStringLiteral("color: rgb(255,255,255);");
        return WindowLook::pictureRule(QStringLiteral("QToolButton"), BackgroundImage, folder, normal,
                                       QStringLiteral("border:0px;") + white
                                           + QStringLiteral("background-position:center;background-repeat:no-repeat;"))
               + WindowLook::pictureRule(QStringLiteral("QToolButton:checked"), BackgroundImage, folder, checked,
                                         white);
    }

    // Macro list buttons: the hover rule clears any background image, so only the border image
    // shows.
    QString macroButtonLook(const QString& colour, const QString& folder)
    {
        return WindowLook::pictureRule(QStringLiteral("QToolButton"), BorderImage, folder,
                                       QStringLiteral("CMenuTitle.png"), WindowLook::textColour(colour))
               + QStringLiteral("QToolButton:hover{background-image: none;}")
               + WindowLook::pictureRule(QStringLiteral("QToolButton:checked"), BorderImage, folder,
                                         QStringLiteral("CMenuTitleChecked.png"));
    }

    // Online as the USB finder sees the path of the current device.
    bool deviceOnline()
    {
        return UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData());
    }

    // The selectors in the order every search for the selected button takes them, with their button index.
    struct SelectorRow
    {
        const char* selector;
        int index;
    };
    // StartPause comes before TopMusic here, unlike index order; selectedButton returns the first
    // checked one in this order, and markSelector maps marker n to row n - 1, so marker 4 marks
    // index 4 and marker 5 marks index 3.
    const SelectorRow VisitingOrder[12] = {{"FireKey", 0},  {"RightKey", 1},  {"BackKey", 2},   {"StartPause", 4},
                                           {"TopMusic", 3}, {"BackMusic", 5}, {"Button7", 6},   {"Button8", 7},
                                           {"Button9", 8},  {"Button10", 9},  {"Button11", 10}, {"Button12", 11}};

    // Options that write a plain function; the first-level ones clear the panels' checks first.
    struct PlainOption
    {
        const char* option;
        int type;
        int value1;
        // True rows clear the function group's and the macro buttons' checks before the write; the
        // others are chosen inside a sub-panel and keep them.
        bool firstLevel;
    };
    // Mouse-button values are bits, 1 for the first row to 16 for the fifth; openSelector maps a
    // value back to its option by the same bits, and a value that is no single bit matches none.
    const PlainOption PlainOptions[] = {
        {"LeftKey_3", KeyMouseButton, 1, true},
        {"RightKey_3", KeyMouseButton, 2, true},
        {"MidKey", KeyMouseButton, 4, true},
        {"BackKey_2", KeyMouseButton, 8, true},
        {"ForWardKey", KeyMouseButton, 16, true},
        {"DPI_2", KeyReportRateSwitch, 0, true},
        {"DPI_3", KeyProfileSwitch, 0, true},
        {"DPI_5", KeyNone, 0, true},
        {"VolumeUp_8", KeyDpiSwitch, 1, false},
        {"VolumeUp_9", KeyDpiSwitch, 2, false},
        {"VolumeUp_10", KeyDpiSwitch, 3, false},
        {"VolumeUp_2", KeyHorizontalScroll, 1, false},
        {"VolumeDown_2", KeyHorizontalScroll, 2, false},
        {"VolumeUp_14", KeyVerticalScroll, 1, false},
        {"VolumeDown_14", KeyVerticalScroll, 2, false},
        {"VolumeUp_4", KeyLightToggle, 0, false},
        {"VolumeUp_5", KeyLightToggle, 1, false},
        {"VolumeUp_6", KeyLightToggle, 3, false},
        {"VolumeUp_7", KeyLightToggle, 4, false},
    };

    // The DPI-lock options and the resolution each locks; their rows in the DPI-lock list follow this order.
    struct DpiLockOption
    {
        const char* option;
        int dpi;
    };
    // A row's position here is the row openSelector scrolls the DPI-lock list to: a lock of 800 is
    // row 7. assignDpiLock turns the dpi into the sensor's code; openSelector turns the code back
    // and looks the dpi up here.
    const DpiLockOption DpiLockOptions[12] = {{"VolumeUp_11", 100},  {"VolumeUp_12", 200},  {"VolumeUp_13", 300},
                                              {"VolumeUp_16", 400},  {"VolumeUp_15", 500},  {"VolumeUp_19", 600},
                                              {"VolumeUp_20", 700},  {"VolumeUp_22", 800},  {"VolumeUp_18", 900},
                                              {"VolumeUp_24", 1000}, {"VolumeUp_23", 1100}, {"VolumeUp_21", 1200}};

    // Where each language text goes, by its position in the page's row.
    struct TextPlace
    {
        int position;
        const char* widget;
    };
    // Several widgets share a position and so take the same text, for instance FireKey and
    // LeftKey_3 at 4; positions 48 to 50 and 53 go to prefixes and units in SlotAllLanguage
    // instead.
    const TextPlace TextPlaces[] = {
        {1, "Reset"},          {2, "ImportData"},     {3, "OutputData"},     {4, "FireKey"},
        {4, "LeftKey_3"},      {5, "RightKey"},       {5, "RightKey_3"},     {6, "BackKey"},
        {6, "MidKey"},         {7, "StartPause"},     {7, "ForWardKey"},     {8, "TopMusic"},
        {8, "BackKey_2"},      {9, "BackMusic"},      {9, "VolumeUp_8"},     {10, "Button9"},
        {10, "Button10"},      {10, "DPI_2"},         {11, "DPI_3"},         {12, "Button11"},
        {12, "DPI_6"},         {13, "DPI_8"},         {14, "Button12"},      {14, "DPI_5"},
        {15, "DPI_13"},        {16, "DPI_11"},        {17, "DPI_10"},        {18, "DPI_9"},
        {19, "DPI_7"},         {20, "DPI_12"},        {21, "DPI_4"},         {22, "Player"},
        {23, "StartPause_2"},  {24, "BackMusic_2"},   {25, "TopMusic_2"},    {26, "Mute"},
        {27, "VolumeUp"},      {28, "VolumeDown"},    {29, "VolumeDown_4"},  {30, "VolumeDown_5"},
        {31, "VolumeDown_6"},  {32, "VolumeDown_3"},  {33, "VolumeDown_9"},  {34, "VolumeDown_7"},
        {35, "VolumeDown_10"}, {36, "VolumeDown_12"}, {37, "VolumeDown_13"}, {38, "VolumeDown_11"},
        {39, "VolumeUp_4"},    {40, "VolumeUp_5"},    {41, "VolumeUp_6"},    {42, "VolumeUp_7"},
        {43, "label_3"},       {44, "VolumeUp_2"},    {45, "VolumeDown_2"},  {46, "VolumeUp_14"},
        {47, "VolumeDown_14"}, {52, "VolumeDown_8"}};

    // The function list's seventeen options take the language's font.
    const char* const FunctionListOptions[17] = {
        "LeftKey_3", "RightKey_3", "MidKey", "BackKey_2", "ForWardKey", "DPI_2", "DPI_3",  "DPI_6", "DPI_8",
        "DPI_5",     "DPI_13",     "DPI_11", "DPI_4",     "DPI_9",      "DPI_7", "DPI_12", "DPI_10"};

    // Type, value 1 and value 2 of each button as the mouse leaves the factory.
    const KeyFunction FactoryFunctions[12] = {
        {KeyMouseButton, 1, 0},      {KeyMouseButton, 2, 0},      {KeyMouseButton, 4, 0}, {KeyMouseButton, 8, 0},
        {KeyMouseButton, 16, 0},     {KeyDpiSwitch, 1, 0},        {KeyDpiSwitch, 2, 0},   {KeyDpiSwitch, 3, 0},
        {KeyReportRateSwitch, 0, 0}, {KeyReportRateSwitch, 0, 0}, {KeyFire, 10, 3},       {KeyNone, 0, 0}};

    // What deleting a macro gives each button back without a key default: the option set checked and the
    // handler that assigns its factory function.
    struct RestoreRow
    {
        const char* option;
        // Called with true, the handler assigns its option's function to the checked selector as a
        // click would.
        void (Buttoninterface::*handler)(bool);
    };

    // Selector list scroll bar widths: openSelector picks the hidden one for RightKey, BackKey,
    // TopMusic, StartPause and BackMusic, the wide one for the rest.
    const QString WideScrollBar = QStringLiteral("QScrollBar {width:10px;}");
    const QString HiddenScrollBar = QStringLiteral("QScrollBar {width:0px;}");

    // Scrolls a list of options as near value as it can where its top edge cuts no option and the checked one
    // (of this list) shows whole, else as near the place that shows the checked one's bottom. The edges are
    // those of what the window shows of the list: the panel's frame hides a few pixel rows of it.
    void scrollToWholeOptions(QScrollArea* list, int value, const QWidget* checked)
    {
        // Layout first, so the option geometries read below are current even when the list has not
        // been laid out yet.
        QWidget* contents = list->widget();
        if (contents->layout())
            contents->layout()->activate();
        const QRegion shown = list->viewport()->visibleRegion();
        // A list not shown at all has an empty visible region; the whole viewport rectangle is
        // used then.
        const QRect band = shown.isEmpty() ? list->viewport()->rect() : shown.boundingRect();
        QVector<QRect> options;
        // Direct child widgets that are not hidden; their geometries are in contents coordinates,
        // as is the marked rectangle below.
        for (const QObject* object : contents->children()) {
            const auto* option = qobject_cast<const QWidget*>(object);
            if (option && !option->isHidden())
                options << option->geometry();
        }
        const bool mark = checked && !checked->isHidden() && contents->isAncestorOf(checked);
        // An option that is hidden or belongs to another list leaves mark false, and the searches
        // below then ask only for no cut option.
        const QRect marked = mark ? QRect(checked->mapTo(contents, QPoint(0, 0)), checked->size()) : QRect();
        // edge is the first contents row the window shows at scroll position top; a position fits
        // when no option straddles that row and, if whole, the marked option lies between it and
        // the last shown row.
        const auto fits = [&](int top, bool whole) {
            const int edge = top + band.top();
            const bool cuts = std::any_of(options.cbegin(), options.cend(), [edge](const QRect& option) {
                return option.top() < edge && option.bottom() >= edge;
            });
            return !cuts && (!whole || (marked.top() >= edge && marked.bottom() <= top + band.bottom()));
        };
        QScrollBar* bar = list->verticalScrollBar();
        const int last = bar->maximum();
        // Searches outward from wanted, the lower position first at each distance: from 45 it
        // tries 45, 44, 46, 43, 47 and so on, within 0 and the bar's maximum; -1 when no position
        // fits.
        const auto nearest = [&](int wanted, bool whole) {
            for (int off = 0; off <= last; ++off) {
                for (const int top : {wanted - off, wanted + off}) {
                    if (top >= 0 && top <= last && fits(top, whole))
                        return top;
                }
            }
            return -1;
        };
        const int wanted = qBound(0, value, last);
        int top = nearest(wanted, mark);
        // No position shows the checked option whole: aim instead where its bottom meets the shown
        // bottom and settle for no cut option.
        if (top < 0 && mark)
            top = nearest(qBound(0, marked.bottom() - band.bottom(), last), false);
        // With nothing fitting, the bounded request is used as it is.
        bar->setValue(top < 0 ? wanted : top);
    }
} // namespace

Buttoninterface::Buttoninterface(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Buttoninterface>())
{
    ui->setupUi(this);
    // Only rows and markers 1 to 5 are ever shown, whatever the mouse; the fills still keep every button.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->Number7),   static_cast<QWidget*>(ui->Number8),
                            static_cast<QWidget*>(ui->Number9),   static_cast<QWidget*>(ui->Number10),
                            static_cast<QWidget*>(ui->Number11),  static_cast<QWidget*>(ui->Number12),
                            static_cast<QWidget*>(ui->label_16),  static_cast<QWidget*>(ui->label_17),
                            static_cast<QWidget*>(ui->label_18),  static_cast<QWidget*>(ui->label_19),
                            static_cast<QWidget*>(ui->label_20),  static_cast<QWidget*>(ui->label_21),
                            static_cast<QWidget*>(ui->Button7),   static_cast<QWidget*>(ui->Button8),
                            static_cast<QWidget*>(ui->Button9),   static_cast<QWidget*>(ui->Button10),
                            static_cast<QWidget*>(ui->Button11),  static_cast<QWidget*>(ui->Button12),
                            static_cast<QWidget*>(ui->BackMusic), static_cast<QWidget*>(ui->label_13),
                            static_cast<QWidget*>(ui->Number6)})
        hidden->hide();
    PostMsg* hub = PostMsg::Instance();
    // String-based connection: signal and slot are matched by their signatures at run time.
    connect(hub, SIGNAL(SigMouseIndex(int)), this, SLOT(SlotMouseIndex(int)));
    PicturePath = ProgramFolder() + QStringLiteral("/Picture/Buttoninterface/");
    QDir().mkpath(AppDataFolder() + QStringLiteral("/usersetting/MainPage"));
    ui->widget->setStyleSheet(mousePicture(PicturePath, 0));
    // Raised styled panels: no line along the page's edge, no box around the debounce list.
    WindowLook::leavePanelUndrawn(*ui->MainWindow);
    WindowLook::leavePanelUndrawn(*ui->DebunceButton);

    // Exclusive groups: checking one button unchecks the rest of its group, which selectedButton
    // and the option panels rely on.
    SelectorGroup = new QButtonGroup(this);
    OptionGroup = new QButtonGroup(this);
    FunctionGroup = new QButtonGroup(this);
    NumberGroup = new QButtonGroup(this);
    for (QButtonGroup* group : {SelectorGroup, OptionGroup, FunctionGroup, NumberGroup})
        group->setExclusive(true);
    // Must come before the marker style loop below and before any ClearOptionChecks, which walk
    // these groups.
    InitButtonGroups();

    const CatalogueOption option = Catalogue::load().option();
    // Set before InitMacroList: the macro buttons take their look from this colour and from
    // PicturePath.
    ButtonColorText = option.buttonColor;
    InitMacroList();
    ui->DPI_3->hide(); // profile switch
    ui->DPI_9->hide(); // light toggles
    applySheets();

    // Sensor names and values feed DpiValueToCode and DpiCodeToValue, with SensorModelName picking
    // the sensor.
    const DriverSensorFile sensorFile = ReadDriverSensorFile(ProgramFile(QStringLiteral("driver_sensor.h")));
    SensorNames = sensorFile.names.toVector();
    SensorValues = sensorFile.values.toVector();

    ui->label_3->setStyleSheet(WindowLook::labelColour(option.labelColor));
    const QString commandSheet =
        WindowLook::borderImageButton(ButtonColorText, PicturePath, QStringLiteral("Reset.png"),
                                      QStringLiteral("ResetClick.png"), QStringLiteral("ResetHover.png"));
    for (QToolButton* command : {ui->Reset, ui->ImportData, ui->OutputData})
        command->setStyleSheet(commandSheet);
    const QString markerSheet = markerLook(PicturePath);
    for (QAbstractButton* marker : NumberGroup->buttons())
        marker->setStyleSheet(markerSheet);
    const QString assigning =
        optionLook(PicturePath, QStringLiteral("BMenuTitle.png"), QStringLiteral("BMenuTitleChecked.png"));
    const QString opening =
        optionLook(PicturePath, QStringLiteral("BMenuTitleB.png"), QStringLiteral("BMenuTitleCheckedB.png"));
    // Options that assign a function at once take one look; options that open a sub-panel take the
    // other below.
    for (QToolButton* option :
         {ui->LeftKey_3, ui->RightKey_3, ui->MidKey, ui->BackKey_2, ui->ForWardKey, ui->DPI_2, ui->DPI_3,
          static_cast<QToolButton*>(ui->DPI_6), static_cast<QToolButton*>(ui->DPI_8), ui->DPI_5})
        option->setStyleSheet(assigning);
    for (QToolButton* option : {ui->DPI_13, ui->DPI_11, ui->DPI_10, ui->DPI_9, ui->DPI_7, ui->DPI_12, ui->DPI_4})
        option->setStyleSheet(opening);
    ui->label->setStyleSheet(WindowLook::pictureRule(
        QStringLiteral("#label"), QStringLiteral("background-image"), PicturePath, QStringLiteral("Config.png"),
        QStringLiteral(
            "border:0px;color: rgb(255, 255, 255);background-position:center;background-repeat:no-repeat;")));

    // Blocking: the emitting thread waits until this slot has run in the GUI thread.
    connect(hub, SIGNAL(SigUpDataLightUIButton(FlashDataMap)), this, SLOT(SlotUpDataButtonUIButton(FlashDataMap)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataConfigUI(int, int, bool)), this, SLOT(SlotUpDataConfigUI(int, int, bool)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataButtonUIC(FlashDataMap)), this, SLOT(SlotUpDataButtonUIB(FlashDataMap)));
    connect(hub, SIGNAL(SigAddMacroButton()), this, SLOT(SlotAddMacroButton()));
    connect(hub, SIGNAL(SigDeleteMacroButton(QString)), this, SLOT(SlotDeleteMacroButton(QString)));
    connect(hub, SIGNAL(SigUpDataMacro(QString, int)), this, SLOT(SlotUpDataMacro(QString, int)));
    connect(hub, SIGNAL(SigMacroRename(QString, QString)), this, SLOT(SlotMacroRename(QString, QString)));
    // The factory reset also holds its emitter until the arrays are back to factory values.
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormResetButton()), Qt::BlockingQueuedConnection);

    TheWorker = new Worker(this); // the one device thread object; it takes no parent and lives for the run

    // Starts closed: page is the closed function list, page_9 the panel area with no sub-panel.
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));

    ui->groupBox->setStyleSheet(
        WindowLook::pictureRule(QStringLiteral("#groupBox "), QStringLiteral("background-image"), PicturePath,
                                QStringLiteral("TiltleBack.png"), QStringLiteral("border: 0;")));
    ui->groupBox_4->setStyleSheet(QStringLiteral("#groupBox_4 {border: 0;}"));
    ui->groupBox_2->setStyleSheet(QStringLiteral("#groupBox_2 {border: 0;}"));
    // An id selector keeps the rule to the area itself; its contents keep their own borders.
    for (QScrollArea* area : {ui->scrollArea_4, ui->scrollArea_3, ui->scrollArea_7, ui->scrollArea_8, ui->scrollArea_10,
                              ui->scrollArea_6, ui->scrollArea_9, ui->scrollArea_12})
        area->setStyleSheet(QLatin1Char('#') + area->objectName() + QStringLiteral("{border: 0;}"));
}

void Buttoninterface::InitButtonGroups()
{
    // Group ids stay automatic; buttons are found again by object name, not by id.
    for (QAbstractButton* selector : std::initializer_list<QAbstractButton*>{
             ui->FireKey, ui->RightKey, ui->BackKey, ui->StartPause, ui->TopMusic, ui->BackMusic, ui->Button7,
             ui->Button8, ui->Button9, ui->Button10, ui->Button11, ui->Button12})
        SelectorGroup->addButton(selector, -1);
    for (QAbstractButton* option : std::initializer_list<QAbstractButton*>{
             ui->LeftKey_3, ui->RightKey_3, ui->MidKey, ui->BackKey_2, ui->ForWardKey, ui->DPI_2, ui->DPI_3, ui->DPI_4,
             ui->DPI_5, ui->DPI_6, ui->DPI_7, ui->DPI_8, ui->DPI_9, ui->DPI_10, ui->DPI_11, ui->DPI_12, ui->DPI_13})
        OptionGroup->addButton(option, -1);
    for (QAbstractButton* option : std::initializer_list<QAbstractButton*>{
             ui->Player,        ui->StartPause_2,  ui->BackMusic_2,   ui->TopMusic_2,   ui->Mute,
             ui->VolumeUp,      ui->VolumeDown,    ui->VolumeDown_3,  ui->VolumeDown_4, ui->VolumeDown_5,
             ui->VolumeDown_6,  ui->VolumeDown_7,  ui->VolumeDown_8,  ui->VolumeDown_9, ui->VolumeDown_10,
             ui->VolumeDown_11, ui->VolumeDown_12, ui->VolumeDown_13, ui->VolumeUp_4,   ui->VolumeUp_5,
             ui->VolumeUp_6,    ui->VolumeUp_7,    ui->VolumeUp_11,   ui->VolumeUp_12,  ui->VolumeUp_13,
             ui->VolumeUp_15,   ui->VolumeUp_16,   ui->VolumeUp_18,   ui->VolumeUp_19,  ui->VolumeUp_20,
             ui->VolumeUp_21,   ui->VolumeUp_22,   ui->VolumeUp_23,   ui->VolumeUp_24,  ui->VolumeDown_2,
             ui->VolumeUp_2,    ui->VolumeUp_10,   ui->VolumeUp_8,    ui->VolumeUp_9,   ui->VolumeUp_14,
             ui->VolumeDown_14})
        FunctionGroup->addButton(option, -1);
    for (QAbstractButton* marker : std::initializer_list<QAbstractButton*>{
             ui->Number1, ui->Number2, ui->Number3, ui->Number4, ui->Number5, ui->Number6, ui->Number7, ui->Number8,
             ui->Number9, ui->Number10, ui->Number11, ui->Number12})
        NumberGroup->addButton(marker, -1);
}

void Buttoninterface::applySheets()
{
    const QString transparent = QStringLiteral("background-color:transparent;border:none;");
    const QString subMenu = subMenuLook(ButtonColorText, PicturePath);
    // Each option panel's scroll contents go transparent and its page takes the option-button
    // look.
    ui->scrollAreaWidgetContents_3->setStyleSheet(transparent);
    ui->page_3->setStyleSheet(subMenu);
    ui->scrollAreaWidgetContents_4->setStyleSheet(transparent);
    ui->page_9->setStyleSheet(subMenu);
    ui->scrollAreaWidgetContents_6->setStyleSheet(transparent);
    ui->page_4->setStyleSheet(subMenu);
    ui->scrollAreaWidgetContents_8->setStyleSheet(transparent);
    ui->page_6->setStyleSheet(subMenu);
    ui->scrollAreaWidgetContents_9->setStyleSheet(transparent);
    ui->page_7->setStyleSheet(subMenu);
    ui->scrollAreaWidgetContents_12->setStyleSheet(transparent);
    ui->page_10->setStyleSheet(subMenu);
    // The selector list's contents take their own sheet, which also carries their number labels.
    ui->scrollAreaWidgetContents_11->setStyleSheet(selectorListLook(ButtonColorText, PicturePath));
    ui->scrollAreaWidgetContents_10->setStyleSheet(transparent);
    ui->page_8->setStyleSheet(subMenu);
    ui->scrollArea_11->setFrameShape(QFrame::NoFrame);

    const CatalogueOption option = Catalogue::load().option();
    ui->ProjectChoose->setStyleSheet(WindowLook::comboBoxSheet(PicturePath, option.comboxTextColor,
                                                               option.comboxSelectColor, option.comboxBackGroundColor)
                                     + QStringLiteral("QComboBox:disabled{color: rgb(0, 0, 0);}"));
    auto* profileView = new QListView(nullptr); // the combo takes it over
    profileView->setStyleSheet(WindowLook::comboListSheet(option.comboxSelectColor));
    ui->ProjectChoose->setView(profileView);
}

void Buttoninterface::InitMacroList()
{
    MacroListWidget = new QWidget(this);
    MacroListWidget->setFixedSize(205, 220); // draws no background and no frame of its own
    MacroLayout = new QVBoxLayout(MacroListWidget);
    // The layout resizes the contents to its size hint, so the scroll range grows with the macro
    // buttons added.
    MacroLayout->setSizeConstraint(QLayout::SetFixedSize);
    ui->scrollArea_7->setWidget(MacroListWidget);  // deletes the form's empty contents
    MacroListWidget->setAutoFillBackground(false); // the scroll area turned it on; the list stays transparent
    makeMacroButtons();
}

void Buttoninterface::makeMacroButtons()
{
    // A rebuild can run inside a macro button's own click (a nested event loop); the old buttons go later.
    for (QToolButton* button : qAsConst(MacroButtons)) {
        // Out of the layout and the function group at once so nothing reaches them, hidden now,
        // deleted once control is back in the event loop.
        MacroLayout->removeWidget(button);
        FunctionGroup->removeButton(button);
        button->hide();
        button->deleteLater();
    }
    MacroButtons.clear();

    // The named font at 9 points, scaled down by logical DPI over 96: at 144 DPI it is set to 6
    // points.
    QFont font(QStringLiteral("微软雅黑"), 9);
    font.setPointSizeF(font.pointSizeF() / (LogicalDpiX() / 96.0));
    QFileInfoList entries = MacroFolderEntries();
    // Only the first entry whose name contains xml leaves the list; count is taken after that, so
    // a second such entry, skipped in the loop, still counts toward the placeholders.
    const auto firstXml = std::find_if(entries.begin(), entries.end(), [](const QFileInfo& entry) {
        return entry.fileName().contains(QLatin1String("xml"));
    });
    if (firstXml != entries.end())
        entries.erase(firstXml);
    const int count = entries.size();
    const QString sheet = macroButtonLook(ButtonColorText, PicturePath);
    // Each button and placeholder goes into MacroButtons and the layout with the shared look and
    // font.
    const auto makeButton = [&] {
        auto* button = new QToolButton(MacroListWidget);
        button->setStyleSheet(sheet);
        button->setFont(font);
        button->setCheckable(true);
        MacroLayout->addWidget(button);
        MacroButtons.append(button);
        return button;
    };
    for (const QFileInfo& entry : qAsConst(entries)) {
        if (entry.fileName().contains(QLatin1String("xml")))
            continue;
        QToolButton* button = makeButton();
        // Every .ini in the name is removed: big.ini shows as big.
        button->setText(entry.fileName().remove(QStringLiteral(".ini")));
        button->setMinimumSize(174, 22);
        // In FunctionGroup, so choosing a macro unchecks the other function options.
        FunctionGroup->addButton(button, -1);
        // The macro buttons report to slotButtonClicked, which finds the file by the button's
        // text.
        connect(button, SIGNAL(clicked(bool)), this, SLOT(slotButtonClicked(bool)));
    }
    // A short list keeps its buttons at the top of the panel.
    if (count >= 1 && count <= 6) {
        // One to six files get disabled, hidden placeholders up to seven entries: 2 files add 5.
        // With no files MacroButtons stays empty, which on_DPI_10 reads as no macros.
        for (int i = count; i < 7; ++i) {
            QToolButton* placeholder = makeButton();
            placeholder->setEnabled(false);
            placeholder->setMinimumSize(174, 23);
            placeholder->hide();
        }
    }
}

void Buttoninterface::SaveButtonFunction(int index, int type, int value1, int value2)
{
    // The shown rows and a restore's selector may outnumber the entries the last fill gave.
    if (index < 0 || index >= ButtonType.size() || index >= ButtonValue1.size() || index >= ButtonValue2.size())
        return;
    ButtonType[index] = type;
    ButtonValue1[index] = value1;
    ButtonValue2[index] = value2;
}

// An exclusive group will not uncheck its checked button, so exclusivity is lifted while all are
// cleared.
void Buttoninterface::ClearOptionChecks()
{
    FunctionGroup->setExclusive(false);
    for (QAbstractButton* option : FunctionGroup->buttons())
        option->setChecked(false);
    // Macro buttons are walked too: the hidden placeholders are not in the group.
    for (QToolButton* macro : qAsConst(MacroButtons))
        macro->setChecked(false);
    FunctionGroup->setExclusive(true);
}

// The first checked selector in VisitingOrder, as a button index; -1 with none checked. Selectors
// are found by object name on each call.
int Buttoninterface::selectedButton() const
{
    for (const SelectorRow& row : VisitingOrder) {
        const auto* selector = findChild<QAbstractButton*>(QLatin1String(row.selector));
        if (selector && selector->isChecked())
            return row.index;
    }
    return -1;
}

QAbstractButton* Buttoninterface::selectorOf(int index) const
{
    // Null for indexes outside 0 to 11, as for selectedButton's -1.
    if (index < 0 || index > 11)
        return nullptr;
    return findChild<QAbstractButton*>(QLatin1String(SelectorNames[index]));
}

// Closes the function list, gives the selector list its wide scroll bar and returns the panel area
// to its empty page.
void Buttoninterface::closePanels()
{
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(WideScrollBar);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
}

// The device setter runs first; only when it succeeds do the label and the arrays change. With no
// selector checked nothing is written, and the panels close either way.
void Buttoninterface::assign(const QString& label, int type, int value1, int value2,
                             const std::function<bool(int button)>& write)
{
    const int button = selectedButton();
    if (button >= 0 && write(button)) {
        if (QAbstractButton* selector = selectorOf(button))
            selector->setText(label);
        SaveButtonFunction(button, type, value1, value2);
    }
    closePanels();
}

void Buttoninterface::assignPlain(const QString& optionName, bool checked)
{
    // The unchecked half of a toggle assigns nothing. The option's own text becomes the selector's
    // label, which the left-click guard counts against LeftKey_3's text.
    if (!checked)
        return;
    const auto row = std::find_if(std::begin(PlainOptions), std::end(PlainOptions), [&](const PlainOption& option) {
        return optionName == QLatin1String(option.option);
    });
    if (row == std::end(PlainOptions))
        return;
    if (row->firstLevel)
        ClearOptionChecks();
    const int type = row->type;
    const int value1 = row->value1;
    assign(findChild<QAbstractButton*>(optionName)->text(), type, value1, 0,
           [=](int button) { return SetKeyFunction(button, type, value1, 0); });
}

void Buttoninterface::assignMedia(const QString& optionName, bool checked)
{
    if (!checked)
        return;
    const std::vector<MediaKeyRow>& table = MediaKeyTable();
    const auto row = std::find_if(table.begin(), table.end(), [&](const MediaKeyRow& media) {
        return optionName == QLatin1String(media.optionButton);
    });
    if (row == table.end())
        return;
    // The key record is built from the media usage split into high and low byte: usage 0x01B7
    // gives 0x01 and 0xB7.
    const KeyRecord record = MakeMediaRecord(row->usage >> 8, row->usage & 0xFF);
    // record is captured by reference; assign calls the writer before returning, while record
    // still lives.
    assign(findChild<QAbstractButton*>(optionName)->text(), KeyCombination, 0, 0, [&](int button) {
        return SetKeyEvent(button, KeyFunction{KeyCombination, 0, 0}, record);
    });
}

void Buttoninterface::assignDpiLock(const QString& optionName, bool checked)
{
    if (!checked)
        return;
    const auto row = std::find_if(std::begin(DpiLockOptions), std::end(DpiLockOptions),
                                  [&](const DpiLockOption& lock) { return optionName == QLatin1String(lock.option); });
    if (row == std::end(DpiLockOptions))
        return;
    // The record keeps the code's low byte; the page keeps the code.
    const int code = DpiValueToCode(row->dpi);
    // The label joins the DPI-lock option's text and the resolution option's text with a hyphen.
    const QString label = ui->DPI_4->text() + QLatin1Char('-') + findChild<QAbstractButton*>(optionName)->text();
    assign(label, KeyDpiLock, code, 0, [=](int button) { return SetKeyFunction(button, KeyDpiLock, code, 0); });
}

void Buttoninterface::releaseSelection()
{
    // Same exclusivity lift as ClearOptionChecks, for the selectors.
    SelectorGroup->setExclusive(false);
    for (QAbstractButton* selector : SelectorGroup->buttons())
        selector->setChecked(false);
    SelectorGroup->setExclusive(true);
}

// Refuses to reassign the last button carrying the left click: labels equal to LeftKey_3's text
// are counted over all twelve selectors, and only when that count is 1 and it is this button's
// label does the page close, drop the selection and show the notice. With two selectors showing
// the left click either may change.
bool Buttoninterface::refuseLastLeftClick(int index)
{
    // Hidden selectors count too: their buttons still carry their functions.
    const QString leftClick = ui->LeftKey_3->text();
    int carrying = 0;
    for (const QAbstractButton* selector : SelectorGroup->buttons()) {
        if (selector->text() == leftClick)
            ++carrying;
    }
    const QAbstractButton* selector = selectorOf(index);
    if (carrying != 1 || !selector || selector->text() != leftClick)
        return false;
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    releaseSelection();
    LeftButtonOnly notice(nullptr);
    ModalRunner::exec(notice, this, QPoint(-50, -70));
    // true tells openSelector and markSelector to stop.
    return true;
}

// Opens the function list on what button index has: its type picks the checked option (first), the
// sub-panel and its checked entry (second), and the rows the lists scroll to.
void Buttoninterface::openSelector(int index, bool wideScrollBar)
{
    if (refuseLastLeftClick(index))
        return;
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(wideScrollBar ? WideScrollBar : HiddenScrollBar);
    QScrollBar* functionList = ui->scrollArea_4->verticalScrollBar();
    QScrollBar* dpiLockList = ui->scrollArea_10->verticalScrollBar();
    // A button the last fill gave no entry opens like an unknown function.
    const bool known = index >= 0 && index < ButtonType.size() && index < ButtonValue1.size();
    const int type = known ? ButtonType.at(index) : -1;
    const int value = known ? ButtonValue1.at(index) : 0;
    // Types outside KeyNone to KeyVerticalScroll, and -1 from a missing entry, reset both lists'
    // scroll and leave the function list closed.
    if (type < KeyNone || type > KeyVerticalScroll) {
        functionList->setValue(0);
        dpiLockList->setValue(0);
        return;
    }
    ui->stackedWidget->setCurrentWidget(ui->page_2);

    QAbstractButton* first = nullptr;
    QAbstractButton* second = nullptr;
    QWidget* panel = ui->page_9;
    int functionRow = 0;
    int dpiLockRow = 0;
    int mediaRow = -1; // the multimedia list is scrolled only for a key record
    // v counts from 1: with three options 2 picks the second, 0 or 4 pick none.
    const auto pick = [&](int v, std::initializer_list<QAbstractButton*> options) -> QAbstractButton* {
        const int position = v - 1;
        return position >= 0 && position < int(options.size()) ? options.begin()[position] : nullptr;
    };
    switch (type) {
    case KeyNone:
        first = ui->DPI_5;
        functionRow = 9;
        break;
    case KeyMouseButton: {
        const int bits[] = {1, 2, 4, 8, 16};
        QAbstractButton* options[] = {ui->LeftKey_3, ui->RightKey_3, ui->MidKey, ui->BackKey_2, ui->ForWardKey};
        // Only an exact bit matches; a value such as 3 checks no option and keeps row 0.
        for (int row = 0; row < 5; ++row) {
            if (value == bits[row]) {
                first = options[row];
                functionRow = row;
            }
        }
        break;
    }
    case KeyDpiSwitch:
        first = ui->DPI_7;
        panel = ui->page_7;
        second = pick(value, {ui->VolumeUp_8, ui->VolumeUp_9, ui->VolumeUp_10});
        functionRow = 13;
        break;
    case KeyHorizontalScroll:
        first = ui->DPI_11;
        panel = ui->page_4;
        second = pick(value, {ui->VolumeUp_2, ui->VolumeDown_2});
        functionRow = 10;
        break;
    case KeyFire:
        first = ui->DPI_6;
        functionRow = 7;
        break;
    case KeyCombination: {
        // The device thread writes the live record: read a locked copy.
        const KeyEvent event = CurrentDataMap().keyRecords[index].events[0];
        // Kind 2 marks a media event, whose code's low byte finds the multimedia row. Any other
        // event is a key combination, which opens with the multimedia list at its top.
        const int row = event.kind == 2 ? MediaKeyRowOfLowByte(event.code & 0xFF) : -1;
        if (row >= 0) {
            first = ui->DPI_12;
            panel = ui->page_3;
            second = findChild<QAbstractButton*>(QLatin1String(MediaKeyTable().at(row).optionButton));
            functionRow = 16;
            mediaRow = row;
        } else {
            first = ui->DPI_8;
            functionRow = 8;
            mediaRow = 0;
        }
        break;
    }
    case KeyMacro:
        first = ui->DPI_10;
        panel = ui->page_5;
        functionRow = 15;
        break;
    case KeyReportRateSwitch:
        first = ui->DPI_2;
        functionRow = 5;
        break;
    case KeyLightToggle: {
        first = ui->DPI_9;
        panel = ui->page_6;
        const int values[] = {0, 1, 3, 4};
        QAbstractButton* options[] = {ui->VolumeUp_4, ui->VolumeUp_5, ui->VolumeUp_6, ui->VolumeUp_7};
        for (int row = 0; row < 4; ++row) {
            if (value == values[row])
                second = options[row];
        }
        functionRow = 12;
        break;
    }
    case KeyProfileSwitch:
        first = ui->DPI_3;
        functionRow = 6;
        break;
    case KeyDpiLock: {
        first = ui->DPI_4;
        panel = ui->page_8;
        // A code whose resolution is no DPI-lock row checks no entry and keeps row 0.
        const int dpi = DpiCodeToValue(value);
        for (int row = 0; row < 12; ++row) {
            if (DpiLockOptions[row].dpi == dpi) {
                second = findChild<QAbstractButton*>(QLatin1String(DpiLockOptions[row].option));
                dpiLockRow = row;
            }
        }
        functionRow = 15;
        break;
    }
    case KeyVerticalScroll:
        first = ui->DPI_13;
        panel = ui->page_10;
        second = pick(value, {ui->VolumeUp_14, ui->VolumeDown_14});
        functionRow = 10;
        break;
    }
    // Checking first and second unchecks the rest of their groups.
    ui->stackedWidget_2->setCurrentWidget(panel);
    if (first)
        first->setChecked(true);
    if (second)
        second->setChecked(true);
    if (type == KeyMacro)
        checkShownMacro(index);
    // The wanted scroll is 15 pixels a row, then moved to the nearest place that cuts no option:
    // row 13 asks for 195.
    scrollToWholeOptions(ui->scrollArea_4, 15 * functionRow, first);
    // Only one sub-list is scrolled: multimedia for key records, DPI lock otherwise.
    if (mediaRow >= 0)
        scrollToWholeOptions(ui->scrollArea_3, 15 * mediaRow, second);
    else
        scrollToWholeOptions(ui->scrollArea_10, 15 * dpiLockRow, second);
}

void Buttoninterface::checkShownMacro(int index)
{
    const QAbstractButton* selector = selectorOf(index);
    if (!selector)
        return;
    QString label = selector->text();
    // NUL characters are dropped before the label is compared with the prefix plus each enabled
    // macro button's text.
    label.remove(QChar(0));
    // Every match checks its button and scrolls to it, so the last one decides.
    for (int k = 0; k < MacroButtons.size(); ++k) {
        QToolButton* macro = MacroButtons.at(k);
        if (!macro->isEnabled() || MacroPrefix + macro->text() != label)
            continue;
        macro->setChecked(true);
        // 15 pixels per macro button, counted from 1.
        scrollToWholeOptions(ui->scrollArea_7, 15 * (k + 1), macro);
    }
}

void Buttoninterface::markSelector(int row)
{
    CheckMouseOnLine(); // offline it raises the notice; the selector is marked all the same
    // row is the marker's number, 1 to 12: marker 5 maps through VisitingOrder to index 3.
    const int index = VisitingOrder[row - 1].index;
    // With the function list open the marked button takes the next choice: the left click stays somewhere.
    if (ui->stackedWidget->currentWidget() == ui->page_2 && refuseLastLeftClick(index))
        return;
    if (QAbstractButton* selector = selectorOf(index))
        selector->setChecked(true);
    // 20 pixels per selector row: marker 3 scrolls to 40.
    ui->scrollArea_11->verticalScrollBar()->setValue(20 * (row - 1));
}

void Buttoninterface::mousePressEvent(QMouseEvent* event)
{
    // Every press stays here: none reaches the windows around the page.
    event->accept();
    // A double click arrives as another event type and stops here once accepted.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    const QPoint p = event->pos();
    // The function list is tested against the press moved 340 pixels up in the first checks below,
    // and unmoved in the open-with-sub-panel case.
    const QPoint q = p - QPoint(0, 340);
    const bool left = event->button() == Qt::LeftButton;
    const auto isOpen = [this] { return ui->stackedWidget->currentWidget() == ui->page_2; };
    const auto isIdle = [this] { return ui->stackedWidget_2->currentWidget() == ui->page_9; };
    const QRect selectorList = ui->scrollArea_11->geometry();
    const QRect functionList = ui->stackedWidget->geometry();
    const QRect panelArea = ui->groupBox->geometry();
    // Open means the function list is shown, idle that no sub-panel is. A sub-panel open and a
    // press outside the panel area: a left press closes, so the checks below see the closed, idle
    // page.
    if (isOpen() && !isIdle() && !panelArea.contains(p)) {
        if (!left)
            return;
        closePanels();
    }
    if (isOpen() && isIdle() && !selectorList.contains(p) && !functionList.contains(q)) {
        if (!left)
            return;
        closePanels();
    }
    if (!left)
        return;
    const auto releaseAndClose = [this] {
        releaseSelection();
        closePanels();
    };
    const bool open = isOpen();
    const bool idle = isIdle();
    // Closed and idle, also after the closes above: a press outside the selector list, or on the
    // function list's moved area, drops the selection.
    if (!open && idle) {
        if (!selectorList.contains(p) || functionList.contains(q))
            releaseAndClose();
    } else if (open && idle) {
        // Open with no sub-panel: a press outside the panel area drops the selection.
        if (!panelArea.contains(p))
            releaseAndClose();
    } else if (open && !idle) {
        // With a sub-panel open, a press outside the selector list, the function list and the
        // panel area drops the selection.
        if (!selectorList.contains(p) && !functionList.contains(p) && !ui->stackedWidget_2->geometry().contains(p))
            releaseAndClose();
    }
    // A press on the mouse picture drops the selection whatever the state.
    if (ui->widget->geometry().contains(p))
        releaseAndClose();
}

void Buttoninterface::WaitWithEvents(int ms)
{
    UpDataParam::WaitWithEvents(ms);
}

void Buttoninterface::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The profile index is kept across retranslateUi and restored with signals blocked.
    const int profile = ui->ProjectChoose->currentIndex();
    const QSignalBlocker blocker(ui->ProjectChoose);
    ui->retranslateUi(this);
    ui->ProjectChoose->setCurrentIndex(profile);
}

Buttoninterface::~Buttoninterface()
{
    if (TheWorker) {
        TheWorker->StopWork();
        TheWorker->deleteLater();
        TheWorker->wait();
        TheWorker = nullptr; // callers test it: the scheduled deletion must not leave them a dangling object
    }
    HotPlugCallback::stop();
}

CatalogueModel Buttoninterface::deviceModel() const
{
    // Loads the catalogue on each call and picks the model of the current device's drive index.
    return Catalogue::load().model(CurrentDeviceInfo().driveIndex);
}

QPoint Buttoninterface::dialogShift() const
{
    // Offset for the wait and question dialogs run from this page.
    return QPoint(-75, -65);
}

void Buttoninterface::SlotAllLanguage(int index)
{
    QFont font(QStringLiteral("微软雅黑"));
    // Language 4 gets 7 points, the others 9.
    double points = index == 4 ? 7 : 9;
    // The first call comes before start-up scales the window's fonts; later ones scale themselves.
    if (LanguageApplied != 0)
        points /= LogicalDpiX() / 96.0;
    // At 120 logical DPI a later call sets 9 / 1.25 = 7.2 points.
    font.setPointSizeF(points);
    for (const char* name : FunctionListOptions)
        findChild<QWidget*>(QLatin1String(name))->setFont(font);
    LanguageApplied = 1;

    // Texts go through the text property, so labels and buttons are handled alike.
    for (const TextPlace& place : TextPlaces) {
        QWidget* widget = findChild<QWidget*>(QLatin1String(place.widget));
        const QString current = widget->property("text").toString();
        widget->setProperty("text", LanguageText(ButtoninterfaceTexts, index, place.position, current));
    }
    // The two DPI buttons keep fixed labels in every language.
    ui->Button7->setText(QStringLiteral("DPI+"));
    ui->Button8->setText(QStringLiteral("DPI-"));
    // Tool tips carry the command texts only for language 5; other languages clear them.
    ui->ImportData->setToolTip(index == 5 ? ui->ImportData->text() : QString());
    ui->OutputData->setToolTip(index == 5 ? ui->OutputData->text() : QString());
    // Prefixes and the kept-macro text take their new wording before any relabel below uses them.
    MacroPrefix = LanguageText(ButtoninterfaceTexts, index, 48, MacroPrefix);
    ConfigPrefix = LanguageText(ButtoninterfaceTexts, index, 49, ConfigPrefix);
    MacroKeptText = LanguageText(ButtoninterfaceTexts, index, 53, MacroKeptText);
    const QString unit = LanguageText(ButtoninterfaceTexts, index, 50, QString());
    // All 16 debounce entries get the unit text.
    for (int entry = 0; entry < 16; ++entry)
        ui->DebunceButton->SetDebounceItemText(entry, unit);

    FlashDataMap cached;
    // Without a cache file the selector labels and profile names stay as they were until the next
    // fill.
    if (!ReadDeviceInfoFile(SelectedCacheName(), cached))
        return;
    // LastOnline picks the live record over the cached one.
    showButtons(LastOnline ? CurrentDataMap() : cached);

    const int current = ui->ProjectChoose->currentIndex();
    // Rebuilt to take the new ConfigPrefix; the index is restored with signals blocked.
    fillProfileList(ui->ProjectChoose->count());
    const QSignalBlocker blocker(ui->ProjectChoose);
    ui->ProjectChoose->setCurrentIndex(current);
}

void Buttoninterface::SlotMouseIndex(int)
{
    // The index is ignored: picture 0 is shown.
    ui->widget->setStyleSheet(mousePicture(PicturePath, 0));
}

void Buttoninterface::fillFromRecord(const FlashDataMap& record, bool sensorFirst)
{
    // sensorFirst only moves the light-off emit after the sensor name is set; the record's value
    // is multiplied by 10, so 6 sends 60.
    if (!sensorFirst)
        PostMsg::Instance()->EmitLightToFrom(record.lightOffTime * 10);
    SensorModelName = deviceModel().sensor;
    if (sensorFirst)
        PostMsg::Instance()->EmitLightToFrom(record.lightOffTime * 10);
    showButtons(record);
    ui->DebunceButton->SetDebounceIndex(record.debounce);
}

void Buttoninterface::showButtons(const FlashDataMap& record)
{
    // The record holds sixteen functions, whatever the catalogue says.
    const int keyNumber = std::clamp(deviceModel().keyNumber, 0, 16);
    // Arrays follow the catalogue's button count, clamped to the record's 16: a model of 7 buttons
    // leaves 7 entries, and lookups of other indexes fall back as out of range.
    ButtonType.resize(keyNumber);
    ButtonValue1.resize(keyNumber);
    ButtonValue2.resize(keyNumber);
    for (int i = 0; i < keyNumber; ++i) {
        ButtonType[i] = record.keyFunctions[i].type;
        ButtonValue1[i] = record.keyFunctions[i].value1;
        ButtonValue2[i] = record.keyFunctions[i].value2;
    }
    // The macro files may hold what a fill wrote before this run: the image cached when the device was left.
    FlashDataMap cached;
    // Macros of the cached record are noted before any button's file is written below.
    if (ReadDeviceInfoFile(SelectedCacheName(), cached))
        NoteDeviceMacros(cached);
    bool macroFiles = false;
    for (int i = 0; i < keyNumber; ++i) {
        // A function no option names shows no text rather than the label of what the button had before.
        if (QAbstractButton* selector = selectorOf(i))
            selector->setText(QString());
        // Indexes above 11 have no selector and are skipped inside ShowButtonFunction.
        ShowButtonFunction(i, ButtonType.at(i), ButtonValue1.at(i), ButtonValue2.at(i), record);
        // True when some macro button among the first 12 has a block name that leads to a file
        // path.
        macroFiles = macroFiles
                     || (ButtonType.at(i) == KeyMacro && i < 12
                         && !MacroFilePath(MacroBlockName(record.macroBlocks[i])).isEmpty());
    }
    // Said once: a fill that fails as the one before it did (a profile switch, a language change) tells
    // nothing new; one after a fill that wrote its macros tells again.
    const QStringList failures = TakeMacroFillFailures();
    // Posted with a zero delay so the notice comes after the fill returns, not inside a blocking
    // emit.
    if (!failures.isEmpty() && !fillWritesFailed)
        QTimer::singleShot(0, this, [this, failures] { tellFillFailed(failures); });
    // The flag changes only with failures or macro files: fail, fail, succeed with macro files,
    // fail tells the first and the last. A fill with neither leaves it as it is.
    if (!failures.isEmpty() || macroFiles)
        fillWritesFailed = !failures.isEmpty();
}

void Buttoninterface::tellFillFailed(const QStringList& reasons)
{
    // Empty reasons are dropped, the rest joined one per line.
    QStringList told = reasons;
    told.removeAll(QString());
    ExeIsRun::Tell(this, &ExeIsRun::SetSaveFailText, told.join(QLatin1Char('\n')), QPoint(-50, -70));
}

void Buttoninterface::SlotUpDataButtonUIButton(FlashDataMap DataMap)
{
    // ButtonFilling is set only for the fill itself, which on_DPI_6_clicked and
    // on_ProjectChoose_activated read; ButtonApplied turns true once the fill is done.
    ButtonApplied = false;
    ButtonFilling = true;
    fillFromRecord(DataMap, false);
    ButtonApplied = true;
    ButtonFilling = false;
}

void Buttoninterface::SlotUpDataButtonUIB(FlashDataMap DataMap)
{
    ButtonFilling = true;
    fillFromRecord(DataMap, true);
    ButtonFilling = false;
}

void Buttoninterface::fillProfileList(int count)
{
    // count entries named ConfigPrefix plus a number from 1: count 3 gives prefix1, prefix2 and
    // prefix3.
    const QSignalBlocker blocker(ui->ProjectChoose);
    ui->ProjectChoose->clear();
    for (int entry = 1; entry <= count; ++entry)
        ui->ProjectChoose->addItem(ConfigPrefix + QString::number(entry));
}

void Buttoninterface::SlotUpDataConfigUI(int ToTalItem, int SelectIndex, bool ItemEnable)
{
    ui->ProjectChoose->clear();
    // A total of 0 still lists one profile but leaves its index alone.
    fillProfileList(ToTalItem == 0 ? 1 : ToTalItem);
    ui->ProjectChoose->setEnabled(ItemEnable);
    if (ToTalItem > 0)
        ui->ProjectChoose->setCurrentIndex(SelectIndex);
}

void Buttoninterface::on_ProjectChoose_currentIndexChanged(int)
{
}

// Online, the chosen profile goes straight to the device. Offline during a fill nothing is done;
// offline otherwise the combo returns to PressIndex and the offline notice is asked for.
void Buttoninterface::on_ProjectChoose_activated(int index)
{
    if (deviceOnline()) {
        UsbServer_SetCurrentConfig(static_cast<uint8_t>(index));
        return;
    }
    if (ButtonFilling)
        return;
    ui->ProjectChoose->setCurrentIndex(ui->ProjectChoose->PressIndex);
    PostMsg::Instance()->EmitMouseOffLineo(0);
}

void Buttoninterface::SlotAddMacroButton()
{
    makeMacroButtons();
}

QVector<int> Buttoninterface::buttonsShowing(const QString& name) const
{
    // Selectors among the 12 whose label, less one leading MacroPrefix, equals name: with prefix
    // M: the label M:M:x matches M:x. A label without the prefix matches when it equals name as it
    // stands.
    QVector<int> buttons;
    for (int index = 0; index < 12; ++index) {
        const QAbstractButton* selector = selectorOf(index);
        QString label = selector ? selector->text() : QString();
        // The label's own prefix only: a macro's name may hold the prefix's text too.
        if (!MacroPrefix.isEmpty() && label.startsWith(MacroPrefix))
            label.remove(0, MacroPrefix.size());
        if (selector && label == name)
            buttons << index;
    }
    return buttons;
}

void Buttoninterface::SlotDeleteMacroButton(QString MacroName)
{
    // Rows follow button index; 8 and 9 both restore DPI_2, matching the report-rate switch
    // FactoryFunctions gives both.
    const RestoreRow rows[12] = {{"LeftKey_3", &Buttoninterface::on_LeftKey_3_clicked},
                                 {"RightKey_3", &Buttoninterface::on_RightKey_3_clicked},
                                 {"MidKey", &Buttoninterface::on_MidKey_clicked},
                                 {"BackKey_2", &Buttoninterface::on_BackKey_2_clicked},
                                 {"ForWardKey", &Buttoninterface::on_ForWardKey_clicked},
                                 {"VolumeUp_8", &Buttoninterface::on_VolumeUp_8_clicked},
                                 {"VolumeUp_9", &Buttoninterface::on_VolumeUp_9_clicked},
                                 {"VolumeUp_10", &Buttoninterface::on_VolumeUp_10_clicked},
                                 {"DPI_2", &Buttoninterface::on_DPI_2_clicked},
                                 {"DPI_2", &Buttoninterface::on_DPI_2_clicked},
                                 {"DPI_6", &Buttoninterface::on_DPI_6_clicked},
                                 {"DPI_5", &Buttoninterface::on_DPI_5_clicked}};
    QStringList labels;
    for (int index = 0; index < 12; ++index)
        labels << selectorOf(index)->text().remove(QChar(0));
    const CatalogueModel model = deviceModel();
    for (const SelectorRow& row : VisitingOrder) {
        const int index = row.index;
        if (labels.at(index) != MacroName)
            continue;
        // Checking the selector makes it the one selectedButton returns, so the handler below
        // assigns to this button.
        selectorOf(index)->setChecked(true);
        if (auto* option = findChild<QAbstractButton*>(QLatin1String(rows[index].option)))
            option->setChecked(true);
        // The key record is cleared in the live map whatever is restored next.
        EditCurrentDataMap(
            [index](FlashDataMap& record) { std::memset(&record.keyRecords[index], 0, sizeof(KeyRecord)); });
        const int k = index + 1;
        // k counts buttons from 1. Three fields hold a media code in hex, with or without 0x:
        // "0xE9" gives 0xE9. Four fields hold key text. A default of any other size restores
        // nothing beyond the cleared record.
        if (k <= CatalogueModel::KeyParamCount && model.hasKeyDefault(k)) {
            const QStringList value = model.keyDefault(k);
            if (value.size() == 3) {
                QString code = value.at(2).trimmed();
                if (code.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                    code.remove(0, 2);
                RestoreMediaFunction(index, code.toInt(nullptr, 16));
            } else if (value.size() == 4) {
                RestoreKeyFunction(index, value.at(3));
            }
        } else {
            (this->*rows[index].handler)(true);
        }
    }
    releaseSelection();
    closePanels();
    // Once more whole, without asking for the device: a button whose setter failed still loses its key record.
    SendDataMap();
}

void Buttoninterface::RestoreMediaFunction(int index, int code)
{
    // Codes outside a byte, and bytes no media row has, are ignored.
    const int row = code >= 0 && code <= 0xFF ? MediaKeyRowOfLowByte(code) : -1;
    if (row < 0 || index < 0 || index > 11)
        return;
    const MediaKeyRow& media = MediaKeyTable().at(row);
    const KeyRecord record = MakeMediaRecord(media.usage >> 8, media.usage & 0xFF);
    if (!SetKeyEvent(index, KeyFunction{KeyCombination, 0, 0}, record))
        return;
    // The label is the media option's text, as a click on that option would set.
    SaveButtonFunction(index, KeyCombination, 0, 0);
    const auto* option = findChild<QAbstractButton*>(QLatin1String(media.optionButton));
    if (QAbstractButton* selector = selectorOf(index); selector && option)
        selector->setText(option->text());
}

void Buttoninterface::RestoreKeyFunction(int index, QString keyText)
{
    // The key combination is written with the sub-panel empty; the function list is then left
    // open, as on_DPI_8_clicked leaves it.
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    ClearOptionChecks();
    if (index >= 0 && index <= 11
        && SetKeyEvent(index, KeyFunction{KeyCombination, 0, 0}, ParseKeyCombination(keyText))) {
        SaveButtonFunction(index, KeyCombination, 0, 0);
        selectorOf(index)->setText(keyText);
    }
    ui->stackedWidget->setCurrentWidget(ui->page_2);
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(WideScrollBar);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
}

void Buttoninterface::SlotUpDataMacro(QString MacroName, int index)
{
    // The labels of the moment the save came; the wait below may run clicks and fills.
    const QVector<int> buttons = buttonsShowing(MacroName);
    // 0: after a wait that serves events, scaled 1500 ms, each button showing the macro is told to
    // download it. 1: each such button gets the file's repeat count as value 2, low byte only: a
    // head of 300 gives 44.
    if (index == 0) {
        WaitWithEvents(Timing::scaled(1500));
        for (int button : buttons)
            PostMsg::Instance()->EmitMacroDownLoadData(MacroName, button);
    } else if (index == 1) {
        const int repeat = ReadMacroFileHead(MacroName).toInt();
        for (int button : buttons) {
            // Read again per button, so each send starts from the record the one before left.
            const FlashDataMap record = CurrentDataMap();
            KeyFunction function = record.keyFunctions[button];
            function.value2 = uint8_t(repeat & 0xFF);
            sendMacro(button, function, record.macroBlocks[button]);
        }
    }
}

void Buttoninterface::SlotMacroRename(QString MacroName, QString NewName)
{
    const QVector<int> buttons = buttonsShowing(MacroName);
    for (int button : buttons) {
        const FlashDataMap record = CurrentDataMap();
        MacroBlock block = record.macroBlocks[button];
        SetMacroBlockName(block, NewName);
        // The label names what the mouse holds.
        if (sendMacro(button, record.keyFunctions[button], block))
            selectorOf(button)->setText(MacroPrefix + NewName);
    }
}

bool Buttoninterface::sendMacro(int button, const KeyFunction& function, const MacroBlock& block)
{
    // True on success; a refusal by the device shows the key-number notice, other failures return
    // false with nothing shown.
    if (SetKeyMacro(button, function, block))
        return true;
    if (SendRefusedByDevice()) {
        KeyNumberLimit notice(nullptr);
        ModalRunner::exec(notice, this, QPoint(-50, -70));
    }
    return false;
}

MacroBlock Buttoninterface::ReadMacroBlock(QString name, bool& ok)
{
    // With sending not allowed the block comes back zeroed and ok false, so callers send nothing.
    if (!UiMaySend) {
        ok = false;
        MacroBlock zero;
        std::memset(&zero, 0, sizeof zero);
        return zero;
    }
    return ReadMacroFileBlock(name, ok);
}

QString Buttoninterface::ReadMacroFileHead(QString name)
{
    return ReadMacroFileHeadText(name);
}

void Buttoninterface::SlotFormResetButton()
{
    // Resets the arrays to the factory table, 12 entries whatever the model, with debounce index 8
    // and 60 sent as light-off; selector labels are not touched here.
    ButtonFilling = true;
    ui->widget->setStyleSheet(mousePicture(PicturePath, 0));
    PostMsg::Instance()->EmitMouseIndex(0);
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    ButtonType.clear();
    ButtonValue1.clear();
    ButtonValue2.clear();
    for (const KeyFunction& function : FactoryFunctions) {
        ButtonType.append(function.type);
        ButtonValue1.append(function.value1);
        ButtonValue2.append(function.value2);
    }
    ui->DebunceButton->SetDebounceIndex(8);
    PostMsg::Instance()->EmitLightToFrom(60);
    ButtonFilling = false;
}

void Buttoninterface::ExportFlashData(QString path, FlashDataMap record)
{
    QString error;
    // On failure the error text goes to the save-failed notice.
    if (WriteConfigExportFile(path, deviceModel().sensor, record, &error))
        return;
    ExeIsRun::Tell(this, &ExeIsRun::SetSaveFailText, error, QPoint(-50, -70));
}

void Buttoninterface::on_OutputData_clicked()
{
    const QString path = FilePicker::saveFileName(this, QStringLiteral("FileSave"), QStringLiteral("File(*.bin)"));
    // An empty path is a cancelled picker.
    if (path.isEmpty())
        return;
    ExportFlashData(path, CurrentDataMap());
}

void Buttoninterface::on_ImportData_clicked()
{
    // Import needs the device; offline only the notice is asked for.
    if (!deviceOnline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    // ParamDialogBusy covers the picker and the wait dialog; WaitTextIndex is 1 only while the
    // wait dialog runs.
    ParamDialogBusy = true;
    const QString path = FilePicker::openFileName(this, QStringLiteral("SelectFile"), QStringLiteral("File(*.bin)"));
    if (!path.isEmpty()) {
        WaitTextIndex = 1;
        UpDataParam wait(nullptr);
        wait.StartTimer();
        // The import itself is asked of the wait dialog through these fields.
        wait.ImportRequested = true;
        wait.ImportFilePath = path;
        ModalRunner::exec(wait, this, dialogShift());
        WaitTextIndex = 0;
    }
    ParamDialogBusy = false;
}

void Buttoninterface::on_Reset_clicked()
{
    if (!deviceOnline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    ContainReset question(nullptr);
    ModalRunner::exec(question, this, dialogShift());
    // A declined reset sends nothing.
    if (!question.Confirmed)
        return;
    ParamDialogBusy = true;
    // The online check is paused for the whole reset and started again after the wait dialog
    // closes.
    TheWorker->OnlineCheckTimer->stop();
    UsbServer_SetBatteryOptimizeEnable(0);
    SendDataMap(); // nothing before the device's own image has arrived
    UsbServer_SetClearSetting();
    UpDataParam wait(nullptr);
    wait.StartTimer();
    wait.WaitForApplied = true;
    TheWorker->StartPass(); // sets WorkerRunRequested; a pass still running is followed by this one
    ModalRunner::exec(wait, this, dialogShift());
    ParamDialogBusy = false;
    TheWorker->OnlineCheckTimer->start();
}

QString Buttoninterface::KeyCodeToName(int code, int kind)
{
    return KeyCodeToPlainName(code, kind);
}

void Buttoninterface::MacroKeyNameToCode(QString name, int index, MacroBlock& block)
{
    SetMacroEventCode(name, index, block, FunctionKeyLookup::BeforeMouseNames);
}

int Buttoninterface::DpiValueToCode(int value) const
{
    // The sensor tables are converted to lists on each call.
    return ::DpiValueToCode(value, SensorModelName, SensorNames.toList(), SensorValues.toList());
}

int Buttoninterface::DpiCodeToValue(int code) const
{
    return ::DpiCodeToValue(code, SensorModelName, SensorNames.toList(), SensorValues.toList());
}

void Buttoninterface::ShowButtonFunction(int index, int type, int value1, int value2, FlashDataMap record)
{
    if (index < 0 || index > 11)
        return;
    ButtonTextSources sources;
    // Option texts by object name; a missing option gives an empty text.
    sources.optionText = [this](const QString& objectName) {
        const auto* option = findChild<QAbstractButton*>(objectName);
        return option ? option->text() : QString();
    };
    sources.dpiCodeToValue = [this](int code) { return DpiCodeToValue(code); };
    sources.macroPrefix = MacroPrefix;
    const std::optional<QString> text =
        ButtonFunctionText(type, value1, record.keyRecords[index], record.macroBlocks[index], sources);
    auto* selector = findChild<QAbstractButton*>(QLatin1String(SelectorNames[index]));
    // No text leaves the label empty, as showButtons cleared it before.
    if (text && selector)
        selector->setText(*text);
    if (type != KeyMacro)
        return;
    // The device's copy replaces the user's file: the repeat line here, the events from the macro page
    // inside the emit. A name that names no file writes nothing, and the macro page is told all the same.
    // Events the user saved that the mouse never took are kept under a name of their own first; when they
    // cannot be, the file stays as it is and the macro page adds nothing to it.
    const QString name = MacroBlockName(record.macroBlocks[index]);
    NoteDeviceMacros(record); // another button's block of that name is no edit either
    QString kept;
    QString error;
    // Keeping failed: the file is left as it is and the macro page is not told.
    if (!KeepUserMacroFile(name, record.macroBlocks[index], kept, &error)) {
        if (!error.isEmpty()) // no free name left is no failed write
            NoteMacroFillFailure(error);
        return;
    }
    // The first kept name of a pass posts the notice; later ones join its list before it shows.
    if (!kept.isEmpty()) {
        if (keptMacros.isEmpty())
            QTimer::singleShot(0, this, &Buttoninterface::tellKeptMacros);
        keptMacros << kept;
    }
    // A file already holding what the fill leaves, the repeat line and the block's events, is not written
    // again: the macro page then finds it complete and adds nothing either.
    const QString repeat = QString::number(value2);
    // A failed write counts as a failure only when the name leads to a file path.
    if (!MacroFileHolds(name, FilledMacroFileBytes(repeat, record.macroBlocks[index]))
        && !WriteMacroFile(name, repeat, &error) && !MacroFilePath(name).isEmpty())
        NoteMacroFillFailure(error);
    PostMsg::Instance()->EmitButtonToMacro(record, index);
}

void Buttoninterface::tellKeptMacros()
{
    // keptMacros is emptied before the modal notice runs, so names kept while it is up post a
    // notice of their own.
    if (keptMacros.isEmpty())
        return;
    UpDateWarning notice(nullptr);
    // Names are joined by commas into the kept-macro text: A and B give "A, B".
    notice.SetWarningText(MacroKeptText.arg(keptMacros.join(QStringLiteral(", "))));
    keptMacros.clear();
    ModalRunner::exec(notice, this, QPoint(-50, -70));
}

bool Buttoninterface::WriteMacroFile(QString name, QString text, QString* error)
{
    return ::WriteMacroFile(name, text, error);
}

void Buttoninterface::on_StartPause_clicked()
{
    // Wide scroll bar for FireKey and Button7 to Button12, hidden for the others.
    openSelector(4, false);
}

void Buttoninterface::on_FireKey_clicked()
{
    openSelector(0, true);
}

void Buttoninterface::on_TopMusic_clicked()
{
    openSelector(3, false);
}

void Buttoninterface::on_RightKey_clicked()
{
    openSelector(1, false);
}

void Buttoninterface::on_BackKey_clicked()
{
    openSelector(2, false);
}

void Buttoninterface::on_BackMusic_clicked()
{
    openSelector(5, false);
}

void Buttoninterface::on_MultiMedia_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_3);
}

void Buttoninterface::on_RightKey_2_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_4);
}

void Buttoninterface::on_LeftKey_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_4);
}

void Buttoninterface::on_Advance_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_4);
}

void Buttoninterface::on_Back_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_4);
}

void Buttoninterface::on_DPI_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_4);
}

void Buttoninterface::on_stackedWidget_currentChanged(int arg1)
{
    // The open function list covers the selector list; closed, the whole selector list is reachable.
    if (arg1 != 0)
        ui->stackedWidget->raise();
    else
        ui->scrollArea_11->raise();
}

void Buttoninterface::on_stackedWidget_2_currentChanged(int)
{
}

void Buttoninterface::on_checkBox_clicked()
{
}

void Buttoninterface::on_LeftKey_3_clicked(bool checked)
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_9); // whatever the click
    assignPlain(QStringLiteral("LeftKey_3"), checked);
}

void Buttoninterface::on_RightKey_3_clicked(bool checked)
{
    assignPlain(QStringLiteral("RightKey_3"), checked);
}

void Buttoninterface::on_MidKey_clicked(bool checked)
{
    assignPlain(QStringLiteral("MidKey"), checked);
}

void Buttoninterface::on_BackKey_2_clicked(bool checked)
{
    assignPlain(QStringLiteral("BackKey_2"), checked);
}

void Buttoninterface::on_ForWardKey_clicked(bool checked)
{
    assignPlain(QStringLiteral("ForWardKey"), checked);
}

void Buttoninterface::on_DPI_2_clicked(bool checked)
{
    assignPlain(QStringLiteral("DPI_2"), checked);
}

void Buttoninterface::on_DPI_3_clicked(bool checked)
{
    assignPlain(QStringLiteral("DPI_3"), checked);
}

void Buttoninterface::on_DPI_6_clicked(bool checked)
{
    // The press's clicked(false) assigns nothing; a confirmed dialog, a double click and the restore path do.
    if (!checked)
        return;
    // Writes the fire values last confirmed in the dialog: FireInterval as value 1, FireCount as
    // value 2.
    ClearOptionChecks();
    const int interval = FireInterval;
    const int count = FireCount;
    assign(ui->DPI_6->text(), KeyFire, interval, count,
           [=](int button) { return SetKeyFunction(button, KeyFire, interval, count); });
}

void Buttoninterface::on_DPI_5_clicked(bool checked)
{
    assignPlain(QStringLiteral("DPI_5"), checked);
}

void Buttoninterface::on_VolumeUp_2_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_2"), checked);
}

void Buttoninterface::on_VolumeDown_2_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeDown_2"), checked);
}

void Buttoninterface::on_VolumeUp_4_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_4"), checked);
}

void Buttoninterface::on_VolumeUp_5_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_5"), checked);
}

void Buttoninterface::on_VolumeUp_6_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_6"), checked);
}

void Buttoninterface::on_VolumeUp_7_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_7"), checked);
}

void Buttoninterface::on_VolumeUp_8_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_8"), checked);
}

void Buttoninterface::on_VolumeUp_9_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_9"), checked);
}

void Buttoninterface::on_VolumeUp_10_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_10"), checked);
}

void Buttoninterface::on_Player_clicked(bool checked)
{
    assignMedia(QStringLiteral("Player"), checked);
}

void Buttoninterface::on_StartPause_2_clicked(bool checked)
{
    assignMedia(QStringLiteral("StartPause_2"), checked);
}

void Buttoninterface::on_BackMusic_2_clicked(bool checked)
{
    assignMedia(QStringLiteral("BackMusic_2"), checked);
}

void Buttoninterface::on_TopMusic_2_clicked(bool checked)
{
    assignMedia(QStringLiteral("TopMusic_2"), checked);
}

void Buttoninterface::on_Mute_clicked(bool checked)
{
    assignMedia(QStringLiteral("Mute"), checked);
}

void Buttoninterface::on_VolumeUp_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeUp"), checked);
}

void Buttoninterface::on_VolumeDown_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown"), checked);
}

void Buttoninterface::on_VolumeDown_4_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_4"), checked);
}

void Buttoninterface::on_VolumeDown_5_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_5"), checked);
}

void Buttoninterface::on_VolumeDown_6_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_6"), checked);
}

void Buttoninterface::on_VolumeDown_3_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_3"), checked);
}

void Buttoninterface::on_VolumeDown_8_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_8"), checked);
}

void Buttoninterface::on_VolumeDown_9_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_9"), checked);
}

void Buttoninterface::on_VolumeDown_7_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_7"), checked);
}

void Buttoninterface::on_VolumeDown_10_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_10"), checked);
}

void Buttoninterface::on_VolumeDown_12_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_12"), checked);
}

void Buttoninterface::on_VolumeDown_13_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_13"), checked);
}

void Buttoninterface::on_VolumeDown_11_clicked(bool checked)
{
    assignMedia(QStringLiteral("VolumeDown_11"), checked);
}

void Buttoninterface::on_VolumeUp_11_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_11"), checked);
}

void Buttoninterface::on_VolumeUp_12_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_12"), checked);
}

void Buttoninterface::on_VolumeUp_13_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_13"), checked);
}

void Buttoninterface::on_VolumeUp_16_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_16"), checked);
}

void Buttoninterface::on_VolumeUp_15_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_15"), checked);
}

void Buttoninterface::on_VolumeUp_19_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_19"), checked);
}

void Buttoninterface::on_VolumeUp_20_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_20"), checked);
}

void Buttoninterface::on_VolumeUp_22_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_22"), checked);
}

void Buttoninterface::on_VolumeUp_18_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_18"), checked);
}

void Buttoninterface::on_VolumeUp_24_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_24"), checked);
}

void Buttoninterface::on_VolumeUp_23_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_23"), checked);
}

void Buttoninterface::on_VolumeUp_21_clicked(bool checked)
{
    assignDpiLock(QStringLiteral("VolumeUp_21"), checked);
}

void Buttoninterface::on_DPI_11_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_4);
}

void Buttoninterface::on_DPI_10_clicked()
{
    // Any macro button, placeholders included, opens the macro panel; with none the make-a-macro
    // notice is shown.
    if (!MacroButtons.isEmpty()) {
        ui->stackedWidget_2->setCurrentWidget(ui->page_5);
        return;
    }
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    MakeMacro notice(nullptr);
    ModalRunner::exec(notice, this, QPoint(-50, -70));
}

void Buttoninterface::on_DPI_9_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_6);
}

void Buttoninterface::on_DPI_7_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_7);
}

void Buttoninterface::on_DPI_12_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_3);
}

void Buttoninterface::on_DPI_4_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_8);
}

void Buttoninterface::on_DPI_4_clicked(bool)
{
}

void Buttoninterface::on_Number1_clicked()
{
    // Markers pass their own number; markSelector maps it through VisitingOrder.
    markSelector(1);
}

void Buttoninterface::on_Number2_clicked()
{
    markSelector(2);
}

void Buttoninterface::on_Number3_clicked()
{
    markSelector(3);
}

void Buttoninterface::on_Number4_clicked()
{
    markSelector(4);
}

void Buttoninterface::on_Number5_clicked()
{
    markSelector(5);
}

void Buttoninterface::on_Number6_clicked()
{
    markSelector(6);
}

void Buttoninterface::on_DPI_13_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_10);
}

void Buttoninterface::on_VolumeUp_14_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeUp_14"), checked);
}

void Buttoninterface::on_VolumeDown_14_clicked(bool checked)
{
    assignPlain(QStringLiteral("VolumeDown_14"), checked);
}

void Buttoninterface::on_DPI_8_clicked()
{
    // A cancelled dialog changes nothing and leaves the panels as they are.
    GroupKey dialog(nullptr);
    ModalRunner::exec(dialog, this, QPoint(-50, -70));
    if (!dialog.IsConfirm)
        return;
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    ClearOptionChecks();
    // Looked up after the dialog: a fill may have come in while it ran.
    const int button = selectedButton();
    // With no selector checked the dialog's text is dropped.
    if (button >= 0) {
        const QString text = dialog.KeyText;
        const KeyFunction function{KeyCombination, 0, 0};
        if (SetKeyEvent(button, function, ParseKeyCombination(text))) {
            SaveButtonFunction(button, KeyCombination, 0, 0);
            if (QAbstractButton* selector = selectorOf(button))
                selector->setText(text);
        }
    }
    // Unlike every other assignment, the function list stays shown.
    ui->stackedWidget->setCurrentWidget(ui->page_2);
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(WideScrollBar);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
}

void Buttoninterface::on_DPI_6_clicked()
{
    // Offline, outside a fill, the function list closes without asking.
    if (!deviceOnline() && !ButtonFilling) {
        ui->stackedWidget->setCurrentWidget(ui->page);
        ui->stackedWidget_2->setCurrentWidget(ui->page_9);
        return;
    }
    const int button = selectedButton();
    const QAbstractButton* selector = selectorOf(button);
    // The dialog opens on the button's fire values when its label shows the fire option, else on
    // 10 and 3; value() also gives those when button is -1.
    const bool hasFireKey = selector && selector->text() == ui->DPI_6->text();
    FireKey dialog(nullptr);
    dialog.SetInterval(hasFireKey ? ButtonValue1.value(button, 10) : 10);
    dialog.SetCount(hasFireKey ? ButtonValue2.value(button, 3) : 3);
    ModalRunner::exec(dialog, this, QPoint(-50, -70));
    if (!dialog.IsConfirm)
        return;
    // Stored for the checked overload, which writes them.
    FireInterval = dialog.FireInterval;
    FireCount = dialog.FireCount;
    on_DPI_6_clicked(true);
}

void Buttoninterface::slotButtonClicked(bool checked)
{
    if (!checked)
        return;
    // Taken before the write: the offline notice's loop may rebuild the macro list and drop this button.
    const auto* macro = qobject_cast<const QAbstractButton*>(sender());
    const QString name = macro ? macro->text() : QString();
    const int button = selectedButton();
    bool ok = false;
    // Nothing is read without a macro sender and a checked selector; ok then stays false.
    const MacroBlock block = macro && button >= 0 ? ReadMacroBlock(name, ok) : MacroBlock{};
    if (ok) {
        const int repeat = ReadMacroFileHead(name).toInt();
        // The device gets the repeat's low byte and the button's own index as value 1; the arrays
        // keep the whole repeat, so 300 is sent as 44 but stored as 300.
        if (sendMacro(button, KeyFunction{KeyMacro, uint8_t(button), uint8_t(repeat & 0xFF)}, block)) {
            selectorOf(button)->setText(MacroPrefix + name);
            SaveButtonFunction(button, KeyMacro, button, repeat);
        }
    }
    closePanels();
}

void Buttoninterface::on_pushButton_clicked()
{
}

void Buttoninterface::on_Number7_clicked()
{
    markSelector(7);
}

void Buttoninterface::on_Number8_clicked()
{
    markSelector(8);
}

void Buttoninterface::on_Number9_clicked()
{
    markSelector(9);
}

void Buttoninterface::on_Number10_clicked()
{
    markSelector(10);
}

void Buttoninterface::on_Number11_clicked()
{
    markSelector(11);
}

void Buttoninterface::on_Number12_clicked()
{
    markSelector(12);
}

void Buttoninterface::on_Button7_clicked()
{
    // Button7 to Button12 open with the wide scroll bar.
    openSelector(6, true);
}

void Buttoninterface::on_Button8_clicked()
{
    openSelector(7, true);
}

void Buttoninterface::on_Button9_clicked()
{
    openSelector(8, true);
}

void Buttoninterface::on_Button10_clicked()
{
    openSelector(9, true);
}

void Buttoninterface::on_Button11_clicked()
{
    openSelector(10, true);
}

void Buttoninterface::on_Button12_clicked()
{
    openSelector(11, true);
}
