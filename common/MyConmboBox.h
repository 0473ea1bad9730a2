#pragma once

#include <QComboBox>

// A combo box that remembers the entry current at the press and draws its closed text centred.
class MyConmboBox : public QComboBox
{
public:
    explicit MyConmboBox(QWidget* parent);
    int PressIndex = 0; // a page reads it back to undo a refused change

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
