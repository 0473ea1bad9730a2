/*
 * Gives combo boxes a list that drops down under the box instead of popping up over it. limitRows
 * sets a box's maxVisibleItems and installs one shared instance of this proxy style. The style is
 * parented to the application because a widget does not own a style given to setStyle.
 */
#include "ComboPopupStyle.h"

#include <QApplication>
#include <QComboBox>

ComboPopupStyle::ComboPopupStyle() = default;

void ComboPopupStyle::limitRows(QComboBox& combo, int rows)
{
    // One style for every box, kept until the application goes.
    static ComboPopupStyle* const style = [] {
        auto* shared = new ComboPopupStyle;
        shared->setParent(qApp);
        return shared;
    }();
    combo.setMaxVisibleItems(rows);
    combo.setStyle(style);
}

int ComboPopupStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const
{
    // A zero hint chooses the drop-down list, which obeys maxVisibleItems.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
