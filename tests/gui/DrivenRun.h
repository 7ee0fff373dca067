#pragma once
// How the whole-program tests run the program: started without a file, its shown main window handed
// to the test's drive.
#include "shell/WTonvaleApp.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <functional>

/** Runs the program and calls `drive` with its shown main window. A drive that stops at a failed
    assertion leaves the windows it would have closed open: the program's loop is then ended, so the
    test reports its failure instead of waiting for ever (and the next test in the process starts). */
inline int RunTunaraAppDriven(std::function<void(QMainWindow&)> drive)
{
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    return RunTunaraApp(1, argv, [drive = std::move(drive)](QMainWindow& frame) {
        drive(frame);
        if (::testing::Test::HasFatalFailure())
            QCoreApplication::exit(1);
    });
}
