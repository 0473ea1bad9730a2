#pragma once

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui
{
    class DebouncetimeB;
}

// The button debounce time, 1 to 20 ms, as a slider with the number beside it; no page creates it.
class DebouncetimeB : public QFrame
{
    Q_OBJECT

public:
    explicit DebouncetimeB(QWidget* parent);
    ~DebouncetimeB() override;

    // Moves the slider to value and shows it without sending anything.
    void SetDebounceIndex(int value);
    // The unit after the number; index is not used.
    void SetDebounceItemText(int index, QString text);

private Q_SLOTS:
    void on_Debunce_sliderMoved(int position);
    void on_Debunce_valueChanged(int value);

private:
    const std::unique_ptr<Ui::DebouncetimeB> ui;
    QString PicturePath;
};
