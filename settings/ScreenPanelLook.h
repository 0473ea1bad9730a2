#pragma once

#include <QString>

class QButtonGroup;
class QWidget;

// Style sheets the screen panels and the lighting mode panel share.
namespace ScreenPanelLook
{
    // The screen panels' slider: a white groove, the picture handle, the sub-page in the slider colour.
    QString sliderSheet(const QString& folder, const QString& sliderColour);
    // Every sheet of a screen panel (InputPicA or InputPicB), found on its children by object name.
    void apply(QWidget& panel, const QString& folder);
    // A screen panel dressed: its window flags, every sheet, and its four picture slots (toolButtonA to
    // toolButtonD) in one exclusive group the panel owns, which is returned.
    QButtonGroup* dress(QWidget& panel, const QString& folder);
} // namespace ScreenPanelLook
