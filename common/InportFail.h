#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class InportFail;
}

// Tells the user an imported configuration file is unusable. Answers nothing; the opener runs it and carries on.
class InportFail : public QDialog
{
    Q_OBJECT

public:
    explicit InportFail(QWidget* parent = nullptr);
    ~InportFail() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

private:
    const std::unique_ptr<Ui::InportFail> ui;
    QString m_pictureFolder;
};
