#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class GroupMaxThree;
}

// Refuses a key combination with too many keys. Answers nothing; the opener runs it and carries on.
class GroupMaxThree : public QDialog
{
    Q_OBJECT

public:
    explicit GroupMaxThree(QWidget* parent = nullptr);
    ~GroupMaxThree() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::GroupMaxThree> ui;
    QString m_pictureFolder;
};
