/*
 * Implements the sensor page's DPI level editor, with eight level buttons, their colour swatches,
 * a slider with a number box, step buttons, a level-count combo and a draggable marker (label_8)
 * under the current level. The constructor styles everything from the catalogue options and
 * records each button's designer geometry so a selected button can grow and later shrink back.
 * Selection runs in a chain: a level button's toggle checks its swatch, the swatch's toggle moves
 * the slider to the level's value, and the slider's change writes the value back to the checked
 * button and sends it. SendArmed lets a programmatic slider move be shown without being sent,
 * while SensorFilling and UiMaySend keep fills from writing to the mouse.
 */
#include "SensorDPI.h"
#include "ui_SensorDPI.h"

#include "HIDUsb.h"
#include "common/ComboPopupStyle.h"
#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "core/DeviceSetters.h"
#include "core/DpiCodes.h"
#include "core/DpiRange.h"
#include "core/Globals.h"
#include "core/PostMsg.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QListView>
#include <QMouseEvent>
#include <QSizePolicy>

#include <iterator>

namespace
{
    // Shared base for level buttons and swatches: no border, rounded corners and one centred,
    // non-repeating picture.
    const QString RoundedPicture =
        QStringLiteral("border:0px;border-radius:3px;background-position:center;background-repeat:no-repeat;");

    // The picture arrives as a full path (PicturePath plus file), so the folder argument stays
    // empty; the text colour is appended to the base rules.
    QString levelButtonSheet(const QString& colourText, const QString& picture)
    {
        return WindowLook::pictureRule(QStringLiteral("QToolButton"), QStringLiteral("background-image"), {}, picture,
                                       RoundedPicture + WindowLook::textColour(colourText));
    }

    // colourText is "r,g,b" placed inside rgb(), so "255,0,0" gives background-color:rgb(255,0,0);
    // under the picture.
    QString swatchSheet(const QString& selector, const QString& colourText, const QString& picture)
    {
        return WindowLook::pictureRule(selector, QStringLiteral("background-image"), {}, picture,
                                       RoundedPicture + QStringLiteral("background-color:rgb(") + colourText
                                           + QStringLiteral(");"));
    }

    // One colour component from two hexadecimal characters at `at`; anything else reads 0.
    int hexPair(const QString& text, int at)
    {
        // Example "#ff8000": at 1 "ff" gives 255, at 3 "80" gives 128, at 5 "00" gives 0; a text
        // too short for the pair, such as "#ff" at 3, gives 0.
        const QString pair = text.mid(at, 2);
        if (pair.size() != 2)
            return 0;
        // Each character must be a decimal digit or a-f in either case before the base-16 parse is
        // tried.
        for (const QChar c : pair) {
            if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return 0;
        }
        return pair.toInt(nullptr, 16);
    }

    // Where a drop may land, by the distance from the current level's marker point: each window moves the
    // current level by `shift` levels. Both ends belong to the window.
    struct DropWindow
    {
        // Pixel offset range from the current level's marker x, both ends included; no two windows
        // overlap, so at most one matches.
        int from;
        int to;
        // Levels to move; negative moves left.
        int shift;
    };
    // Example: current level 2 has its marker at x 209; a drop at x 300 gives d 91, inside
    // {78,129}, so level 3; a drop at x 250 gives d 41, in no window, so the marker returns.
    constexpr DropWindow DropWindows[] = {
        {78, 129, 1},     {-102, -51, -1},  {168, 214, 2},    {-192, -144, -2}, {264, 317, 3},
        {-284, -236, -3}, {361, 389, 4},    {-369, -327, -4}, {443, 495, 5},    {-465, -411, -5},
        {538, 591, 6},    {-556, -504, -6}, {623, 669, 7},    {-646, -599, -7},
    };
    // The rightmost drop position by the level-count combo's index; none with all eight levels in use.
    constexpr int RightLimits[] = {69, 160, 251, 342, 433, 524, 612};
    // Releases left of DropLeftmost or right of DropRightmost always send the marker back.
    constexpr int DropLeftmost = 15;
    constexpr int DropRightmost = 706;
    // Pixels the marker moves per level of shift when a drop lands.
    constexpr int MarkerStep = 91;

