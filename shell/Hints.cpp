/*
 * Decides whether a hint page is due and records the answer. The modal functions test their flag,
 * call ShowPage, which returns once the page is closed, and write its result back.
 * ShowAutoNumber1HintBeside goes through ShowPageBeside instead and returns while the page is
 * still open; its flag is written later, in the callback. Both paths share the one HTMLTipWnd.
 */
#include "Hints.h"

#include "HTMLTipWnd.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"

#include <QApplication>
#include <QUrl>

#include <functional>
#include <optional>

namespace Hints {

bool DictionariesHintPending = true;

namespace {

// Shows the page and answers true when the user asked to see the hint again.
bool ShowPage(const char *APage)
{
    // The window's destructor clears this pointer when the page goes with its owner, so it is
    // tested on each call.
    if (!HTMLTipWnd)
        HTMLTipWnd = new THTMLTipWnd;
    const QString path = MyApp()->HintsDirectory() + QString::fromLatin1(APage);
    // The page goes over the window it is shown for: the running modal one, else the active.
    QWidget *over = QApplication::activeModalWidget();
    if (!over || over == HTMLTipWnd)
        over = QApplication::activeWindow();
    // The page cannot stand over itself: when it is the active window, its parent takes its place.
    if (over == HTMLTipWnd)
        over = HTMLTipWnd->parentWidget();
    HTMLTipWnd->SetURL(QUrl::fromLocalFile(path).toEncoded());
    return HTMLTipWnd->ShowModalOver(over) == QDialog::Accepted;
}

void ShowPageBeside(const char *APage, QWidget *AField, const QList<QWidget *> &AKeepClear,
                    std::function<void(std::optional<bool>)> AOnClosed)
{
    if (!HTMLTipWnd)
        HTMLTipWnd = new THTMLTipWnd;
    const QString path = MyApp()->HintsDirectory() + QString::fromLatin1(APage);
    HTMLTipWnd->SetURL(QUrl::fromLocalFile(path).toEncoded());
    HTMLTipWnd->ShowBesideField(AField, AKeepClear, std::move(AOnClosed));
}

} // namespace

bool ShowWelcomeHint()
{
    if (!Settings()->ShowWelcomeHint())
        return false;
    Settings()->SetShowWelcomeHint(ShowPage("welcome.html"));
    return true;
}

bool ShowGUIHint()
{
    if (!Settings()->ShowGUIHint())
        return false;
    Settings()->SetShowGUIHint(ShowPage("interface.html"));
    return true;
}

bool ShowBackupHint()
{
    if (!Settings()->ShowBackupHint())
        return false;
    Settings()->SetShowBackupHint(ShowPage("backup.html"));
    return true;
}

bool ShowAutoSaveHint()
{
    if (!Settings()->ShowAutoSaveHint())
        return false;
    Settings()->SetShowAutoSaveHint(ShowPage("autosave.html"));
    return true;
}

bool ShowAutoNumber1Hint()
{
    if (!Settings()->ShowAutoNumber1Hint() || !Settings()->ShowAutoNumber2Hint())
        return false;
    Settings()->SetShowAutoNumber1Hint(ShowPage("numbering.html"));
    return true;
}

bool ShowAutoNumber1HintBeside(QWidget *AField, const QList<QWidget *> &AKeepClear, std::function<void()> AOnUnanswered)
{
    if (!Settings()->ShowAutoNumber1Hint() || !Settings()->ShowAutoNumber2Hint())
        return false;
    // The window holds one callback: showing it again would replace that of a page still open,
    // whose caller would then get no answer.
    if (HTMLTipWnd && HTMLTipWnd->isVisible())
        return false;
    ShowPageBeside("numbering.html", AField, AKeepClear,
                   [AOnUnanswered = std::move(AOnUnanswered)](std::optional<bool> AShowAgain) {
                       // Tests whether there was an answer, not what it was: a box left checked
                       // arrives as false and still turns the flag off.
                       if (AShowAgain)
                           Settings()->SetShowAutoNumber1Hint(*AShowAgain);
                       else if (AOnUnanswered)
                           AOnUnanswered();
                   });
    return true;
}

bool ShowAutoNumber2Hint()
{
    // Turning this flag off also stops the numbering.html page, which needs both flags.
    if (!Settings()->ShowAutoNumber2Hint())
        return false;
    Settings()->SetShowAutoNumber2Hint(ShowPage("autonumbering.html"));
    return true;
}

bool ShowDictionariesHint()
{
    if (!DictionariesHintPending || !Settings()->ShowDictionariesHint())
        return false;
    Settings()->SetShowDictionariesHint(ShowPage("dictionaries.html"));
    // Cleared once the page is closed, whatever the answer: if the user keeps the hint on, the
    // settings flag stays set and only this one holds back a second showing.
    DictionariesHintPending = false;
    return true;
}

bool ShowTripsHint()
{
    if (!Settings()->ShowTripsHint())
        return false;
    Settings()->SetShowTripsHint(ShowPage("trips.html"));
    return true;
}

} // namespace Hints
