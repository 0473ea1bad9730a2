/*
 * openPage scales device waits to a hundredth, resets the simulator, starts the device link on a
 * model-1 cable and builds the page. closePage undoes these steps in reverse order.
 */
#include "ButtonPageCase.h"

#include "HIDUsb.h"
#include "HIDUsbSim.h"
#include "core/PostMsg.h"
#include "core/Timing.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/gui/SimDevices.h"

bool ButtonPageCase::openPage()
{
    Timing::setScale(0.01);
    HIDUsbSim::resetToDefaults();
    cableHandle = SimDevices::selectPid(HIDUsbSim::CablePidModel1);
    // A negative handle means no simulated cable was selected, so the link is not started and no
    // page is built.
    if (cableHandle < 0)
        return false;
    const QByteArray path = HIDUsbSim::path(cableHandle);
    if (!UsbServerC_Start(path.constData(), path.constData(), EventRecorder::ignoreEvent))
        return false;
    page = new Buttoninterface(nullptr);
    // The argument of each offline notice is appended to offline for the tests to check.
    connect(PostMsg::Instance(), &PostMsg::SigMouseOffLineo, this, [this](int i) { offline << i; });
    return true;
}

void ButtonPageCase::closePage()
{
    delete page;
    page = nullptr;
    UsbServer_Exit();
    Timing::setScale(1.0);
}
