#pragma once

// Names a locale in the environment for the life of the object (LC_ALL, with LANG, LC_NUMERIC
// and LC_TIME cleared) and puts the variables back afterwards. The program reads the user's
// locale from these variables on every call, so a test can switch it in-process.

#include <QByteArray>

#include <array>
#include <utility>

class TLocaleEnvironment
{
public:
    explicit TLocaleEnvironment(const char *AName)
    {
        for (std::size_t i = 0; i < FSaved.size(); ++i) {
            FSaved[i].first = qEnvironmentVariableIsSet(KVariables[i]);
            FSaved[i].second = qgetenv(KVariables[i]);
            qunsetenv(KVariables[i]);
        }
        qputenv("LC_ALL", AName);
    }
    ~TLocaleEnvironment()
    {
        for (std::size_t i = 0; i < FSaved.size(); ++i) {
            if (FSaved[i].first)
                qputenv(KVariables[i], FSaved[i].second);
            else
                qunsetenv(KVariables[i]);
        }
    }
    TLocaleEnvironment(const TLocaleEnvironment &) = delete;
    TLocaleEnvironment &operator=(const TLocaleEnvironment &) = delete;

    // The three locales the locale tests run under.
    static constexpr std::array<const char *, 3> Names{"C", "en_US.UTF-8", "pl_PL.UTF-8"};

private:
    static constexpr std::array<const char *, 4> KVariables{"LC_ALL", "LANG", "LC_NUMERIC", "LC_TIME"};
    std::array<std::pair<bool, QByteArray>, 4> FSaved;
};
