#pragma once

#include "tests/support/TestHome.h"

#include <QtTest>

// Each test runs with its own temporary home, set before anything reads a path, and fails on
// the run-time warnings that string-based connections and queued arguments hide.
#define VVM_TEST_MAIN_IMPL(AppType, TestObject)                                                                        \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        TestHome home;                                                                                                 \
        AppType app(argc, argv);                                                                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestHome::installStrictMessageHandler();                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#define VVM_TEST_GUILESS_MAIN(TestObject) VVM_TEST_MAIN_IMPL(QCoreApplication, TestObject)
#define VVM_TEST_MAIN(TestObject) VVM_TEST_MAIN_IMPL(QApplication, TestObject)
