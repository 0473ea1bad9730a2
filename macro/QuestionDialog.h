#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui
{
    class QuestionDialog;
}

// Asks for a macro's name, for a new macro or a new name. The field keeps the name within the name
// field of a device macro block, takes none of a few punctuation keys and nothing while Shift is held,
// and keeps no '/' or control character of a paste; Enter and Escape do nothing, only the three buttons
// close it. EnteredName is empty unless confirmed with a name that names a macro file.
class QuestionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QuestionDialog(QWidget* parent = nullptr);
    ~QuestionDialog() override;

    // The rename prompt when rename is true, the new-macro prompt otherwise.
    void SetQuestionText(bool rename);
    void ScaleFonts(QWidget* widget, double factor);

    QString EnteredName;
    QString PicturePath;
    QString NewMacroPrompt;
    QString RenamePrompt;

public Q_SLOTS:
    void WindowClosedLan();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);
    void on_lineEdit_textEdited(QString arg1);

private:
    const std::unique_ptr<Ui::QuestionDialog> ui;
};
