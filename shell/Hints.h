#pragma once

// When a hint page is shown: each function shows its page in HTMLTipWnd while its flag in
// the settings is on, stores the user's answer in the flag (the hint stays on only while
// the user clears "do not show again") and tells whether it showed the page.
#include <QList>

#include <functional>

class QWidget;

namespace Hints {

// True until the dictionaries hint has been shown in this run.
extern bool DictionariesHintPending;

bool ShowWelcomeHint();
bool ShowGUIHint();
bool ShowBackupHint();
bool ShowAutoSaveHint();
// Needs both automatic-numbering flags; changes only the first.
bool ShowAutoNumber1Hint();
bool ShowAutoNumber2Hint();
// The same page beside AField while the user types in it, clear of the controls of
// AKeepClear: the keyboard focus stays in the field and the answer is stored when the user
// closes the page. A page that goes unanswered changes no flag and calls AOnUnanswered.
bool ShowAutoNumber1HintBeside(QWidget *AField, const QList<QWidget *> &AKeepClear = {},
                               std::function<void()> AOnUnanswered = nullptr);
// At most once per run.
bool ShowDictionariesHint();
bool ShowTripsHint();

} // namespace Hints
