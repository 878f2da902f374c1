/*
 * Lets the user choose a language from a combo box, in a start-up style dialog and in frames that
 * other forms can embed. Each list item carries a pointer to its language record, so the records
 * must stay where they are while a list shows them. The dialog fills its list when shown and, on
 * closing, stores the choice in the settings and loads that language. The frames store nothing:
 * their owner calls Load first, then sets and reads the selection as a language code.
 */
#include "LangWnd.h"

#include "GuardedApplication.h"
#include "shell/core/AppSettings.h"
#include "shell/core/Languages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TLangWnd *LangWnd = nullptr;

namespace {

// Gives null for index -1, which is the combo box's "nothing selected", so callers can pass
// currentIndex() unchecked.
TLanguageRecord *RecordOf(const QComboBox *ACombo, int AIndex)
{
    return AIndex >= 0 ? static_cast<TLanguageRecord *>(ACombo->itemData(AIndex).value<void *>()) : nullptr;
}

} // namespace

// A name "Polski" with the code "pl" gives "Polski (pl)". With an empty code the result is the
// bare name if the flag is set, otherwise the name followed by " ()".
QString LanguageCaption(const TLanguageRecord *ALanguage, bool ANameAloneWithoutSymbol)
{
    if (ANameAloneWithoutSymbol && ALanguage->ISOCode().isEmpty())
        return ALanguage->Name();
    return ALanguage->Name() + QStringLiteral(" (") + QString::fromUtf8(ALanguage->ISOCode()) + QLatin1Char(')');
}

TLangWnd::TLangWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("LangWnd"));
    setWindowTitle(QStringLiteral("Język interfejsu / User interface language"));
    // With these hints the title bar has no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    LLanguages = new QLabel(QStringLiteral("Wybierz język interfejsu użytkownika. Będziesz mógł go zmienić również "
                                           "później podczas pracy z programem."),
                            this);
    LLanguages->setObjectName(QStringLiteral("LLanguages"));
    LLanguages->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Select user interface language. It will be possible to change this setting "
                                       "also later if you find it necessary."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    CBLanguages = new QComboBox(this);
    CBLanguages->setObjectName(QStringLiteral("CBLanguages"));
    layout->addWidget(LLanguages);
    layout->addWidget(Label1);
    layout->addWidget(CBLanguages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BOK = new QPushButton(QStringLiteral("OK"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setDefault(true);
    BOK->setMinimumWidth(84);
    buttons->addWidget(BOK);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    ConnectCommand(BOK, &QPushButton::clicked, this, &TLangWnd::BOKClick);
    CenterOnDesktop();
}

void TLangWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

// Rebuilds the list at every show event, so a choice not yet stored is replaced by the one in the
// settings.
void TLangWnd::FormShow()
{
    const QSignalBlocker blocker(CBLanguages);
    CBLanguages->clear();
    TLanguageContainer *languages = GUILanguages();
    // -1 in the settings selects the language with code 0.
    const std::int32_t wanted = Settings()->GUILanguage() == -1 ? 0 : Settings()->GUILanguage();
    int selected = -1;
    for (int i = 0; i < languages->Count(); ++i) {
        TLanguageRecord *language = languages->Pointer(i);
        CBLanguages->addItem(LanguageCaption(language), QVariant::fromValue<void *>(language));
        if (selected < 0 && language->Code() == wanted)
            selected = i;
    }
    // A stored code that no record has falls back to the first entry: with codes 0 and 3 and a
    // setting of 7, index 0 is selected. An empty list keeps -1.
    if (selected < 0 && CBLanguages->count() > 0)
        selected = 0;
    CBLanguages->setCurrentIndex(selected);
    BOK->setFocus();
    raise();
    activateWindow();
}

void TLangWnd::BOKClick()
{
    accept();
}

// Runs for every result, so a dialog dismissed with Esc also stores and loads the language shown.
// With an empty list the settings stay as they are.
void TLangWnd::done(int AResult)
{
    if (TLanguageRecord *language = RecordOf(CBLanguages, CBLanguages->currentIndex())) {
        Settings()->SetGUILanguage(language->Code());
        language->Load();
    }
    TBaseForm::done(AResult);
}

TLanguageFrameBase::TLanguageFrameBase(QWidget *AParent) : QFrame(AParent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CBLanguage = new QComboBox(this);
    CBLanguage->setObjectName(QStringLiteral("CBLanguage"));
    layout->addWidget(CBLanguage);
}

// Ends with nothing selected, so SetSelection has to come after it.
void TLanguageFrameBase::FillFrom(TLanguageContainer *ALanguages, bool ANameAloneWithoutSymbol)
{
    const QSignalBlocker blocker(CBLanguage);
    CBLanguage->clear();
    for (int i = 0; i < ALanguages->Count(); ++i) {
        TLanguageRecord *language = ALanguages->Pointer(i);
        CBLanguage->addItem(LanguageCaption(language, ANameAloneWithoutSymbol), QVariant::fromValue<void *>(language));
    }
    // Qt selects the first item added to an empty combo box by itself; this undoes that.
    CBLanguage->setCurrentIndex(-1);
}

std::int32_t TLanguageFrameBase::Selection() const
{
    const TLanguageRecord *language = RecordOf(CBLanguage, CBLanguage->currentIndex());
    return language ? language->Code() : -1;
}

// A code not in the list, such as -1 for none, leaves nothing selected, and Selection then returns
// -1. Signals are blocked, so only other changes of the selection are announced.
void TLanguageFrameBase::SetSelection(std::int32_t ACode)
{
    const QSignalBlocker blocker(CBLanguage);
    CBLanguage->setCurrentIndex(-1);
    for (int i = 0; i < CBLanguage->count(); ++i) {
        if (RecordOf(CBLanguage, i)->Code() == ACode) {
            CBLanguage->setCurrentIndex(i);
            return;
        }
    }
}

bool TLanguageFrameBase::Enabled() const
{
    return CBLanguage->isEnabled();
}

void TLanguageFrameBase::SetEnabled(bool AValue)
{
    CBLanguage->setEnabled(AValue);
}

// The frame takes the focus on behalf of its combo box and passes it on; while the combo box is
// disabled, the focus stays on the frame.
void TLanguageFrameBase::focusInEvent(QFocusEvent *AEvent)
{
    QFrame::focusInEvent(AEvent);
    if (CBLanguage->isEnabled())
        CBLanguage->setFocus();
}

void TGUILanguageFrame::Load()
{
    FillFrom(GUILanguages(), false);
}

void TDocLanguageFrame::Load()
{
    FillFrom(DocLanguages(), true);
}
