#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class MakeMacro;
}

// Asks for a macro to be created before one can be assigned. Answers nothing; the opener runs it and carries on.
class MakeMacro : public QDialog
{
    Q_OBJECT

public:
    explicit MakeMacro(QWidget* parent = nullptr);
    ~MakeMacro() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::MakeMacro> ui;
    QString m_pictureFolder;
};
