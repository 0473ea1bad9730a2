#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class ExeIsRun;
}

// Shown before the language tables exist (a second start, or a start that cannot keep its settings), so it
// reads its texts itself from the language file of the saved language. The pages reuse it for messages of
// their own.
class ExeIsRun : public QDialog
{
    Q_OBJECT

public:
    explicit ExeIsRun(QWidget* parent = nullptr);
    ~ExeIsRun() override;

    void ScaleFonts(QWidget* widget, double factor);
    void SetSelectFirstText();
    void SetStopFirstText();
    // Settings and macros cannot be kept: the per-user folder cannot be written.
    void SetNotKeptText();
    // A file the user saved, exported, renamed, created or deleted was left as it was; reason is the system's,
    // on a line of its own.
    void SetSaveFailText(const QString& reason);
    void SetRenameFailText(const QString& reason);
    void SetCreateFailText(const QString& reason);
    void SetDeleteFailText(const QString& reason);
    // A settings file was rewritten in QSettings' own form with every setting it held; its original as aside.
    void SetSetAsideText(const QString& aside);
    // Some settings of a settings file could not be written back as they were and were left out of it; its
    // original as aside.
    void SetLeftOutText(const QString& aside);
    // A notice over anchor, its text set by setText (one of the setters above), run modally.
    static void Tell(const QWidget* anchor, void (ExeIsRun::*setText)(const QString&), const QString& text,
                     QPoint shift = {});

    // The language file of a language index, relative to the program folder; English for any index without one.
    static QString LanguageFile(int index);
    // Tests read fixture files below another folder; an empty folder restores the program folder.
    static QString setLanguageRoot(const QString& folder);

private slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotChangeLanguage(int index);

private:
    const std::unique_ptr<Ui::ExeIsRun> ui;
    QString m_pictureFolder;
    QString SelectFirstText;
    QString StopFirstText;
    QString NotKeptText;
    QString SaveFailText = QStringLiteral("The file could not be saved");
    QString RenameFailText = QStringLiteral("The macro could not be renamed");
    QString CreateFailText = QStringLiteral("The macro could not be created");
    QString DeleteFailText = QStringLiteral("The macro could not be deleted");
    QString SetAsideText = QStringLiteral("A settings file was rewritten in the program's own form, with every "
                                          "setting it held. The file as it was, with all its lines, is kept as:");
    QString LeftOutText = QStringLiteral("Some settings of a settings file could not be written back as they were "
                                         "and were left out of it. The file as it was is kept as:");
};
