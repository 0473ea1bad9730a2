#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class QuestiondialogB;
}

// Tells the user not to plug in several identical devices. Answers nothing; the opener runs it and carries on.
class QuestiondialogB : public QDialog
{
    Q_OBJECT

public:
    explicit QuestiondialogB(QWidget* parent = nullptr);
    ~QuestiondialogB() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::QuestiondialogB> ui;
    QString m_pictureFolder;
};
