#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class ContainReset;
}

// Asks whether to restore the default settings; the opener reads Confirmed afterwards.
class ContainReset : public QDialog
{
    Q_OBJECT

public:
    explicit ContainReset(QWidget* parent = nullptr);
    ~ContainReset() override;

    void ScaleFonts(QWidget* widget, double factor);
    bool Confirmed = false; // true only when the confirm button closed the dialog
    // Replaces the language text; the opener calls it before running the dialog.
    void SetText(QString text);

private slots:
    void on_CloseButton_clicked();
    void on_OK_clicked();
    void on_Cancel_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::ContainReset> ui;
    QString m_pictureFolder;
};
