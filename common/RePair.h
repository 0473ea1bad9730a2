#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class RePair;
}

// Asks whether to pair the mouse again; the opener reads Confirmed afterwards.
class RePair : public QDialog
{
    Q_OBJECT

public:
    explicit RePair(QWidget* parent = nullptr);
    ~RePair() override;

    void ScaleFonts(QWidget* widget, double factor);
    bool Confirmed = false; // true only when the confirm button closed the dialog

private slots:
    void on_CloseButton_clicked();
    void on_OK_clicked();
    void on_Cancel_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::RePair> ui;
    QString m_pictureFolder;
};
