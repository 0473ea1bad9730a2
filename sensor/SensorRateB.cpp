/*
 * Works as SensorRate does, but the seven rates are check boxes. SensorLooks::checkBox draws their
 * indicators in the label colour. The exclusive group still allows one checked rate at a time.
 * ShowRateButtons and ShowRateLayout pass the group's buttons to ReportRates. Each click slot
 * passes its fixed index, 0 for 125 Hz up to 6 for 8000 Hz.
 */
#include "SensorRateB.h"
#include "ui_SensorRateB.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "sensor/ReportRates.h"
#include "sensor/SensorLooks.h"

#include <QButtonGroup>

SensorRateB::SensorRateB(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorRateB>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // One catalogue load gives the label colour for both the title and the check boxes' sheet.
    const QString labelColour = Catalogue::load().option().labelColor;
    ui->label->setStyleSheet(WindowLook::labelColour(labelColour));
    const QString sheet = SensorLooks::checkBox(PicturePath, labelColour);
    // The order here is the group's order, slowest rate first, matching the indexes 0-6 that the
    // click slots pass.
    for (QCheckBox* box : {ui->Button125HZ, ui->Button250HZ, ui->Button500HZ, ui->Button1000HZ, ui->Button2000HZ,
                           ui->Button4000HZ, ui->Button8000HZ}) {
        box->setStyleSheet(sheet);
        m_group->addButton(box);
    }
}

SensorRateB::~SensorRateB() = default;

void SensorRateB::SetTitleText(QString text)
{
    ui->label->setText(text);
}

void SensorRateB::ShowRateButtons(int index)
{
    ReportRates::showRate(m_group->buttons(), index);
}

void SensorRateB::ShowRateLayout(int layout)
{
    ReportRates::showLayout(m_group->buttons(), layout);
}

void SensorRateB::on_Button125HZ_clicked(bool checked)
{
    ReportRates::clicked(0, checked);
}

void SensorRateB::on_Button250HZ_clicked(bool checked)
{
    ReportRates::clicked(1, checked);
}

void SensorRateB::on_Button500HZ_clicked(bool checked)
{
    ReportRates::clicked(2, checked);
}

void SensorRateB::on_Button1000HZ_clicked(bool checked)
{
    ReportRates::clicked(3, checked);
}

void SensorRateB::on_Button2000HZ_clicked(bool checked)
{
    ReportRates::clicked(4, checked);
}

void SensorRateB::on_Button4000HZ_clicked(bool checked)
{
    ReportRates::clicked(5, checked);
}

void SensorRateB::on_Button8000HZ_clicked(bool checked)
{
    ReportRates::clicked(6, checked);
}
