#pragma once

// Message boxes that are never shown during the runs: each is answered at once with the
// button the program is given.

#include "shell/Messageboxes.h"

class TSilentBoxes : public Messageboxes::TMsgBoxBackend
{
public:
    explicit TSilentBoxes(int AAnswer) : FAnswer(AAnswer) {}
    int Show(const Messageboxes::TMsgBoxRequest &) override { return FAnswer; }

private:
    int FAnswer;
};
