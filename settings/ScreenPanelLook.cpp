/*
 * Dresses a screen panel with style sheets built from the catalogue's option colours and the
 * pictures in one folder. dress puts the four picture slots in an exclusive button group parented
 * to the panel, sets the window flags, then calls apply. apply can also be called alone to restyle
 * a panel already dressed. Every sheet goes through setSheet, which finds a child by object name
 * and passes over any name the panel lacks, so a form without one of these children is dressed
 * without it.
 */
#include "ScreenPanelLook.h"

#include "common/WindowLook.h"
#include "core/Catalogue.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

namespace
{
    // findChild searches the whole subtree, not only direct children, and takes the first widget
    // with that object name; nothing happens when none matches.
    void setSheet(QWidget& panel, const char* name, const QString& sheet)
    {
        if (auto* widget = panel.findChild<QWidget*>(QLatin1String(name)))
            widget->setStyleSheet(sheet);
    }
} // namespace

// folder is put directly before "Slider.png", so it must already end with the path separator.
// sliderColour goes inside rgb(...), so it is a comma list such as "0, 120, 215".
QString ScreenPanelLook::sliderSheet(const QString& folder, const QString& sliderColour)
{
    return QStringLiteral("QSlider::groove:horizontal { border-radius: 2px;  height: 5px;background:#ffffff}"
                          "QSlider:handle:horizontal{ border-radius: 2px;width:  6px;height: 18px;  margin-top: -9px;"
                          "margin-left: -1px; margin-bottom: -9px;margin-right: -1px; border-image: url(")
           + folder
           + QStringLiteral("Slider.png);} QSlider:sub-page:horizontal{border-radius: 2px;background-color: rgb(")
           + sliderColour
           + QStringLiteral(
               ";);}QSlider:add-page:horizontal{border-radius: 2px;background-color: rgb(255, 255, 255);}");
}

void ScreenPanelLook::apply(QWidget& panel, const QString& folder)
{
    // The option is loaded on each call, so a changed catalogue shows on the next apply.
    const CatalogueOption option = Catalogue::load().option();
    const QString border = QStringLiteral("border-image");
    const QString image = QStringLiteral("background-image");
    // All seven labels get the same label colour.
    for (const char* label : {"label", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7"})
        setSheet(panel, label, WindowLook::labelColour(option.labelColor));
    // One sheet is shared by the four slot buttons. Unchecked they show Pic.png with the button
    // text colour, and checked they show PicHover.png. With the exclusive group made in dress,
    // only one slot shows the checked picture at a time.
    const QString slotSheet =
        WindowLook::pictureRule(QStringLiteral("QToolButton"), border, folder, QStringLiteral("Pic.png"),
                                WindowLook::CentredPicture + WindowLook::textColour(option.buttonColor))
        + WindowLook::pictureRule(QStringLiteral("QToolButton:checked"), border, folder, QStringLiteral("PicHover.png"),
                                  {}, QStringLiteral(" "));
    const QString buttonSheet = WindowLook::borderImageButton(option.buttonColor, folder, QStringLiteral("Button.png"),
                                                              {}, QStringLiteral("ButtonHover.png"));
    setSheet(panel, "toolButtonA", slotSheet);
    setSheet(panel, "toolButtonB", slotSheet);
    setSheet(panel, "Input", buttonSheet);
    setSheet(panel, "Output", buttonSheet);
    setSheet(panel, "toolButtonC", slotSheet);
    setSheet(panel, "toolButtonD", slotSheet);
    // Unlike the slots, this button swaps background-image rather than border-image: Close.png
    // unchecked, Open.png checked.
    setSheet(panel, "CheckButton",
             WindowLook::pictureRule(QStringLiteral("#CheckButton"), image, folder, QStringLiteral("Close.png"),
                                     QStringLiteral("color: rgb(255, 255, 255);") + WindowLook::CentredPicture)
                 + WindowLook::pictureRule(QStringLiteral("#CheckButton:checked "), image, folder,
                                           QStringLiteral("Open.png")));
    setSheet(panel, "SpeedH", sliderSheet(folder, option.sliderColor));
    setSheet(panel, "CloseButton",
             WindowLook::pictureButton(folder, QStringLiteral("CloseButton.png"), QStringLiteral("CloseHover.png"),
                                       QStringLiteral("CloseClick.png")));
    setSheet(panel, "InputPicAFrame",
             WindowLook::centredPicture(QStringLiteral("InputPicAFrame"), folder, QStringLiteral("Back.png")));
}

// The group's parent is the panel, so Qt deletes it with the panel. A slot the panel lacks is left
// out, so the group can hold fewer than four buttons. Each call makes a new group.
QButtonGroup* ScreenPanelLook::dress(QWidget& panel, const QString& folder)
{
    auto* group = new QButtonGroup(&panel);
    // Exclusive: checking one slot unchecks the one checked before.
    group->setExclusive(true);
    for (const char* slot : {"toolButtonA", "toolButtonB", "toolButtonC", "toolButtonD"}) {
        if (auto* button = panel.findChild<QAbstractButton*>(QLatin1String(slot)))
            group->addButton(button);
    }
    WindowLook::setWindowFlags(panel, WindowLook::NoticeFlags);
    apply(panel, folder);
    return group;
}
