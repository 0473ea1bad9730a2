#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class UpDateWarning;
}

// Shows a firmware message its opener sets; it has no answer.
class UpDateWarning : public QDialog
{
    Q_OBJECT

public:
    explicit UpDateWarning(QWidget* parent = nullptr);
    ~UpDateWarning() override;

    void ScaleFonts(QWidget* widget, double factor);
    void SetWarningText(const QString& text);

private slots:
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);
    void on_NewHong_clicked();

private:
    const std::unique_ptr<Ui::UpDateWarning> ui;
    QString m_pictureFolder;
};
