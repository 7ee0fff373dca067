/*
 * Hands the command line to RunTunaraApp and returns its result as the exit code.
 */
#include "shell/WTonvaleApp.h"

int main(int argc, char** argv)
{
    return RunTunaraApp(argc, argv);
}
