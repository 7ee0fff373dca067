// The library's windows offscreen: one QApplication for the test program, and Grab, which takes a
// picture of a window and, with TUNARA_GRAB_DIR set, writes it there as <name>.png to look at.
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace library_ui_test {

/** The application of the test program, made on first use. */
inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "tunara_library_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
    return *qApp;
}

inline QImage Grab(QWidget& widget, const char* name)
{
    const QImage image = widget.grab().toImage();
    if (const char* folder = std::getenv("TUNARA_GRAB_DIR"))
        image.save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    return image;
}

} // namespace library_ui_test