    // A hidden widget keeps its layout space, so hiding levels or the slider does not shift the
    // widgets beside them.
    void keepSizeWhenHidden(QWidget* widget)
    {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
} // namespace

SensorDPI::SensorDPI(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorDPI>())
{
    // Must come first: every ui member used below exists only after setupUi.
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    const CatalogueOption option = Catalogue::load().option();
    const QString& comboText = option.comboxTextColor;
    const QString& comboSelect = option.comboxSelectColor;
    const QString& comboBack = option.comboxBackGroundColor;
    const QString& labelColour = option.labelColor;
    // Marker home position of each level, indexed by level number; MoveLevelMarker takes these
    // one-based.
    MarkerPoints = {QPoint(27, 154),  QPoint(118, 154), QPoint(209, 154), QPoint(300, 154),
                    QPoint(391, 154), QPoint(483, 154), QPoint(573, 154), QPoint(664, 154)};
    // Default level colours as "r,g,b" text until ResetDpiDefaults or SetLevelColour replaces
    // them.
    LevelColours =
        QStringList{"255,0,0", "0,255,0", "0,0,255", "255,255,0", "0,255,255", "255,0,255", "255,255,255", "0,212,252"};
    ButtonColourText = option.buttonColor;
    ButtonColorList = ButtonColourText.split(QLatin1Char(','));
    // Array index is the level number; the per-button slots at the end of the file pass the same
    // indices.
    levelButtons = {ui->BlueButton,  ui->BrightRedButton, ui->RedButton,       ui->YellowButton,
                    ui->GreenButton, ui->PurpleButton,    ui->LightBlueButton, ui->LightYellowButton};
    swatches = {ui->BlueButtonA,  ui->BrightRedButtonA, ui->RedButtonA,       ui->YellowButtonA,
                ui->GreenButtonA, ui->PurpleButtonA,    ui->LightBlueButtonA, ui->LightYellowButtonA};

    levelGroup = new QButtonGroup(this);
    swatchGroup = new QButtonGroup(this);
    // Exclusive groups: checking one button unchecks the previous one, whose toggled(false)
    // restores its designer geometry and look.
    levelGroup->setExclusive(true);
    swatchGroup->setExclusive(true);

    const QString& P = PicturePath;
    ui->label->setStyleSheet(WindowLook::labelColour(labelColour));
    ui->label_8->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("label_8"), P, QStringLiteral("Level.png"))
        + WindowLook::pictureRule(QStringLiteral("#label_8:hover"), QStringLiteral("background-image"), P,
                                  QStringLiteral("LevelHover.png")));
    ui->ChooseEvent->setStyleSheet(WindowLook::comboBoxSheet(P, comboText, comboSelect, comboBack));
    auto* comboView = new QListView(ui->ChooseEvent); // the combo takes it over
    comboView->setStyleSheet(WindowLook::comboListSheet(comboSelect));
    ui->ChooseEvent->setView(comboView);
    ComboPopupStyle::limitRows(*ui->ChooseEvent, 5);

    keepSizeWhenHidden(ui->horizontalSliderC);
    keepSizeWhenHidden(ui->spinBoxA);
    keepSizeWhenHidden(ui->ReduceLevelA);
    keepSizeWhenHidden(ui->AddLevelA);
    for (int n = 0; n < Levels; ++n) {
        keepSizeWhenHidden(levelButtons[n]);
        // Captured right after setupUi, before any button is enlarged, so the toggle handlers can
        // restore the designed size.
        levelGeometries[n] = levelButtons[n]->geometry();
        swatchGeometries[n] = swatches[n]->geometry();
    }

    const QString& sliderColour = option.sliderColor;
    const QString& numberColour = option.linEditColorSecond;
    ui->horizontalSliderC->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{background: rgb(255, 255, 255); height: 5px; border-radius: 2px;}")
        + WindowLook::pictureRule(QStringLiteral("QSlider::handle:horizontal"), QStringLiteral("border-image"), P,
                                  QStringLiteral("HuaKuai.png"), {},
                                  QStringLiteral(" width: 6px; height: 18px; margin: -9px 0px;"))
        + QStringLiteral("QSlider::sub-page:horizontal{background: rgb(") + sliderColour
        + QStringLiteral(";); border-radius: 2px;}"
                         "QSlider::add-page:horizontal{background: rgb(255, 255, 255); border-radius: 2px;}"));
    // The same look is used for the hover rule, so hovering the number box changes nothing.
    const QString numberLook = QStringLiteral("{background-color: transparent;color: rgb(") + numberColour
                               + QStringLiteral(";);border: 1px solid gray;}");
    ui->spinBoxA->setStyleSheet(QStringLiteral("#spinBoxA") + numberLook + QStringLiteral("#spinBoxA:hover")
                                + numberLook);
    ui->ReduceLevelA->setStyleSheet(
        WindowLook::centredPicture(QStringLiteral("ReduceLevelA"), P, QStringLiteral("Reduce.png")));
    ui->AddLevelA->setStyleSheet(WindowLook::centredPicture(QStringLiteral("AddLevelA"), P, QStringLiteral("Add.png")));

    for (int n = 0; n < Levels; ++n) {
        levelButtons[n]->setStyleSheet(WindowLook::pictureRule(
            QStringLiteral("QToolButton"), QStringLiteral("background-image"), P, QStringLiteral("MinA.png"),
            WindowLook::CentredPicture + WindowLook::textColour(ButtonColourText)));
        // Every swatch starts red with the small picture; styleSwatch later applies the level's
        // own colour.
        swatches[n]->setStyleSheet(swatchSheet(QLatin1Char('#') + swatches[n]->objectName(),
                                               QStringLiteral("255, 0, 0"), P + QStringLiteral("MinB.png")));
        levelGroup->addButton(levelButtons[n]);
        swatchGroup->addButton(swatches[n]);
    }
    // In frame coordinates; a drag that leaves this rectangle is ended as a release.
    dragArea = QRect(0, 0, 728, 194);
}

