/*
 * Lets the user edit the prefix and suffix of trip numbers for domestic and foreign trips and see
 * the next number they give. Four UTF-8 texts in Current are the working copy: slots 0 and 1 hold
 * the domestic prefix and suffix, 2 and 3 the foreign ones. One pair of fields shows whichever
 * kind the combo box selects, and each edit goes straight into Current and refreshes the example.
 * Saved holds the texts as they were when the window was shown, and cancelling puts them back. OK
 * only accepts the dialog; the settings change in StoreToSettings alone.
 */
#include "SeqNoTemplatesWnd.h"

#include "core/Datacore2Properties.h"
#include "shell/GuardedApplication.h"
#include "shell/core/AppSettings.h"
#include "shell/core/SeqNoTemplates.h"
#include "windows/ColumnTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSeqNoTemplatesWnd *SeqNoTemplatesWnd = nullptr;

TSeqNoTemplatesWnd::TSeqNoTemplatesWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("SeqNoTemplatesWnd"));
    setWindowTitle(QStringLiteral("Szablony autonumeracji"));
    auto *layout = new QVBoxLayout(this);

    GBTripType = new QGroupBox(QStringLiteral("Rodzaj delegacji"), this);
    GBTripType->setObjectName(QStringLiteral("GBTripType"));
    auto *typeLayout = new QVBoxLayout(GBTripType);
    CBTripType = new QComboBox(GBTripType);
    CBTripType->setObjectName(QStringLiteral("CBTripType"));
    CBTripType->addItems({QStringLiteral("krajowa"), QStringLiteral("zagraniczna")});
    CBTripType->setCurrentIndex(0);
    typeLayout->addWidget(CBTripType);
    layout->addWidget(GBTripType);

    GBTemplate = new QGroupBox(QStringLiteral("Szablon:"), this);
    GBTemplate->setObjectName(QStringLiteral("GBTemplate"));
    auto *grid = new QGridLayout(GBTemplate);
    LPrefix = new QLabel(QStringLiteral("&Przedrostek:"), GBTemplate);
    LPrefix->setObjectName(QStringLiteral("LPrefix"));
    EPrefix = new QLineEdit(GBTemplate);
    EPrefix->setObjectName(QStringLiteral("EPrefix"));
    LPrefix->setBuddy(EPrefix);
    LSuffix = new QLabel(QStringLiteral("P&rzyrostek:"), GBTemplate);
    LSuffix->setObjectName(QStringLiteral("LSuffix"));
    ESuffix = new QLineEdit(GBTemplate);
    ESuffix->setObjectName(QStringLiteral("ESuffix"));
    LSuffix->setBuddy(ESuffix);
    LFixedRemark = new QLabel(GBTemplate);
    LFixedRemark->setObjectName(QStringLiteral("LFixedRemark"));
    LFixedRemark->setWordWrap(true);
    LFixedRemark->setText(QStringLiteral(
        "Jeżeli chcesz, aby program sam wstawiał do numeracji dokumentów bieżący dzień, miesiąc lub rok, użyj w "
        "przedrostku lub przyrostku następujących skrótów: #D#, #DD#, #M#, #MM#, #RR# lub #RRRR#."));
    grid->addWidget(LPrefix, 0, 0);
    grid->addWidget(EPrefix, 0, 1);
    grid->addWidget(LSuffix, 1, 0);
    grid->addWidget(ESuffix, 1, 1);
    grid->addWidget(LFixedRemark, 2, 0, 1, 2);
    layout->addWidget(GBTemplate);

    GBExample = new QGroupBox(QStringLiteral("Kolejny wolny numer:"), this);
    GBExample->setObjectName(QStringLiteral("GBExample"));
    auto *exampleLayout = new QVBoxLayout(GBExample);
    EExample = new QLineEdit(GBExample);
    EExample->setObjectName(QStringLiteral("EExample"));
    EExample->setReadOnly(true);
    QPalette olive = EExample->palette();
    olive.setColor(QPalette::Text, QColor(0x80, 0x80, 0x00));
    EExample->setPalette(olive);
    exampleLayout->addWidget(EExample);
    layout->addWidget(GBExample);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BOK = new QPushButton(QStringLiteral("OK"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setDefault(true);
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // Both go into the numbers of trips, a one-line column.
    TieToColumn(EPrefix, pkVarchar);
    TieToColumn(ESuffix, pkVarchar);

    // The activated signal comes only from the user's own choice, so code that sets the index must
    // call ShowTemplate itself.
    ConnectCommand(CBTripType, &QComboBox::activated, this, &TSeqNoTemplatesWnd::CBTripTypeSelect);
    ConnectCommand(EPrefix, &QLineEdit::textChanged, this, &TSeqNoTemplatesWnd::EPrefixChange);
    // Both fields share one handler because StoreTemplate reads the two of them together.
    ConnectCommand(ESuffix, &QLineEdit::textChanged, this, &TSeqNoTemplatesWnd::EPrefixChange);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TSeqNoTemplatesWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TSeqNoTemplatesWnd::BCancelClick);
    SeqNoTemplatesWnd = this;
}

