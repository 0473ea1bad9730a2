#pragma once

#include <QFrame>
#include <QString>

#include <memory>

class QButtonGroup;

namespace Ui
{
    class SensorLODB;
}

// The lift-off distance as three check boxes, the 0.7 mm one hidden until offered; no page creates it.
class SensorLODB : public QFrame
{
    Q_OBJECT

public:
    explicit SensorLODB(QWidget* parent);
    ~SensorLODB() override;

    // Shows the 0.7 mm box in front of the other two.
    void AddLOD07();
    // Hides the 0.7 mm box and moves the other two to the front.
    void RemoveLOD07();
    void SetLODEnabled(bool enabled);
    // index is the record's value minus one: 0 1 mm, 1 2 mm, 2 0.7 mm (only while its box is shown).
    void SetLODIndex(int index);
    void SetTitleText(QString text);
    void SetTipText(QString text);

private Q_SLOTS:
    void on_MM1_clicked(bool checked);
    void on_MM2_clicked(bool checked);
    void on_MM0_clicked(bool checked);

private:
    const std::unique_ptr<Ui::SensorLODB> ui;
    QString PicturePath;
    QButtonGroup* m_group = nullptr;
};
