#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class SameMacro;
}

// Refuses a macro name that is taken. Answers nothing; the opener runs it and carries on.
class SameMacro : public QDialog
{
    Q_OBJECT

public:
    explicit SameMacro(QWidget* parent = nullptr);
    ~SameMacro() override;

    void ScaleFonts(QWidget* widget, double factor);
    void SetMessageText(QString text);

private slots:
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

private:
    const std::unique_ptr<Ui::SameMacro> ui;
    QString m_pictureFolder;
};
