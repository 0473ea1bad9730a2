#pragma once

#include "HIDUsbSim.h"
#include "core/DeviceSetters.h"
#include "core/Globals.h"
#include "core/ProcessState.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/gui/SimDevices.h"

#include <QList>

#include <cstring>

// A simulated receiver mouse opened as the selected device, its whole image arrived and the pages free
// to send: what a sensor frame needs to write. Inline, so the support library stays free of vvm_core.
class LiveMouse
{
public:
    // Call once a test case: selects the mouse and opens its connection.
    bool open()
    {
        HIDUsbSim::resetToDefaults();
        m_handle = SimDevices::selectPid(HIDUsbSim::Receiver4kPid);
        if (m_handle < 0)
            return false;
        const QByteArray path = HIDUsbSim::path(m_handle);
        return UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent);
    }
    void close()
    {
        UsbServer_Exit();
    }

    // Before each test: the factory record as the live record, online, nothing sent yet.
    void reset(const FlashDataMap& record)
    {
        ResetProcessState();
        SetCurrentDevicePath(HIDUsbSim::path(m_handle));
        SetCurrentDataMap(record);
        RecordLoaded = true;
        UiMaySend = true;
        HIDUsbSim::setPower(m_handle, true);
        clearLogs();
    }
    void reset()
    {
        reset(HIDUsbSim::factoryRecord(HIDUsbSim::Model2Mid));
    }

    void setOnline(bool online)
    {
        HIDUsbSim::setPower(m_handle, online);
    }
    static void clearLogs()
    {
        HIDUsbSim::clearCalls();
        HIDUsbSim::clearSentRecords();
    }

    // The records that reached the device since the logs were cleared, as they went out.
    static QList<FlashDataMap> sentMaps()
    {
        QList<FlashDataMap> maps;
        for (const HIDUsbSim::SentRecord& sent : HIDUsbSim::sentRecords()) {
            if (sent.call != QLatin1String("ProtocolDataUpdate") || sent.bytes.size() != int(sizeof(FlashDataMap)))
                continue;
            FlashDataMap map;
            std::memcpy(&map, sent.bytes.constData(), sizeof map);
            maps << map;
        }
        return maps;
    }

private:
    int m_handle = -1;
};
