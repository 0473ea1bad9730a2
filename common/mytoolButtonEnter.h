#pragma once

#include <QToolButton>

// A device tile of the selection page: entering it asks the page to refresh that device's online state.
class mytoolButtonEnter : public QToolButton
{
    Q_OBJECT

public:
    explicit mytoolButtonEnter(QWidget* parent);

Q_SIGNALS:
    // The tile's device index ("btn" + N).
    void Entered(int index);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
