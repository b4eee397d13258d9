#include <QCoreApplication>
#include <gtest/gtest.h>

// A core application, so that the image plugins load and the program has a file name; no display is needed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
