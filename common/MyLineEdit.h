#pragma once

#include <QLineEdit>

// A field whose text only code sets: typing into it changes nothing.
class MyLineEdit : public QLineEdit
{
public:
    explicit MyLineEdit(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
