/*
 * Builds the report-rate frame from seven tool buttons, 125 Hz to 8000 Hz, each drawn with the
 * rate pictures. All seven join one exclusive button group. The page sets the title text. Through
 * ShowRateButtons and ShowRateLayout it also sets which rate is checked and which fast rates show;
 * both hand the group's buttons to ReportRates. Each button's click slot passes a fixed rate
 * index, 0 for 125 Hz up to 6 for 8000 Hz, and its checked state to ReportRates::clicked.
 */
#include "SensorRate.h"
#include "ui_SensorRate.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"
#include "sensor/ReportRates.h"

#include <QButtonGroup>

SensorRate::SensorRate(QWidget* parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::SensorRate>())
{
    ui->setupUi(this);
    PicturePath = WindowLook::pictureFolder(QStringLiteral("Sensor"));
    m_group = new QButtonGroup(this);
    // Exclusive: checking one rate unchecks the one before, and clicking the checked button leaves
    // it checked.
    m_group->setExclusive(true);
    const CatalogueOption option = Catalogue::load().option();
    ui->label->setStyleSheet(WindowLook::labelColour(option.labelColor));
    // One sheet serves all seven buttons. The plain rule centres ReportRate.png in the button
    // colour, and the :checked rule after it swaps in ReportRateClick.png.
    const QString sheet =
        WindowLook::pictureRule(QStringLiteral("QToolButton"), QStringLiteral("background-image"), PicturePath,
                                QStringLiteral("ReportRate.png"),
                                WindowLook::CentredPicture + WindowLook::textColour(option.buttonColor))
        + WindowLook::pictureRule(QStringLiteral("QToolButton:checked"), QStringLiteral("background-image"),
                                  PicturePath, QStringLiteral("ReportRateClick.png"));
    // The group takes the buttons in this order, slowest first. Keep it in step with the indexes
    // 0-6 that the click slots below pass on.
    for (QToolButton* button : {ui->Button125HZ, ui->Button250HZ, ui->Button500HZ, ui->Button1000HZ, ui->Button2000HZ,
                                ui->Button4000HZ, ui->Button8000HZ}) {
        button->setStyleSheet(sheet);
        m_group->addButton(button);
    }
}

SensorRate::~SensorRate() = default;

void SensorRate::SetTitleText(QString text)
{
    ui->label->setText(text);
}

void SensorRate::ShowRateButtons(int index)
{
    ReportRates::showRate(m_group->buttons(), index);
}

void SensorRate::ShowRateLayout(int layout)
{
    ReportRates::showLayout(m_group->buttons(), layout);
}

// Index 0 is 125 Hz; each following slot passes the next index, up to 6 for 8000 Hz.
void SensorRate::on_Button125HZ_clicked(bool checked)
{
    ReportRates::clicked(0, checked);
}

void SensorRate::on_Button250HZ_clicked(bool checked)
{
    ReportRates::clicked(1, checked);
}

void SensorRate::on_Button500HZ_clicked(bool checked)
{
    ReportRates::clicked(2, checked);
}

void SensorRate::on_Button1000HZ_clicked(bool checked)
{
    ReportRates::clicked(3, checked);
}

void SensorRate::on_Button2000HZ_clicked(bool checked)
{
    ReportRates::clicked(4, checked);
}

void SensorRate::on_Button4000HZ_clicked(bool checked)
{
    ReportRates::clicked(5, checked);
}

void SensorRate::on_Button8000HZ_clicked(bool checked)
{
    ReportRates::clicked(6, checked);
}
