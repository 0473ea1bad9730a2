/*
 * Builds a notice dialog that loads its own texts from the saved language's file instead of the
 * shared tables. The constructor dresses the dialog and reads the language index from the
 * settings. Each setter then puts a stored message into the label, with an optional second line.
 * Tell builds a notice, calls one setter through a member pointer, and runs the notice modally.
 * All instances share one language root, which setLanguageRoot can swap.
 */
#include "ExeIsRun.h"
#include "ui_ExeIsRun.h"

#include "common/ModalRunner.h"
#include "common/NoticeFrame.h"
#include "common/WindowLook.h"
#include "core/MacroIni.h"
#include "core/PostMsg.h"
#include "core/SecondInstanceTexts.h"
#include "platform/Paths.h"

#include <QFile>

#include <utility>

namespace
{
    // The function-local static is built on first use and shared by every notice. An empty value
    // means the program folder.
    QString& languageRoot()
    {
        static QString root;
        return root;
    }

    QString withReason(const QString& text, const QString& reason)
    {
        // For example, the text "The file could not be saved" with the reason "Access is denied"
        // gives two lines, and an empty reason gives the text alone.
        return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
    }
} // namespace

ExeIsRun::ExeIsRun(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ExeIsRun>())
{
    ui->setupUi(this);
    // Nothing emits it; kept so the language can be changed like everywhere else.
    connect(PostMsg::Instance(), &PostMsg::SigChangeLanguage, this, &ExeIsRun::SlotChangeLanguage);
    m_pictureFolder = NoticeFrame::pictureFolder();
    NoticeFrame::dress(*this, m_pictureFolder, ui->label, ui->CloseButton, ui->DeleteConfirmA, {ui->NewHong});
    // A missing or non-numeric value reads as 0, English.
    SlotChangeLanguage(MacroIni::Instance()->GetValue(QStringLiteral("Language"), QStringLiteral("Language")).toInt());
    ScaleFonts(this, WindowLook::fontFactor());
}

ExeIsRun::~ExeIsRun() = default;

void ExeIsRun::ScaleFonts(QWidget* widget, double factor)
{
    WindowLook::scaleFonts(widget, factor);
}

// The setters read the texts loaded in the constructor, so they show the saved language's wording.
void ExeIsRun::SetSelectFirstText()
{
    ui->label->setText(SelectFirstText);
}

void ExeIsRun::SetStopFirstText()
{
    ui->label->setText(StopFirstText);
}

void ExeIsRun::SetNotKeptText()
{
    ui->label->setText(NotKeptText);
}

void ExeIsRun::SetSaveFailText(const QString& reason)
{
    ui->label->setText(withReason(SaveFailText, reason));
}

void ExeIsRun::SetRenameFailText(const QString& reason)
{
    ui->label->setText(withReason(RenameFailText, reason));
}

void ExeIsRun::SetCreateFailText(const QString& reason)
{
    ui->label->setText(withReason(CreateFailText, reason));
}

void ExeIsRun::SetDeleteFailText(const QString& reason)
{
    ui->label->setText(withReason(DeleteFailText, reason));
}

void ExeIsRun::SetSetAsideText(const QString& aside)
{
    ui->label->setText(withReason(SetAsideText, aside));
}

void ExeIsRun::SetLeftOutText(const QString& aside)
{
    ui->label->setText(withReason(LeftOutText, aside));
}

void ExeIsRun::Tell(const QWidget* anchor, void (ExeIsRun::*setText)(const QString&), const QString& text,
                    QPoint shift)
{
    // The notice has no parent and lives on this stack, so it is gone once the modal run returns.
    // For example, Tell(page, &ExeIsRun::SetSaveFailText, reason) shows the save failure with the
    // reason beneath it.
    ExeIsRun notice(nullptr);
    (notice.*setText)(text);
    ModalRunner::exec(notice, anchor, shift);
}

QString ExeIsRun::LanguageFile(int index)
{
    // Index 0 and every index not listed below, negative ones included, fall to the English file.
    switch (index) {
    case 1:
        return QString::fromUtf8("/Language/1-简体中文.xml");
    case 2:
        return QString::fromUtf8("/Language/2-繁体中文.xml");
    case 3:
        return QStringLiteral("/Language/3-Korea.xml");
    case 4:
        return QStringLiteral("/Language/4-Russia.xml");
    case 5:
        return QStringLiteral("/Language/5-Japanese.xml");
    default:
        return QStringLiteral("/Language/0-English.xml");
    }
}

QString ExeIsRun::setLanguageRoot(const QString& folder)
{
    // std::exchange returns the previous folder, so a test can restore it by passing that value
    // back.
    return std::exchange(languageRoot(), folder);
}

void ExeIsRun::on_NewHong_clicked()
{
    close();
}

void ExeIsRun::on_CloseButton_clicked()
{
    close();
}

void ExeIsRun::SlotChangeLanguage(int index)
{
    // The root is read on each load, so a changed root affects only notices loaded after the
    // change.
    const QString root = languageRoot().isEmpty() ? ProgramFolder() : languageRoot();
    QFile file(root + LanguageFile(index));
    // A file that cannot be opened leaves the label, the button and the built-in texts as they
    // were.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const SecondInstanceTexts texts = SecondInstanceTexts::Read(file);
    // Each entry in the file is optional, and only the entries present replace a text.
    if (texts.label)
        ui->label->setText(*texts.label);
    if (texts.button)
        ui->NewHong->setText(*texts.button);
    // value_or keeps the current text for any missing entry, so a partial file mixes its texts
    // with the earlier ones.
    SelectFirstText = texts.selectFirst.value_or(SelectFirstText);
    StopFirstText = texts.stopFirst.value_or(StopFirstText);
    NotKeptText = texts.notKept.value_or(NotKeptText);
    SaveFailText = texts.saveFail.value_or(SaveFailText);
    RenameFailText = texts.renameFail.value_or(RenameFailText);
    CreateFailText = texts.createFail.value_or(CreateFailText);
    DeleteFailText = texts.deleteFail.value_or(DeleteFailText);
    SetAsideText = texts.setAside.value_or(SetAsideText);
    LeftOutText = texts.leftOut.value_or(LeftOutText);
}
