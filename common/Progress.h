#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class Progress;
}

// Firmware-update progress with a percentage line and a closing message. Nothing in the program
// creates it; the update dialog shows progress itself.
class Progress : public QDialog
{
    Q_OBJECT

public:
    explicit Progress(QWidget* parent = nullptr);
    ~Progress() override;

    void ScaleFonts(QWidget* widget, double factor);

public slots:
    // Discrib: 0 running, 1 failed, 2 succeeded, 3 hide the button, 4 reset.
    void SlotProgress(int schedue, int Discrib);

private slots:
    void SlotAllLanguage(int index);
    void SlotCloseProgress();
    void on_CloseButton_clicked();
    void on_NewHong_clicked();

private:
    QString PercentLine(int value) const;
    void Reset();

    const std::unique_ptr<Ui::Progress> ui;
    QString m_pictureFolder;
    QString ProgressText;
    QString SuccessText;
    QString FailText;
};