// A translated "##D##" becomes "#D#" here. The built-in text has no two adjacent hash signs, so it
// passes unchanged.
void TSeqNoTemplatesWnd::OnShellLoaded()
{
    // The language file doubles the placeholders' hash signs; the user types single ones.
    LFixedRemark->setText(LFixedRemark->text().replace(QStringLiteral("##"), QStringLiteral("#")));
    TBaseForm::OnShellLoaded();
}

void TSeqNoTemplatesWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TSeqNoTemplatesWnd::SaveState()
{
    for (int i = 0; i < 4; ++i)
        Saved[i] = Current[i];
}

void TSeqNoTemplatesWnd::RestoreState()
{
    for (int i = 0; i < 4; ++i)
        Current[i] = Saved[i];
}

void TSeqNoTemplatesWnd::ShowTemplate()
{
    // setText fires textChanged. Without this flag, switching from domestic to foreign would store
    // at the first setText, while ESuffix still holds the domestic suffix, and so overwrite the
    // foreign one in Current[3].
    FLoading = true;
    // Index 1 selects slots 2 and 3; any other index, even -1 for no selection, falls back to the
    // domestic slots 0 and 1.
    const int base = CBTripType->currentIndex() == 1 ? 2 : 0;
    EPrefix->setText(QString::fromUtf8(Current[base]));
    ESuffix->setText(QString::fromUtf8(Current[base + 1]));
    FLoading = false;
    UpdateExample();
}

void TSeqNoTemplatesWnd::StoreTemplate()
{
    const int base = CBTripType->currentIndex() == 1 ? 2 : 0;
    // Only the stored copy is trimmed. The field keeps the spaces as typed, so the cursor does not
    // jump while the user is writing.
    Current[base] = EPrefix->text().trimmed().toUtf8();
    Current[base + 1] = ESuffix->text().trimmed().toUtf8();
}

void TSeqNoTemplatesWnd::UpdateExample()
{
    const bool foreign = CBTripType->currentIndex() == 1;
    const int base = foreign ? 2 : 0;
    // The trip kind is 1 or 2, unlike the combo index 0 or 1 and the slot base 0 or 2. The texts
    // come from Current, so the example follows edits that are not yet in the settings.
    EExample->setText(QString::fromUtf8(SourceNextTripNumber(foreign ? 2 : 1, Current[base], Current[base + 1])));
}

// Must run before the window is shown: FormShow takes its snapshot and fills the fields from
// Current, and neither follows a later load.
void TSeqNoTemplatesWnd::LoadFromSettings()
{
    Current[0] = Settings()->DomesticPrefix();
    Current[1] = Settings()->DomesticSuffix();
    Current[2] = Settings()->ForeignPrefix();
    Current[3] = Settings()->ForeignSuffix();
}

void TSeqNoTemplatesWnd::StoreToSettings()
{
    Settings()->SetDomesticPrefix(Current[0]);
    Settings()->SetDomesticSuffix(Current[1]);
    Settings()->SetForeignPrefix(Current[2]);
    Settings()->SetForeignSuffix(Current[3]);
}

void TSeqNoTemplatesWnd::FormShow()
{
    // The snapshot is taken at every showing, so cancelling undoes only the edits made since then.
    SaveState();
    ShowTemplate();
}

void TSeqNoTemplatesWnd::CBTripTypeSelect()
{
    // Nothing needs storing first, as each keystroke has already put the previous kind's texts
    // into Current.
    ShowTemplate();
}

void TSeqNoTemplatesWnd::EPrefixChange()
{
    if (FLoading)
        return;
    StoreTemplate();
    UpdateExample();
}

void TSeqNoTemplatesWnd::BOKClick()
{
    // The other kind's texts are not in the fields: a kind whose text the column would not
    // keep is shown to be refused there.
    for (int kind = 0; kind < 2; ++kind)
        if (!ColumnKeepsText(QString::fromUtf8(Current[2 * kind]), pkVarchar)
            || !ColumnKeepsText(QString::fromUtf8(Current[2 * kind + 1]), pkVarchar)) {
            // Switching puts the failing texts into the fields, where ConfirmColumnTexts can deal
            // with them. If the foreign suffix fails while domestic is shown, kind 1 is selected
            // and slots 2 and 3 are loaded. When both kinds fail, the domestic one comes first and
            // the foreign one waits for the next OK.
            if (CBTripType->currentIndex() != kind) {
                CBTripType->setCurrentIndex(kind);
                ShowTemplate();
            }
            break;
        }
    if (!ConfirmColumnTexts(this))
        return;
    accept();
}

void TSeqNoTemplatesWnd::BCancelClick()
{
    reject();
}

// The Cancel button and the Escape key both end here, so the restore is written once. It comes
// before the base call so that Current is already back when the dialog reports its result.
void TSeqNoTemplatesWnd::reject()
{
    RestoreState();
    TBaseForm::reject();
}
