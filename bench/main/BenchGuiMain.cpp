// A benchmark main with a GUI application object (fonts, pictures), on the offscreen
// platform unless another is set.
#include "BenchMain.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
