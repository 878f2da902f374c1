#pragma once

// Text fields and grid cells that edit a text column. A column keeps at most so many bytes of
// UTF-8 (its property cuts a longer value where the data file needs it), and no text holds a
// control character (TStringProperty::IsUnkeptChar), so a window asks its fields before it
// stores them: a text its column cannot keep whole is refused with the field named, and the
// keys go back to the field with the part that would be lost, or the character, selected. The field then never shows one text
// while the data keeps another. A grid cell asks the same rule as it is typed in.

#include <QString>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TSmartListItem;
class TStringProperty;

// How a window joins the lines of a multi-line field before it stores them.
enum class TStoredLineBreaks { AsTyped, CrLf };
// Whether the blanks around a text are stored: a window's fields are stored trimmed, a grid
// cell's text as typed.
enum class TStoredBlanks { Trimmed, AsTyped };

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

// What a text takes in a column: its bytes once stored, the most the column keeps, how many
// of the text's characters (UTF-16 units, never half a pair) fit from its start, and where
// its first character is that no text holds (-1: none).
struct TColumnTextFit
{
    qsizetype Bytes = 0;
    qsizetype Limit = 0;
    qsizetype FittingChars = 0;
    qsizetype UnkeptAt = -1;
    bool Fits() const { return Bytes <= Limit; }
    // Whether the column gives the text back whole.
    bool Keeps() const { return UnkeptAt < 0 && Fits(); }
};
TColumnTextFit FitInColumn(const QString &AText, std::int32_t AKind,
                           TStoredLineBreaks ABreaks = TStoredLineBreaks::AsTyped,
                           TStoredBlanks ABlanks = TStoredBlanks::Trimmed);
// Whether a column of AKind gives AText back whole (kind 0: no column, every text). Asked on
// every key, so a short text is not written out.
bool ColumnKeepsText(const QString &AText, std::int32_t AKind, TStoredLineBreaks ABreaks = TStoredLineBreaks::AsTyped,
                     TStoredBlanks ABlanks = TStoredBlanks::Trimmed);
// Where the user is told: a window's field, which keeps the text to be corrected, or a grid
// cell, which takes its earlier value back.
enum class TColumnTextPlace { Field, Cell };
// The refusal of AText, which a column of AKind cannot give back whole, in the place named
// AName; empty when the column keeps it.
QString ColumnTextRefusal(TColumnTextPlace APlace, const QString &AName, const QString &AText, std::int32_t AKind,
                          TStoredLineBreaks ABreaks = TStoredLineBreaks::AsTyped,
                          TStoredBlanks ABlanks = TStoredBlanks::Trimmed);

// A one-line column keeps a line break as one blank, where a one-line field would show two:
// AEdit's text gets the blank as soon as a break is pasted into it. True when it changed.
bool ShowLineBreaksAsStored(QLineEdit *AEdit, std::int32_t AKind);

// The first field under AContainer tied to a column that cannot give its text back whole
// (hidden fields are not stored and not asked, nor those of other windows); null when the
// columns keep every text.
QWidget *FirstOverlongField(QWidget *AContainer);
// Tells the user why AField's column cannot keep its text, shows the page it is on and brings
// the keys to it with the part that would be lost selected.
void RefuseOverlongField(QWidget *AField);
// Both for the fields of AWindow: false once a field was refused. A window asks it before
// it stores its fields.
bool ConfirmColumnTexts(QWidget *AWindow);

// What AField is called where the user sees it: its label, or its window's title.
QString FieldCaptionOf(QWidget *AField);
