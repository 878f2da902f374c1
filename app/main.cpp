// The program's entry: everything it does is in the shell's start-up.
#include "shell/main/Startup.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Said instead of Qt's abort about its platform plugin, which tells a person at a console
// nothing about what to do.
void SayNoDisplay(const char *AReason)
{
    std::fprintf(stderr,
                 "Trevio to program okienkowy i potrzebuje sesji graficznej: %s.\n"
                 "Uruchom go na pulpicie albo na ekranie wirtualnym:\n"
                 "    sudo apt-get install xvfb && xvfb-run -a trevio\n"
                 "(Trevio is a desktop program and needs a graphical session; without a screen run it "
                 "under xvfb-run.)\n",
                 AReason);
}

bool Set(const char *AName)
{
    return !qEnvironmentVariableIsEmpty(AName);
}

// Whether a display platform can be reached at all: the one chosen by -platform or
// QT_QPA_PLATFORM (a ";" list of fallbacks), or by default X11 or Wayland. Platforms without a
// display of their own (offscreen, vnc, ...) are taken as given.
bool DisplayAvailable(int argc, char **argv)
{
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platforms = argv[i + 1];
    if (platforms.trimmed().isEmpty())
        return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
    for (const QByteArray &entry : platforms.split(';')) {
        const QByteArray name = entry.split(':').constFirst().trimmed();
        if (name.isEmpty())
            continue;
        if (name == "xcb") {
            if (Set("DISPLAY"))
                return true;
        } else if (name.startsWith("wayland")) {
            if (Set("WAYLAND_DISPLAY"))
                return true;
        } else {
            return true;
        }
    }
    return false;
}

QtMessageHandler GFormerHandler = nullptr;

// A display that is named but cannot be reached ends in a fatal message of the platform
// plugin; it gets the same plain words.
void PlatformMessages(QtMsgType AType, const QMessageLogContext &AContext, const QString &AText)
{
    if (AType == QtFatalMsg
        && (AText.contains(QLatin1String("could not connect to display"))
            || AText.contains(QLatin1String("Qt platform plugin")))) {
        SayNoDisplay("nie można połączyć się z ekranem");
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (GFormerHandler)
        GFormerHandler(AType, AContext, AText);
}

} // namespace

int main(int argc, char **argv)
{
    if (!DisplayAvailable(argc, argv)) {
        SayNoDisplay("nie znaleziono ekranu (zmienne DISPLAY i WAYLAND_DISPLAY są puste)");
        return 1;
    }
    GFormerHandler = qInstallMessageHandler(PlatformMessages);
    return RunProgram(argc, argv);
}