SensorDPI::~SensorDPI() = default;

void SensorDPI::SetDpiTitleText(const QString& text)
{
    ui->label->setText(text);
}

QString SensorDPI::DpiTitleText() const
{
    return ui->label->text();
}

void SensorDPI::ClearLevelCombo()
{
    // Restores the earlier block state rather than unblocking, so a caller that had blocked
    // signals stays blocked; clearing with live signals would report index -1.
    const bool wasBlocked = ui->ChooseEvent->blockSignals(true);
    ui->ChooseEvent->clear();
    ui->ChooseEvent->blockSignals(wasBlocked);
}

void SensorDPI::BlockLevelComboSignals(bool block)
{
    // Unlike ClearLevelCombo, the caller must pair a true call with a false one.
    ui->ChooseEvent->blockSignals(block);
}

void SensorDPI::InsertLevelComboItem(int index, const QString& text)
{
    ui->ChooseEvent->insertItem(index, text);
}

void SensorDPI::SetLevelComboIndex(int index)
{
    ui->ChooseEvent->setCurrentIndex(index);
}

void SensorDPI::BlockSliderSignals(bool block)
{
    ui->horizontalSliderC->blockSignals(block);
}

void SensorDPI::SetSliderEnabled(bool enabled)
{
    ui->horizontalSliderC->setEnabled(enabled);
}

void SensorDPI::SetSliderMinimum(int value)
{
    ui->horizontalSliderC->setMinimum(value);
}

