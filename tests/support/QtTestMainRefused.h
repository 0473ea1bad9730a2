#pragma once

// Included ahead of every test source: Qt's own test mains run in the real user's home, so a test
// that names one fails to build. Every test program uses VVM_TEST_MAIN or VVM_TEST_GUILESS_MAIN
// (TestMain.h) instead.
#include <QtTest/qtest.h>

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN
#define VVM_REFUSED_TEST_MAIN(TestObject)                                                                              \
    static_assert(sizeof(TestObject) == 0, "Use VVM_TEST_MAIN or VVM_TEST_GUILESS_MAIN from tests/support/TestMain.h");
#define QTEST_MAIN(TestObject) VVM_REFUSED_TEST_MAIN(TestObject)
#define QTEST_GUILESS_MAIN(TestObject) VVM_REFUSED_TEST_MAIN(TestObject)
#define QTEST_APPLESS_MAIN(TestObject) VVM_REFUSED_TEST_MAIN(TestObject)
