/*
 * Shows firmware-update progress as a bar and a percentage line. SlotProgress sets the bar, and
 * its second argument picks how the rest of the dialog changes. The texts come from the language
 * tables through SlotAllLanguage. The dialog cannot be closed while FirmwareUpdateRunning is set.
 */
#include "Progress.h"
#include "ui_Progress.h"

#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/FirmwareUpdatePlan.h"
#include "core/Globals.h"
#include "core/LanguageTables.h"
#include "core/PostMsg.h"

#include <QKeySequence>

Progress::Progress(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Progress>())
{
    ui->setupUi(this);
    connect(PostMsg::Instance(), &PostMsg::SigCloseProgress, this, &Progress::SlotCloseProgress);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->AddDelayTimeA, {ui->NewHong});
    connect(PostMsg::Instance(), &PostMsg::SigAllLanguage, this, &Progress::SlotAllLanguage);
    // This runs before the label is first set, so PercentLine already has ProgressText in front of
    // the number.
    SlotAllLanguage(CurrentLanguage);
    ui->NewHong->hide();
    ui->label->setText(PercentLine(1));
    ScaleFonts(this, WindowLook::fontFactor());
}

Progress::~Progress() = default;

void Progress::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

void Progress::SlotProgress(int schedue, int Discrib)
{
    ui->progressBar_2->setValue(schedue);
    using FirmwareUpdatePlan::UpdateProgress;
    // The number is cast straight to the enum. A value that matches no case changes only the bar.
    switch (UpdateProgress(Discrib)) {
    case UpdateProgress::Percent:
        ui->label->setText(PercentLine(schedue));
        break;
    case UpdateProgress::Failed:
        // Return is bound to the button being shown, so the result can be acknowledged from the
        // keyboard.
        ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return));
        ui->label->setText(FailText);
        ui->NewHong->show();
        break;
    case UpdateProgress::Done:
        ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return));
        ui->label->setText(SuccessText);
        // The bar is forced to 100, whatever schedue was passed.
        ui->progressBar_2->setValue(100);
        ui->NewHong->show();
        break;
    case UpdateProgress::HideCancel:
        ui->NewHong->hide();
        break;
    case UpdateProgress::Restart:
        ui->NewHong->hide();
        ui->label->setText(PercentLine(0));
        ui->progressBar_2->setValue(0);
        break;
    default:
        break;
    }
}

void Progress::SlotAllLanguage(int index)
{
    // The label is not refreshed: a shown failure message stays as it was worded.
    ui->NewHong->setText(LanguageText(DialogChangeTexts, index, 4, ui->NewHong->text()));
    ProgressText = LanguageText(ProgressTexts, index, 0, ProgressText);
    SuccessText = LanguageText(ProgressTexts, index, 1, SuccessText);
    FailText = LanguageText(ProgressTexts, index, 2, FailText);
}

void Progress::SlotCloseProgress()
{
    if (FirmwareUpdateRunning)
        return;
    close();
    Reset();
}

void Progress::on_CloseButton_clicked()
{
    if (FirmwareUpdateRunning)
        return;
    // The cross takes the same route as the button, so it too uses the label to choose between
    // going back and continuing.
    on_NewHong_clicked();
}

void Progress::on_NewHong_clicked()
{
    // After a failure the dialog closes without Reset and switches to the main dialog instead of
    // sending the continue signal.
    if (ui->label->text() == FailText) {
        PostMsg::Instance()->EmitChangeMainDialog(0);
        close();
        return;
    }
    close();
    Reset();
    PostMsg::Instance()->EmitContinue(0);
}

QString Progress::PercentLine(int value) const
{
    // For 42 this gives ProgressText followed by ": 42%".
    return ProgressText + QStringLiteral(": ") + QString::number(value) + QLatin1Char('%');
}

void Progress::Reset()
{
    ui->label->setText(PercentLine(0));
    ui->progressBar_2->setValue(0);
}
