#pragma once

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui
{
    class DebouncetimeC;
}

// The button debounce time, 0 to 20 ms, as a number with minus and plus buttons; no page creates it.
class DebouncetimeC : public QFrame
{
    Q_OBJECT

public:
    explicit DebouncetimeC(QWidget* parent);
    ~DebouncetimeC() override;

    // Shows value without sending anything.
    void SetDebounceIndex(int value);
    // The unit after the number; index is not used.
    void SetDebounceItemText(int index, QString text);

private Q_SLOTS:
    void on_AddLevelA_clicked();
    void on_ReduceLevelA_clicked();

private:
    void step(int by);

    const std::unique_ptr<Ui::DebouncetimeC> ui;
    QString PicturePath;
};
