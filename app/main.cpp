// The program's entry: everything it does is in the shell's start-up.
#include "shell/main/Startup.h"

int main(int argc, char **argv)
{
    return RunProgram(argc, argv);
}
