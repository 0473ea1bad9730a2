#pragma once

#include "core/Worker.h"
#include "tests/support/TestHome.h"

#include <QtTest>

// Each test runs with its own temporary home, set before anything reads a path, and fails on
// the run-time warnings that string-based connections and queued arguments hide. Once the tests
// have run, it ends as the program does: the device threads end before anything is destroyed.
// The home is static: Qt Test ends -functions, -help and a wrong argument with exit(), which
// skips main's own objects, and the home must go however the process ends.
#define VVM_TEST_MAIN_IMPL(AppType, TestObject)                                                                        \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        static TestHome home;                                                                                          \
        AppType app(argc, argv);                                                                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestHome::installStrictMessageHandler();                                                                       \
        int result = 0;                                                                                                \
        {                                                                                                              \
            TestObject tc;                                                                                             \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            result = QTest::qExec(&tc, argc, argv);                                                                    \
            EndDeviceThreads();                                                                                        \
        }                                                                                                              \
        return result;                                                                                                 \
    }

#define VVM_TEST_GUILESS_MAIN(TestObject) VVM_TEST_MAIN_IMPL(QCoreApplication, TestObject)
#define VVM_TEST_MAIN(TestObject) VVM_TEST_MAIN_IMPL(QApplication, TestObject)
