/*
 * Logs repeatedly until asked to stop; destruction asks and joins.
 */
#include "MyThread.h"

#include "core/LogCategory.h"

MyThread::~MyThread()
{
    requestInterruption();
    wait();
}

void MyThread::run()
{
    while (!isInterruptionRequested())
        qCDebug(vvmLog) << "Thread is running";
}
