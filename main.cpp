/*
 * Starts the program by handing its arguments to jvMain's startup routine.
 */
#include "core/jvMain.h"

int main(int argc, char *argv[])
{
    return jvMain::programMain(argc, argv);
}
