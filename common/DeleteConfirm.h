#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class DeleteConfirm;
}

// Asks whether to delete the selected macro; the opener reads Confirmed afterwards.
class DeleteConfirm : public QDialog
{
    Q_OBJECT

public:
    explicit DeleteConfirm(QWidget* parent = nullptr);
    ~DeleteConfirm() override;

    void ScaleFonts(QWidget* widget, double factor);
    bool Confirmed = false; // true only when the confirm button closed the dialog

private slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::DeleteConfirm> ui;
    QString m_pictureFolder;
};
