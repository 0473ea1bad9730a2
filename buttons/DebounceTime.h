#pragma once

#include <QFrame>
#include <QString>

#include <memory>

namespace Ui
{
    class DebounceTime;
}

// The button debounce time on the button page: sixteen entries, the entry's index is the device's value.
class DebounceTime : public QFrame
{
    Q_OBJECT

public:
    explicit DebounceTime(QWidget* parent);
    ~DebounceTime() override;

    // Makes entry index current; a change sends it at once. An index outside the list leaves no entry
    // current and sends nothing.
    void SetDebounceIndex(int index);
    // Entry index reads the number index followed by text.
    void SetDebounceItemText(int index, QString text);

private slots:
    void on_Debunce_currentIndexChanged(int index);

private:
    const std::unique_ptr<Ui::DebounceTime> ui;
    QString m_pictureFolder;
};
