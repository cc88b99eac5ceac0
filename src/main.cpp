/*
 * Hands the command line to KaldraMain and returns its exit code.
 */
#include "program.h"

int main(int argc, char** argv) { return kaldra::KaldraMain(argc, argv); }
