#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QButtonGroup;
namespace Ui
{
    class InputPicB;
}

// The second layout of the screen panel; held by the settings page and never shown. No clock.
class InputPicB : public QDialog
{
    Q_OBJECT

public:
    explicit InputPicB(QWidget* parent);
    ~InputPicB() override;

    static void ScaleFonts(QWidget* widget, double factor);

    QString picturePath;
    QButtonGroup* PictureGroup = nullptr;

private Q_SLOTS:
    // Connected to nothing: the panel keeps its designer texts.
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

private:
    const std::unique_ptr<Ui::InputPicB> ui;
};
