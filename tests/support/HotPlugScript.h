#pragma once

#include "platform/hidusb/HIDUsbSim.h"

#include <QList>
#include <QMetaType>

// A hot-plug script for the simulated library, one call a step: a device attached, or one of the attached
// handles (counted from the back of the list) detached.
struct PlugStep
{
    HIDUsbSim::Device device;
    int detachBack = 0; // 0: attach
};
using PlugScript = QList<PlugStep>;
Q_DECLARE_METATYPE(PlugScript)

// Runs the steps; attached holds the handles in attach order and follows the script.
inline void runScript(const PlugScript& script, QList<int>& attached)
{
    for (const PlugStep& step : script) {
        if (step.detachBack > 0)
            HIDUsbSim::detach(attached.takeAt(attached.size() - step.detachBack));
        else
            attached << HIDUsbSim::attach(step.device);
    }
}
