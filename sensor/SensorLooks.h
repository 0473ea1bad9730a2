#pragma once

#include <QString>

class QComboBox;

// Style sheets the sensor page's option frames share; pictures come from the page's picture folder.
namespace SensorLooks
{
    // A check box in the label colour, its indicator "LODCheck.png" when checked and "LOD.png" when not.
    QString checkBox(const QString& folder, const QString& labelColour);
    // The picture switch of that object name: "Open.png" when checked, "Close.png" when not.
    QString pictureSwitch(const QString& objectName, const QString& folder);
    // A slider with a white groove, the handle picture and the part before the handle in the slider colour.
    QString slider(const QString& folder, const QString& sliderColour);
    // A read-only number in the label colour, on no background and without a border.
    QString spinBox(const QString& labelColour);
    // A read-only number box on no background in that colour, framed in gray, also when hovered.
    QString numberBox(const QString& colour);
    // A thin translucent groove with the tall handle picture; before the handle the slider colour, after it white.
    QString thinSlider(const QString& folder, const QString& sliderColour);
    // The option lists' look in the Option colours, drawn black when disabled, with a list view of its own.
    void styleList(QComboBox* list, const QString& folder);
} // namespace SensorLooks
