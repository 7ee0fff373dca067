// A test suite of windows: one QApplication (offscreen) for the suite's tests. Grab() takes a
// picture of a window; with TUNARA_GRAB_DIR set it is also written there as <name>.png to look at.
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>

#include <gtest/gtest.h>

class QtWidgetTest : public ::testing::Test
{
protected:
    static QImage Grab(QWidget& widget, const char* name)
    {
        const QImage image = widget.grab().toImage();
        if (const char* folder = std::getenv("TUNARA_GRAB_DIR"))
            image.save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
        return image;
    }
    static void SetUpTestSuite()
    {
        if (QApplication::instance())
            return;
        static int argc = 1;
        static char name[] = "tunara_shell_tests";
        static char* argv[] = {name, nullptr};
        s_app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete s_app;
        s_app = nullptr;
    }

private:
    static inline QApplication* s_app = nullptr;
};
