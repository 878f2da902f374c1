#pragma once

// For test programs only: records what the program would open on the desktop.

#include "shell/Opener.h"

#include <QList>
#include <QUrl>

class TRecordingOpener
{
public:
    TRecordingOpener()
    {
        FPrevious = Opener::SetOpener([this](const QUrl &AUrl) {
            FOpened.append(AUrl);
            return FAnswer;
        });
    }
    ~TRecordingOpener() { Opener::SetOpener(std::move(FPrevious)); }
    TRecordingOpener(const TRecordingOpener &) = delete;
    TRecordingOpener &operator=(const TRecordingOpener &) = delete;

    const QList<QUrl> &Opened() const { return FOpened; }
    // What the desktop answers (true: it opened the file or link).
    void SetAnswer(bool AAnswer) { FAnswer = AAnswer; }

private:
    Opener::TOpenFunc FPrevious;
    QList<QUrl> FOpened;
    bool FAnswer = true;
};
