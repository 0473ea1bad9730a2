#pragma once

#include "protocol/ReceiverKinds.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>
#include <memory>

class ConfigIni;

// Group Option of Config.ini.
struct CatalogueOption
{
    // Theme colours as colour texts "r,g,b": items 0 to 2 of the key's list, a missing item reads "0".
    QString labelColor;
    QString buttonColor;
    QString linEditColor;
    QString linEditColorSecond;
    QString sliderColor;
    QString comboxTextColor;
    QString comboxSelectColor;
    QString comboxBackGroundColor;

    int showBatteryValue = 0;
    int transition = 0;
    int deviceTotal = 0; // as written; Catalogue::size() is the number of models in use
    QString cidText;     // CID as the file gives it; registry value names carry this text
    int cid = 0;
    QString vid; // the vendor id text handed to the library
    int interfaceId = 0;
    int deviceId = 0;
    QStringList usbPids;                                        // USB_PID
    std::array<QStringList, ReceiverKinds::Count> receiverPids; // Wireless_PID ... in ReceiverKinds::All order

    // USB_PID, then the receivers' lists in ReceiverKinds::All order, empty items left out.
    QStringList productIds() const;
};

// One group Drive<N> of Config.ini. A model the file lacks reads as this with present false.
struct CatalogueModel
{
    static constexpr int KeyParamCount = 6; // KeyParam1 .. KeyParam6: buttons 0 to 5

    bool present = false;
    int mid = 0;
    QString midText; // MID as written; registry value names carry this text
    QString sensor;
    int dpiMaxGrade = 0;
    QStringList dpiRange; // DPIRange: low, high, step per segment, then the mode
    int xIn1 = 0;
    QStringList dpiColor; // DPIColor: red, green, blue per level
    QStringList dpiGrade; // DPIGrade: the DPI of each level
    int keyNumber = 0;
    std::array<QStringList, KeyParamCount> keyParam;
    QStringList adveanced; // Adveanced: item 0 long-range default, item 1 receiver-LED default; "-1" hides either
    QString mouseImage;    // MM
    std::array<QString, ReceiverKinds::Count> receiverImages; // DM, D2M, D4M, D8M in ReceiverKinds::All order

    // Colour text of DPI level (0-based) from DPIColor; missing items read "0".
    QString dpiColorText(int level) const;
    // KeyParam<k>, k = 1 to 6; an empty list for any other k.
    QStringList keyDefault(int k) const;
    // Item 0 of KeyParam<k> is "0x05": the button has a key default of its own.
    bool hasKeyDefault(int k) const;
    // Both Adveanced defaults are given; with fewer items the model has neither feature.
    bool hasAdveanced() const;
    // The receiver image name of a receiver mode byte; empty for a cable.
    QString receiverImage(uint8_t mode) const;
};

// The device catalogue and colour theme of Config.ini, read through ConfigIni: Option and the models
// Drive1 .. Drive<size()>. A snapshot: copies are cheap and safe on any thread.
class Catalogue
{
public:
    // No catalogue holds more models, whatever Option/DeviceTotal says.
    static constexpr int MaxModels = 256;

    // The catalogue of the ConfigIni store as it is now; parsed again only after the store changed.
    static Catalogue load();

    // "r,g,b" from the first three items of a colour list; missing items read as 0.
    static QString colourText(const QStringList& colourList);

    const CatalogueOption& option() const;
    // The models devices are identified against, Drive1 .. Drive<size()>: up to the last group that exists,
    // at most DeviceTotal and MaxModels, so a huge or negative DeviceTotal costs nothing. A device with
    // this catalogue index is uncatalogued.
    int size() const;
    // Drive<index + 1> as the file holds it, also past size(); an empty model (present false) for a
    // missing group or an index outside 0 .. MaxModels - 1.
    const CatalogueModel& model(int index) const;
    // Index below size() of the first present model with this model id; -1 when none has it.
    int indexOfMid(int mid) const;
    // Index of the model a device with these ids is: our customer id and a model's id; -1 otherwise.
    int indexOfIds(int cid, int mid) const;

private:
    struct Data;
    explicit Catalogue(std::shared_ptr<const Data> data);
    static std::shared_ptr<const Data> read(const ConfigIni& config);

    std::shared_ptr<const Data> d;
};
