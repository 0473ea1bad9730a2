#pragma once

#include <QDialog>

#include <memory>

namespace Ui
{
    class FindNewVer;
}

// Tells the user that new firmware was found. Both buttons only close it; the check box is not read.
class FindNewVer : public QDialog
{
    Q_OBJECT

public:
    explicit FindNewVer(QWidget* parent = nullptr);
    ~FindNewVer() override;

private slots:
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

private:
    const std::unique_ptr<Ui::FindNewVer> ui;
    QString m_pictureFolder;
};