void SensorDPI::SetSliderMaximum(int value)
{
    ui->horizontalSliderC->setMaximum(value);
}

void SensorDPI::SetSliderValue(int value)
{
    ui->horizontalSliderC->setValue(value);
}

void SensorDPI::SetSpinBoxValue(int value)
{
    ui->spinBoxA->setValue(value);
}

void SensorDPI::SetLevelCount(int count)
{
    // Only stored; which levels are visible is left to ShowLevels.
    LevelCount = count;
}

void SensorDPI::SetCurrentLevel(int level)
{
    if (level < 0 || level >= Levels)
        return;
    CurrentLevel = level;
}

void SensorDPI::SetLevelText(int level, const QString& text)
{
    if (level < 0 || level >= Levels)
        return;
    levelButtons[level]->setText(text);
}

void SensorDPI::SelectLevel(int level)
{
    if (level < 0 || level >= Levels)
        return;
    // If the button was already checked there is no toggle, so the swatch path is called directly
    // to check the swatch and show the level's value anyway.
    levelButtons[level]->setChecked(true);
    swatchToggled(level, true);
}

void SensorDPI::ShowLevels(int last)
{
    // last is the index of the last visible level: 3 shows levels 0-3 and hides 4-7; out of range
    // changes nothing.
    if (last < 0 || last >= Levels)
        return;
    for (int n = 0; n < Levels; ++n) {
        levelButtons[n]->setVisible(n <= last);
        swatches[n]->setVisible(n <= last);
    }
}

void SensorDPI::MoveLevelMarker(int position)
{
    // One-based: position 1 uses MarkerPoints[0], and 0 or 9 moves nothing.
    if (position < 1 || position > Levels)
        return;
    ui->label_8->move(MarkerPoints[position - 1]);
}

void SensorDPI::RestyleSwatch(int level)
{
    if (level < 0 || level >= Levels)
        return;
    styleSwatch(level, swatches[level]->isChecked());
}

void SensorDPI::SetLevelColour(int level, QString colour)
{
    if (level < 0 || level >= Levels)
        return;
    // Example: "#00d4fc" is stored as "0,212,252".
    LevelColours[level] =
        QStringLiteral("%1,%2,%3").arg(hexPair(colour, 1)).arg(hexPair(colour, 3)).arg(hexPair(colour, 5));
}

void SensorDPI::UpDataLevelStyles(int selected)
{
    for (int n = 0; n < Levels; ++n) {
        // The selected swatch keeps whatever geometry it has; only the others are put back to
        // their designer geometry.
        if (n == selected) {
            styleSwatch(n, true);
            continue;
        }
        swatches[n]->setGeometry(swatchGeometries[n]);
        styleSwatch(n, false);
    }
}

void SensorDPI::ResetDpiDefaults()
{
    // The catalogue entry is chosen by the current device's driveIndex.
    const CatalogueModel model = Catalogue::load().model(CurrentDeviceInfo().driveIndex);
    // Example: 25 colour items fill all eight levels (groups starting at 0 through 21); 7 items
    // fill levels 0 and 1 only.
    const QStringList& colours = model.dpiColor;
    // Three items a level; an incomplete last group leaves its level as it was.
    for (int i = 0; i + 2 < colours.size() && i / 3 < Levels; i += 3)
        LevelColours[i / 3] = colours.mid(i, 3).join(QLatin1Char(','));
    const QStringList& grades = model.dpiGrade;
    // With fewer than eight grades the new colours are stored but no swatch is restyled and no
    // text changes.
    if (grades.size() < Levels)
        return;
    for (int n = 0; n < Levels; ++n) {
        swatches[n]->setGeometry(swatchGeometries[n]);
        styleSwatch(n, false);
        levelButtons[n]->setText(grades.at(n));
    }
}

