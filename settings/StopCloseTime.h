#pragma once

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui
{
    class StopCloseTime;
}

// The idle light-off time as a list of eleven times, 10 seconds to 40 minutes. A user's pick writes the
// time in units of 10 seconds; the owning page selects the device's item and sets the texts.
class StopCloseTime : public QFrame
{
    Q_OBJECT

public:
    explicit StopCloseTime(QWidget* parent);
    ~StopCloseTime() override;

    // Selects item index without sending anything.
    void SetStopCloseIndex(int index);
    void SetStopCloseItemText(int index, QString text);
    QString StopCloseItemText(int index) const;

private Q_SLOTS:
    void on_StopClose_activated(int index);

private:
    const std::unique_ptr<Ui::StopCloseTime> ui;
    QString PicturePath;
};
