#pragma once
// A private network namespace for tests that send multicast: the process
// leaves the machine's network for one of its own that holds only loopback,
// brought up with multicast on and a route for 224.0.0.0/4. Nothing sent
// from it can reach a real interface; child processes inherit it.
//
// Call enter() first thing in main(), before QCoreApplication exists and
// before any thread starts (later threads inherit the namespace; earlier ones
// would not). As root the namespace is made directly, otherwise through a
// user namespace.

#include <QString>

namespace VtNetNs {
// true when the process now runs in its own namespace; otherwise why not.
bool enter();
bool entered();
QString whyNot();
} // namespace VtNetNs

// main() for a Qt Test class that needs the namespace, with QApplication or
// QCoreApplication as AppClass; the class decides in initTestCase whether to
// skip (VtNetNs::entered(), VtNetNs::whyNot()).
#define VT_NETNS_TEST_MAIN(TestObject, AppClass)                                                             \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        VtNetNs::enter();                                                                                    \
        AppClass app(argc, argv);                                                                            \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