bool SensorDPI::SelectDroppedLevel(int n)
{
    // During a fill the device is not checked, so a fill never raises the offline notice.
    if (!SensorFilling && offline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return false;
    }
    SendArmed = false;
    if (n >= 0 && n < Levels)
        levelButtons[n]->setChecked(true);
    // The selection's value change was shown, not sent (or there was none): the user's next one is sent.
    SendArmed = true;
    return true;
}

int SensorDPI::dropLevel(int x) const
{
    // Distance from the current level's home point, not from the marker's dragged position.
    const int d = x - MarkerPoints[CurrentLevel].x();
    for (const DropWindow& window : DropWindows) {
        if (d < window.from || d > window.to)
            continue;
        const int level = CurrentLevel + window.shift;
        // A shift past either end drops nothing: level 6 with shift 2 gives 8, so -1.
        return level >= 0 && level < Levels ? level : -1;
    }
    return -1;
}

void SensorDPI::mousePressEvent(QMouseEvent* event)
{
    // Only a press on the marker starts a drag; dragOffset keeps the grab point under the cursor
    // while moving.
    if (event->buttons() == Qt::NoButton || !ui->label_8->geometry().contains(event->pos()))
        return;
    Dragging = true;
    dragOffset = event->pos() - ui->label_8->pos();
}

void SensorDPI::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton || !Dragging)
        return;
    if (!dragArea.contains(event->pos())) {
        // Leaving the area ends the drag through the release logic, which either drops the marker
        // or sends it home.
        mouseReleaseEvent(event);
        return;
    }
    ui->label_8->move(event->pos() - dragOffset);
}

void SensorDPI::mouseReleaseEvent(QMouseEvent* event)
{
    // Runs for every release on the frame, dragged or not; a release off the marker simply puts it
    // back at its home.
    Dragging = false;
    const QPoint home = MarkerPoints[CurrentLevel];
    const int x = event->pos().x();
    if (!ui->label_8->geometry().contains(event->pos()) || x < DropLeftmost || x > DropRightmost) {
        ui->label_8->move(home);
        return;
    }
    const int countIndex = ui->ChooseEvent->currentIndex();
    // Example: combo index 2 (three levels) gives limit 251, so a drop at x 300 goes home and
    // re-sends the current level; index 7 has no limit.
    if (countIndex >= 0 && countIndex < int(std::size(RightLimits)) && x > RightLimits[countIndex]) {
        ui->label_8->move(home);
        if (UiMaySend)
            SetDPIIndex(CurrentLevel);
        return;
    }
    const int level = dropLevel(x);
    if (level < 0) {
        ui->label_8->move(home);
        return;
    }
    const int previous = CurrentLevel;
    // Moves by MarkerStep per level from the home point, so the new position may differ by a pixel
    // from that level's MarkerPoints entry.
    ui->label_8->move(home.x() + MarkerStep * (level - previous), home.y());
    CurrentLevel = level;
    if (!SelectDroppedLevel(CurrentLevel)) {
        // Offline the buttons keep the old level; the marker and later writes must name it too.
        CurrentLevel = previous;
        ui->label_8->move(home);
        return;
    }
    if (UiMaySend)
        SetDPIIndex(CurrentLevel);
}

void SensorDPI::BlockAllDpiSignals(bool block)
{
    for (int n = 0; n < Levels; ++n) {
        levelButtons[n]->blockSignals(block);
        swatches[n]->blockSignals(block);
    }
    ui->horizontalSliderC->blockSignals(block);
    ui->spinBoxA->blockSignals(block);
}

void SensorDPI::BlockEditorSignals(bool block)
{
    for (int n = 0; n < Levels; ++n) {
        levelButtons[n]->blockSignals(block);
        swatches[n]->blockSignals(block);
    }
    ui->horizontalSliderC->blockSignals(block);
    ui->ChooseEvent->blockSignals(block);
}

void SensorDPI::SetSpinBoxVisible(bool visible)
{
    ui->spinBoxA->setVisible(visible);
}

