#pragma once

#include <QThread>

// The screen panel's worker thread; nothing starts it.
class MyThread : public QThread
{
public:
    MyThread() = default;
    // A started thread is asked to stop and joined: a QThread destroyed while running ends the process.
    ~MyThread() override;

protected:
    void run() override;
};
