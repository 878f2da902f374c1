#pragma once

// Text fields that edit a text column. A column keeps at most so many bytes of UTF-8 (its
// property cuts a longer value where the data file needs it), so a window asks its fields
// before it stores them: a text its column cannot keep whole is refused with the field named,
// and the keys go back to the field with the part that does not fit selected. The field then
// never shows one text while the data keeps another.

#include <QString>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TSmartListItem;
class TStringProperty;

// How a window joins the lines of a multi-line field before it stores them.
enum class TStoredLineBreaks { AsTyped, CrLf };

// Ties AField (a line edit, a multi-line field or an editable combo box) to a text column of
// AKind (pkVarchar or pkText), stored trimmed and with its line breaks as ABreaks.
void TieToColumn(QWidget *AField, std::int32_t AKind, TStoredLineBreaks ABreaks = TStoredLineBreaks::AsTyped);
// Ties AField to the column of AProperty.
void TieToColumn(QWidget *AField, const TStringProperty &AProperty);
// Shows AProperty's text in AField and ties the field to its column.
void ShowColumnText(QLineEdit *AField, const TStringProperty &AProperty);
void ShowColumnText(QPlainTextEdit *AField, const TStringProperty &AProperty);
// Shows AProperty's text in the cell AColumn of AItem (a grid row) and ties the cell to the
// property's column: the cell takes no text the column would cut.
void ShowColumnText(TSmartListItem *AItem, int AColumn, const TStringProperty &AProperty);

// A number as a refusal writes it, its digits in groups of three.
QString GroupedDigits(qsizetype AValue);

// What a text takes in a column: its bytes once stored, the most the column keeps, and how
// many of the text's characters (UTF-16 units, never half a pair) fit from its start.
struct TColumnTextFit
{
    qsizetype Bytes = 0;
    qsizetype Limit = 0;
    qsizetype FittingChars = 0;
    bool Fits() const { return Bytes <= Limit; }
};
TColumnTextFit FitInColumn(const QString &AText, std::int32_t AKind,
                           TStoredLineBreaks ABreaks = TStoredLineBreaks::AsTyped);

// The first field under AContainer tied to a column that cannot keep its text whole (hidden
// fields are not stored and not asked, nor those of other windows); null when every text fits.
QWidget *FirstOverlongField(QWidget *AContainer);
// Tells the user that AField's text is longer than its column keeps, shows the page it is on
// and brings the keys to it with the part beyond the limit selected.
void RefuseOverlongField(QWidget *AField);
// Both for the fields of AWindow: false once a field was refused. A window asks it before
// it stores its fields.
bool ConfirmColumnTexts(QWidget *AWindow);

// What AField is called where the user sees it: its label, or its window's title.
QString FieldCaptionOf(QWidget *AField);
