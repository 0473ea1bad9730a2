#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class LeftButtonOnly;
}

// Refuses to change the only button that carries the left click. Answers nothing; the opener runs it and carries on.
class LeftButtonOnly : public QDialog
{
    Q_OBJECT

public:
    explicit LeftButtonOnly(QWidget* parent = nullptr);
    ~LeftButtonOnly() override;

    void ScaleFonts(QWidget* widget, double factor);

private slots:
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

private:
    const std::unique_ptr<Ui::LeftButtonOnly> ui;
    QString m_pictureFolder;
};
