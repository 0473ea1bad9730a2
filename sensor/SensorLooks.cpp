/*
 * Builds Qt style sheet strings for the sensor widgets from a picture folder and colours, four of
 * them using WindowLook::pictureRule for image rules. Only styleList applies anything: it sets a
 * combo box's sheet and gives it a styled list view.
 */
#include "SensorLooks.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"

#include <QComboBox>
#include <QListView>

QString SensorLooks::checkBox(const QString& folder, const QString& labelColour)
{
    const QString indicator = QStringLiteral("image");
    // Takes the text colour from labelColour, then uses LODCheck.png for the checked indicator and
    // LOD.png for the unchecked one, both from folder.
    return QStringLiteral("QCheckBox{") + WindowLook::textColour(labelColour) + QStringLiteral("}")
           + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:checked"), indicator, folder,
                                     QStringLiteral("LODCheck.png"))
           + WindowLook::pictureRule(QStringLiteral("QCheckBox::indicator:unchecked"), indicator, folder,
                                     QStringLiteral("LOD.png"));
}

QString SensorLooks::pictureSwitch(const QString& objectName, const QString& folder)
{
    // The selector targets one object by name. Close.png shows while unchecked, with white centred
    // text, and Open.png shows when checked.
    const QString selector = QLatin1Char('#') + objectName;
    const QString image = QStringLiteral("background-image");
    return WindowLook::pictureRule(selector, image, folder, QStringLiteral("Close.png"),
                                   QStringLiteral("color: rgb(255, 255, 255);") + WindowLook::CentredPicture)
           + WindowLook::pictureRule(selector + QStringLiteral(":checked"), image, folder, QStringLiteral("Open.png"));
}

QString SensorLooks::slider(const QString& folder, const QString& sliderColour)
{
    // Gives a 5 px white groove and a picture handle 18 px tall reaching 9 px past it on each
    // side. The filled part takes sliderColour, which goes inside rgb() and so must be a channel
    // list.
    return QStringLiteral("QSlider::groove:horizontal{background: #ffffff; height: 5px; border-radius: 2px;}")
           + WindowLook::pictureRule(QStringLiteral("QSlider::handle:horizontal"), QStringLiteral("border-image"),
                                     folder, QStringLiteral("HuaKuai.png"), {},
                                     QStringLiteral(" width: 6px; height: 18px; margin: -9px 0px; border-radius: 2px;"))
           + QStringLiteral("QSlider::sub-page:horizontal{background: rgb(") + sliderColour
           + QStringLiteral("); border-radius: 2px;}"
                            "QSlider::add-page:horizontal{background: #ffffff; border-radius: 2px;}");
}

QString SensorLooks::spinBox(const QString& labelColour)
{
    // Borderless and transparent, in the label's colour; numberBox below adds a gray border
    // instead.
    return QStringLiteral("QSpinBox{") + WindowLook::textColour(labelColour)
           + QStringLiteral("background-color: transparent;border: 0px;}");
}

QString SensorLooks::numberBox(const QString& colour)
{
    const QString body = QStringLiteral("{background-color: transparent;") + WindowLook::textColour(colour)
                         + QStringLiteral("border: 1px solid gray;}");
    // Repeating the body under :hover keeps the box unchanged when the pointer is over it.
    return QStringLiteral("QSpinBox") + body + QStringLiteral("QSpinBox:hover") + body;
}

QString SensorLooks::thinSlider(const QString& folder, const QString& sliderColour)
{
    // The thin variant has a 2 px translucent groove and a 50 px handle with 20 px margins above
    // and below.
    return QStringLiteral("QSlider::groove:horizontal{height: 2px; border-radius: 6px; background: rgba(0,0,0,50);}")
           + WindowLook::pictureRule(QStringLiteral("QSlider::handle:horizontal"), QStringLiteral("border-image"),
                                     folder, QStringLiteral("HuaKuai.png"), {},
                                     QStringLiteral(" width: 5px; height: 50px; margin: -20px 0px;"))
           + QStringLiteral("QSlider::sub-page:horizontal{background: rgb(") + sliderColour
           + QStringLiteral(");}QSlider::add-page:horizontal{background: #ffffff;}");
}

void SensorLooks::styleList(QComboBox* list, const QString& folder)
{
    const CatalogueOption option = Catalogue::load().option();
    // The disabled rule comes after the shared sheet, so a disabled list shows black text.
    list->setStyleSheet(WindowLook::comboBoxSheet(folder, option.comboxTextColor, option.comboxSelectColor,
                                                  option.comboxBackGroundColor)
                        + QStringLiteral("QComboBox:disabled{color: rgb(0, 0, 0);}"));
    auto* view = new QListView(list); // the list takes it over
    view->setStyleSheet(WindowLook::comboListSheet(option.comboxSelectColor));
    list->setView(view);
}
