#pragma once

#include "protocol/FlashDataMap.h"

#include <QDialog>
#include <QString>

#include <memory>

class QTimer;
namespace Ui
{
    class UpDataParam;
}

// The small modal wait that covers the device pages while the device and the pages settle: after an
// open or a re-read it waits for both pages to apply the record, for an import it reads the file and
// applies it. It shows its message for 2500 ms, runs its one step and closes itself.
class UpDataParam : public QDialog
{
    Q_OBJECT

public:
    explicit UpDataParam(QWidget* parent);
    ~UpDataParam() override;

    void StartTimer();
    // The 2500 ms count runs: the step has not started yet.
    bool isCounting() const;
    // The re-read step has checked the pages and pauses before it closes.
    bool isPausing() const;
    // 0 accepted (out filled), 1 unreadable or not an export file, 2 another model; out is written only on 0.
    int ImportFlashData(const QString& path, FlashDataMap* out);
    static void ScaleFonts(QWidget* widget, double factor);
    static void WaitWithEvents(int ms);

    QString ImportFilePath;
    bool ImportRequested = false;
    bool WaitForApplied = false;

private Q_SLOTS:
    void onTimeupDestroy();
    void SlotAllLanguage(int index);

private:
    // Both pages applied the record within 12 checks, 500 ms apart; events are served meanwhile.
    bool waitForPages();
    void waitStep();
    void endReRead(bool confirmed);
    void importStep();
    void showRecord(const FlashDataMap& record);

    const std::unique_ptr<Ui::UpDataParam> ui;
    QTimer* const timer;
    const QString pictureFolder;
    bool pausing = false;
};
