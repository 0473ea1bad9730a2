#pragma once

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui
{
    class SensorLOD;
}

// The lift-off distance list of the sensor page: "1mm" and "2mm", with "0.7mm" in front where the sensor
// supports it. A choice writes the record's value (1 mm 1, 2 mm 2, 0.7 mm 3) to the mouse.
class SensorLOD : public QFrame
{
    Q_OBJECT

public:
    explicit SensorLOD(QWidget* parent);
    ~SensorLOD() override;

    // Inserts "0.7mm" as the first entry when the list holds two.
    void AddLOD07();
    // Removes the first entry when the list holds three.
    void RemoveLOD07();
    void SetLODEnabled(bool enabled);
    // index is the record's value minus one: 0 1 mm, 1 2 mm, 2 0.7 mm. A change runs the choice's slot.
    void SetLODIndex(int index);
    void SetTitleText(QString text);
    void SetTipText(QString text);

private Q_SLOTS:
    void on_LOD_currentIndexChanged(int index);

private:
    const std::unique_ptr<Ui::SensorLOD> ui;
    QString PicturePath;
};
