#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class KeyNumberLimit;
}

// Tells the user a macro recording reached its event limit. Answers nothing; the opener runs it and carries on.
class KeyNumberLimit : public QDialog
{
    Q_OBJECT

public:
    explicit KeyNumberLimit(QWidget* parent = nullptr);
    ~KeyNumberLimit() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);
    void on_NewHong_clicked();

private:
    const std::unique_ptr<Ui::KeyNumberLimit> ui;
    QString m_pictureFolder;
};
