#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The code a DPI-lock button keeps for a resolution. A sensor model's definitions in driver_sensor.h
// are the names holding "SENSOR_<model>_DPI"; "SENSOR_<model>_DPI_<resolution>" holds the code for that
// resolution. A model without definitions uses one code step per 50 DPI. The first name in list order wins.

int DpiValueToCode(int value, const QString& model, const QStringList& names, const QList<int>& values);
// 0 when the model has definitions but none holds the code.
int DpiCodeToValue(int code, const QString& model, const QStringList& names, const QList<int>& values);