int SensorDPI::currentLevel() const
{
    return CurrentLevel;
}

int SensorDPI::levelCount() const
{
    return LevelCount;
}

QString SensorDPI::levelColour(int level) const
{
    return level >= 0 && level < Levels ? LevelColours.at(level) : QString();
}

bool SensorDPI::offline() const
{
    // Without UiMaySend this is false and UsbFinderC_GetDeviceOnLine is not called.
    return UiMaySend && !UsbFinderC_GetDeviceOnLine(CurrentDevicePath().constData());
}

int SensorDPI::levelValue(int level) const
{
    // A text that is not a number reads 0; level is not bounds-checked, so callers pass 0-7.
    return levelButtons[level]->text().toInt();
}

void SensorDPI::styleSwatch(int level, bool selected)
{
    const QString picture = selected ? QStringLiteral("MaxB.png") : QStringLiteral("MinB.png");
    swatches[level]->setStyleSheet(
        swatchSheet(QStringLiteral("QToolButton"), LevelColours.at(level), PicturePath + picture));
}

void SensorDPI::styleLevelButton(int level, bool selected)
{
    levelButtons[level]->setStyleSheet(levelButtonSheet(
        ButtonColourText, PicturePath + (selected ? QStringLiteral("MaxA.png") : QStringLiteral("MinA.png"))));
}

// Checked: the button grows by 7 pixels on each side of its top-left to 68x70, takes the large
// picture and checks its swatch; unchecked: designer geometry and small picture.
void SensorDPI::levelToggled(int level, bool checked)
{
    QToolButton* button = levelButtons[level];
    const QRect designed = levelGeometries[level];
    if (!checked) {
        button->setGeometry(designed);
        styleLevelButton(level, false);
        return;
    }
    button->setGeometry(designed.x() - 7, designed.y() - 7, 68, 70);
    styleLevelButton(level, true);
    // The swatch's toggle re-checks this already checked button without a new toggle and shows the
    // level's value on the slider.
    swatches[level]->setChecked(true);
    // Only a user change moves the marker and sends the level index; during a fill the page places
    // the marker itself.
    if (UiMaySend && !SensorFilling) {
        CurrentLevel = level;
        ui->label_8->move(MarkerPoints[level]);
        SetDPIIndex(level);
    }
}

void SensorDPI::levelClicked(int level)
{
    // If the slider already holds this value, no change signal follows and nothing is sent.
    ui->horizontalSliderC->setValue(levelValue(level));
}

void SensorDPI::swatchToggled(int level, bool checked)
{
    QToolButton* swatch = swatches[level];
    const QRect designed = swatchGeometries[level];
    if (!checked) {
        swatch->setGeometry(designed);
        RestyleSwatch(level);
        return;
    }
    // The selected swatch becomes a 66x14 bar shifted 8 left and 6 down from its designer place.
    swatch->setGeometry(designed.x() - 8, designed.y() + 6, 66, 14);
    levelButtons[level]->setChecked(true);
    RestyleSwatch(level);
    showLevelValue(level);
}

void SensorDPI::swatchClicked(int)
{
    // Built at the first click, which most sessions never make.
    if (!colourDialog) {
        // connect is by signature; colorSelected reaches SetColor only when the dialog is
        // accepted.
        colourDialog = WindowLook::colourDialog(*this);
        connect(colourDialog, SIGNAL(colorSelected(QColor)), this, SLOT(SetColor(QColor)));
    }
    colourDialog->show();
}

void SensorDPI::showLevelValue(int level)
{
    SendArmed = false;
    ui->horizontalSliderC->setValue(levelValue(level));
    // The change above was shown, not sent. When it brought no echo (signals blocked during a fill, or the
    // same value) nothing armed the next send, and the user's next change would only be shown.
    SendArmed = true;
}

