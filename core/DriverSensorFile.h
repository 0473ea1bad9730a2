#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// driver_sensor.h in the program folder: which sensor models have which optional feature, and the
// named constants (DPI codes and others). Read line by line; only the count of blank-separated parts
// decides what a line is:
//  - 2 parts, the second containing a SUPPORT_ key: the model list after its tab (the later line wins);
//  - 2 parts starting with "#define": name TAB value, taken only when a line break follows the value;
//    "0x" values are hexadecimal, anything not a number is 0;
//  - 3 parts whose third holds "//": name TAB value, read as decimal;
//  - anything else is skipped.
struct DriverSensorFile
{
    // In this order; supportLists holds one model list per key.
    static const QStringList& SupportKeys();

    QStringList supportLists{QString(), QString(), QString(), QString(), QString(), QString()};
    QStringList names;
    QList<int> values;
};

// A missing or unreadable file gives empty lists.
DriverSensorFile ReadDriverSensorFile(const QString& path);

// Whether a capability's model list supports a sensor model: the list holds the model text anywhere, with
// letter case (so "3395,3950" also supports "395", and an empty model is in every list).
bool SensorSupported(const QString& modelList, const QString& model);
