// GoogleTest entry for tests of the real shell: schemes registered, then a QApplication.
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/content_scheme.h"

int main(int argc, char** argv)
{
    vantelo::host::registerSchemes();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
