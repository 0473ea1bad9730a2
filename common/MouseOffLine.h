#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class MouseOffLine;
}

// Tells the user the mouse is offline or did not answer in time; the device thread closes it when the mouse is back.
// Answers nothing; the opener runs it and carries on.
class MouseOffLine : public QDialog
{
    Q_OBJECT

public:
    explicit MouseOffLine(QWidget* parent = nullptr);
    ~MouseOffLine() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::MouseOffLine> ui;
    QString m_pictureFolder;
};
