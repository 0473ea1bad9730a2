#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class Buttoninterface;
class CrashDumpHandler;
class FormSetting;
class Macro;
class QButtonGroup;
class Sensor;
class UpDataParam;
namespace Ui
{
    class Dialog;
}

// The device pages: the button, sensor, macro and settings pages in one stack, the page buttons, the
// battery display and the window buttons. It runs the wait dialog whenever the device thread asks.
class Dialog : public QWidget
{
    Q_OBJECT

public:
    enum class Build
    {
        Whole,  // every page in the constructor
        InParts // the frame in the constructor, the rest in BuildNextPart's calls
    };

    explicit Dialog(QWidget* parent, Build build = Build::Whole);
    ~Dialog() override;

    // Builds the next part of a window made in parts: the pages, one or two a call, then what joins them.
    // True once the window is whole, and at every call after that.
    bool BuildNextPart();

    void ConnectMinButton();
    static void WaitWithEvents(int ms);

public Q_SLOTS:
    void WindowClosed();
    void WindowMin();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void on_ButtonMain_clicked();
    void on_SensorButton_clicked();
    void on_MacroButton_clicked();
    void on_LightsButton_clicked();
    void on_UpArrow_clicked();
    void on_SetButton_clicked();
    void on_MouseB_clicked();
    void on_MouseC_clicked();
    void SlotSecondDialog();
    void SlotUpDataParam(int index);
    void SlotStartRecord(int index);
    void SlotBattery(bool IsCharg, int Number, bool IsText);
    void SlotMouseIndex(int index);
    void on_CloseButton_clicked();
    void on_FormSetting_clicked();

private:
    void JoinPages();
    void saveCache();
    void runWait(int index);
    void takeRequestWhileOpen(int index);

    const std::unique_ptr<Ui::Dialog> ui;
    QButtonGroup* spareGroup = nullptr;
    QButtonGroup* pageGroup = nullptr;
    Buttoninterface* buttonPage = nullptr;
    Macro* macroPage = nullptr;
    Sensor* sensorPage = nullptr;
    FormSetting* settingPage = nullptr;
    UpDataParam* paramDialog = nullptr;
    bool waitOpen = false; // paramDialog's modal run has not returned yet
    int laterWait = -1;    // a request that came after the open wait closed, run once it returns
    CrashDumpHandler* crashHandler = nullptr;
    QString pictureFolder;
    int builtParts = 0;
};
