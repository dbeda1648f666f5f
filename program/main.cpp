/*
 * Hands the command line to RunMain, whose result becomes the process exit status.
 */
#include "program/Runner.h"

int main(int argc, char** argv) {
    return sc::RunMain(argc, argv);
}