void SensorDPI::on_horizontalSliderC_valueChanged(int value)
{
    // Offline the number box still follows the slider, but the level text stays as it was and
    // nothing is sent.
    if (!SensorFilling && offline()) {
        ui->spinBoxA->setValue(value);
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    // The snapped value, not the raw position, goes to the level text, the number box and the
    // send; a positive pageStep also becomes the slider's page step.
    const DpiSnap snap = SnapDpiValue(value);
    if (snap.pageStep > 0)
        ui->horizontalSliderC->setPageStep(snap.pageStep);
    int level = -1;
    // The checked level button is the level being edited; with none checked no text changes and -1
    // goes on to ApplyDPIValue.
    for (int n = 0; n < Levels && level < 0; ++n) {
        if (levelButtons[n]->isChecked())
            level = n;
    }
    if (level >= 0)
        levelButtons[level]->setText(QString::number(snap.value));
    ui->spinBoxA->setValue(snap.value);
    // A disarmed send means this change came from showLevelValue or SelectDroppedLevel: it is
    // consumed and the next change is sent.
    if (!SendArmed) {
        SendArmed = true;
        return;
    }
    if (!ParamDialogBusy)
        ApplyDPIValue(level, snap.value);
}

void SensorDPI::on_horizontalSliderC_sliderMoved(int position)
{
    // Only the number box follows while dragging; the level text and the send are left to the
    // value-change slot.
    const DpiSnap snap = SnapDpiValue(position);
    if (snap.pageStep > 0)
        ui->horizontalSliderC->setPageStep(snap.pageStep);
    ui->spinBoxA->setValue(snap.value);
}

void SensorDPI::stepTo(int value)
{
    // Armed first, so the step's resulting value change is sent.
    SendArmed = true;
    ui->horizontalSliderC->setValue(value);
}

void SensorDPI::on_ReduceLevelA_clicked()
{
    if (offline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    // The step starts from the number box's value, which holds the snapped value rather than the
    // raw slider position.
    stepTo(StepDpiDown(ui->spinBoxA->value()));
}

void SensorDPI::on_AddLevelA_clicked()
{
    if (offline()) {
        PostMsg::Instance()->EmitMouseOffLineo(0);
        return;
    }
    stepTo(StepDpiUp(ui->spinBoxA->value()));
}

// index is the level count minus one: index 2 means three levels in use.
void SensorDPI::on_ChooseEvent_currentIndexChanged(int index)
{
    // A cleared combo with live signals reports -1; a record may hold any count. Neither names a level.
    if (index < 0 || index >= Levels)
        return;
    if (!SensorFilling) {
        previousLevel = CurrentLevel;
        const int p = previousLevel;
        const int n = index;
        // Example: current level 5 and index 2: levels 2 and 5 exchange values and colours, level
        // 2 becomes current and selected, and levels 3-7 are hidden.
        if (n < p) {
            // The current level moves into the last level still in use.
            const int valueP = levelValue(p);
            const int valueN = levelValue(n);
            const QString colourP = LevelColours.at(p);
            const QString colourN = LevelColours.at(n);
            LevelColours[p] = colourN;
            RestyleSwatch(p);
            levelButtons[p]->setText(QString::number(valueN));
            LevelColours[n] = colourP;
            RestyleSwatch(n);
            ui->label_8->move(MarkerPoints[n]);
            levelButtons[n]->setText(QString::number(valueP));
            levelButtons[n]->setChecked(true);
            LevelCount = n + 1;
            CurrentLevel = n;
            if (UiMaySend) {
                const FlashDataMap record = CurrentDataMap();
                // The setter gets the record's stored entries for levels n and p together with
                // both indices.
                SetDPILevels(record.dpiLevels[n], record.dpiLevels[p], n, p, n);
            }
        }
        ShowLevels(n);
    }
    // The count is sent whether or not the current level had to move, but never during a fill.
    if (UiMaySend && !SensorFilling)
        SetDPICount(index + 1);
}

void SensorDPI::SetColor(QColor color)
{
    // The colour goes to the checked swatch; with none checked it is dropped.
    int level = -1;
    for (int n = 0; n < Levels && level < 0; ++n) {
        if (swatches[n]->isChecked())
            level = n;
    }
    if (level < 0)
        return;
    // Stored before sending so the restyle below shows the new colour.
    LevelColours[level] = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    if (UiMaySend && !SensorFilling)
        SetDPIColor(level, color.red(), color.green(), color.blue());
    RestyleSwatch(level);
}

// Each level has four slots like these, which pass its index to the shared handlers; the index
// must match its place in levelButtons and swatches.
void SensorDPI::on_BlueButton_toggled(bool checked)
{
    levelToggled(0, checked);
}

void SensorDPI::on_BlueButton_clicked()
{
    levelClicked(0);
}

void SensorDPI::on_BlueButtonA_toggled(bool checked)
{
    swatchToggled(0, checked);
}

void SensorDPI::on_BlueButtonA_clicked()
{
    swatchClicked(0);
}

void SensorDPI::on_BrightRedButton_toggled(bool checked)
{
    levelToggled(1, checked);
}

void SensorDPI::on_BrightRedButton_clicked()
{
    levelClicked(1);
}

void SensorDPI::on_BrightRedButtonA_toggled(bool checked)
{
    swatchToggled(1, checked);
}

void SensorDPI::on_BrightRedButtonA_clicked()
{
    swatchClicked(1);
}

void SensorDPI::on_RedButton_toggled(bool checked)
{
    levelToggled(2, checked);
}

void SensorDPI::on_RedButton_clicked()
{
    levelClicked(2);
}

void SensorDPI::on_RedButtonA_toggled(bool checked)
{
    swatchToggled(2, checked);
}

void SensorDPI::on_RedButtonA_clicked()
{
    swatchClicked(2);
}

void SensorDPI::on_YellowButton_toggled(bool checked)
{
    levelToggled(3, checked);
}

void SensorDPI::on_YellowButton_clicked()
{
    levelClicked(3);
}

void SensorDPI::on_YellowButtonA_toggled(bool checked)
{
    swatchToggled(3, checked);
}

void SensorDPI::on_YellowButtonA_clicked()
{
    swatchClicked(3);
}

void SensorDPI::on_GreenButton_toggled(bool checked)
{
    levelToggled(4, checked);
}

void SensorDPI::on_GreenButton_clicked()
{
    levelClicked(4);
}

void SensorDPI::on_GreenButtonA_toggled(bool checked)
{
    swatchToggled(4, checked);
}

void SensorDPI::on_GreenButtonA_clicked()
{
    swatchClicked(4);
}

void SensorDPI::on_PurpleButton_toggled(bool checked)
{
    levelToggled(5, checked);
}

void SensorDPI::on_PurpleButton_clicked()
{
    levelClicked(5);
}

void SensorDPI::on_PurpleButtonA_toggled(bool checked)
{
    swatchToggled(5, checked);
}

void SensorDPI::on_PurpleButtonA_clicked()
{
    swatchClicked(5);
}

void SensorDPI::on_LightBlueButton_toggled(bool checked)
{
    levelToggled(6, checked);
}

void SensorDPI::on_LightBlueButton_clicked()
{
    levelClicked(6);
}

void SensorDPI::on_LightBlueButtonA_toggled(bool checked)
{
    swatchToggled(6, checked);
}

void SensorDPI::on_LightBlueButtonA_clicked()
{
    swatchClicked(6);
}

void SensorDPI::on_LightYellowButton_toggled(bool checked)
{
    levelToggled(7, checked);
}

void SensorDPI::on_LightYellowButton_clicked()
{
    levelClicked(7);
}

void SensorDPI::on_LightYellowButtonA_toggled(bool checked)
{
    swatchToggled(7, checked);
}

void SensorDPI::on_LightYellowButtonA_clicked()
{
    swatchClicked(7);
}
