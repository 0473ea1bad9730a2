#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class LessThree;
}

// Warns about a short debounce time. Answers nothing; the opener runs it and carries on.
class LessThree : public QDialog
{
    Q_OBJECT

public:
    explicit LessThree(QWidget* parent = nullptr);
    ~LessThree() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::LessThree> ui;
    QString m_pictureFolder;
};
