#pragma once

#include <QProxyStyle>

class QComboBox;

// The application's style, except that a combo box's list drops down as a scrolling list of its maximum
// visible items. Styles that pop the list up over the box (Fusion among them) show every item, whatever the
// box's maxVisibleItems says.
class ComboPopupStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Lists at most rows items of combo at a time.
    static void limitRows(QComboBox& combo, int rows);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    ComboPopupStyle();
};
