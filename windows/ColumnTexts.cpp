#include "ColumnTexts.h"

#include "base/GuardedConnect.h"
#include "bindings/Guitransl.h"
#include "core/Datacore2Properties.h"
#include "core/Dbappcommonsstrutils.h"
#include "DialogParts.h"
#include "lists/SmartListView.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

// The tie, kept on the field itself: it lives as long as the field and needs no list.
constexpr char KindProperty[] = "columnTextKind";
constexpr char BreaksProperty[] = "columnTextCrLf";
constexpr char LineKeptProperty[] = "columnTextLineKept";

std::int32_t TiedKind(const QWidget *AField)
{
    const QVariant kind = AField->property(KindProperty);
    return kind.isValid() ? kind.toInt() : 0;
}

TStoredLineBreaks TiedBreaks(const QWidget *AField)
{
    return AField->property(BreaksProperty).toBool() ? TStoredLineBreaks::CrLf : TStoredLineBreaks::AsTyped;
}

QString FieldText(const QWidget *AField)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(AField))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(AField))
        return memo->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(AField))
        return combo->currentText();
    return QString();
}

// The bytes of a (trimmed) text as the column stores it.
qsizetype StoredBytes(QStringView AText, std::int32_t AKind, TStoredLineBreaks ABreaks)
{
    QString text = AText.toString();
    if (ABreaks == TStoredLineBreaks::CrLf)
        text.replace(u'\n', QLatin1String("\r\n"));
    return TStringProperty::StoredForm(AKind, text).size();
}

qsizetype LeadingBlanks(const QString &AText)
{
    qsizetype n = 0;
    while (n < AText.size() && AText.at(n).isSpace())
        ++n;
    return n;
}

bool CellPlace(TColumnTextPlace APlace)
{
    return APlace == TColumnTextPlace::Cell;
}

// A label's or a group's title as a name: without its key letter and its colon.
QString CaptionOf(const QString &ATitle)
{
    QString caption = TQtTranslHost::StripAccelerators(ATitle).trimmed();
    while (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

// What the field is called where the user sees it: its label, the title of the group it stands
// in alone, or its window's title.
QString FieldCaption(QWidget *AField)
{
    for (QLabel *label : AField->window()->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (buddy && (buddy == AField || buddy->isAncestorOf(AField) || AField->isAncestorOf(buddy)))
            if (const QString caption = CaptionOf(label->text()); !caption.isEmpty())
                return caption;
    }
    if (auto *group = qobject_cast<QGroupBox *>(AField->parentWidget()))
        if (const QString caption = CaptionOf(group->title()); !caption.isEmpty())
            return caption;
    return AField->window()->windowTitle();
}

void SelectBeyond(QWidget *AField, qsizetype AFrom, qsizetype ATo)
{
    if (auto *combo = qobject_cast<QComboBox *>(AField))
        AField = combo->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(AField)) {
        edit->setSelection(int(AFrom), int(ATo - AFrom));
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(AField)) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(int(AFrom));
        cursor.setPosition(int(ATo), QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        memo->ensureCursorVisible();
        // A text just pasted is laid out once the events are through; the selection is
        // brought into view again then.
        QTimer::singleShot(0, memo, [memo] { memo->ensureCursorVisible(); });
    }
}

} // namespace

QString FieldCaptionOf(QWidget *AField)
{
    return FieldCaption(AField);
}

QString GroupedDigits(qsizetype AValue)
{
    QString digits = QString::number(AValue);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}

void TieToColumn(QWidget *AField, std::int32_t AKind, TStoredLineBreaks ABreaks)
{
    if (!AField)
        return;
    AField->setProperty(KindProperty, AKind);
    AField->setProperty(BreaksProperty, ABreaks == TStoredLineBreaks::CrLf);
    auto *edit = qobject_cast<QLineEdit *>(AField);
    if (auto *combo = qobject_cast<QComboBox *>(AField))
        edit = combo->lineEdit();
    // Once for each field, however often it is tied again; the column it is tied to then is
    // asked at each edit.
    if (!edit || edit->property(LineKeptProperty).toBool())
        return;
    edit->setProperty(LineKeptProperty, true);
    ConnectCommand(edit, &QLineEdit::textEdited, AField,
                   [edit, AField] { ShowLineBreaksAsStored(edit, TiedKind(AField)); });
}

void TieToColumn(QWidget *AField, const TStringProperty &AProperty)
{
    TieToColumn(AField, AProperty.GetKind());
}

void ShowColumnText(QLineEdit *AField, const TStringProperty &AProperty)
{
    AField->setText(AProperty.AsString());
    TieToColumn(AField, AProperty);
}

void ShowColumnText(QPlainTextEdit *AField, const TStringProperty &AProperty)
{
    AField->setPlainText(AProperty.AsString());
    TieToColumn(AField, AProperty);
}

void ShowColumnText(TSmartListItem *AItem, int AColumn, const TStringProperty &AProperty)
{
    if (!AItem || AColumn < 0 || AColumn >= AItem->CellCount())
        return;
    AItem->Cells(AColumn)->TieToColumn(AProperty.GetKind());
    AItem->SetValues(AColumn, TSmartListValue::Text(AProperty.AsString()));
}

TColumnTextFit FitInColumn(const QString &AText, std::int32_t AKind, TStoredLineBreaks ABreaks,
                           TStoredBlanks ABlanks)
{
    const qsizetype lead = ABlanks == TStoredBlanks::Trimmed ? LeadingBlanks(AText) : 0;
    const QString kept = ABlanks == TStoredBlanks::Trimmed ? AText.trimmed() : AText;
    TColumnTextFit fit;
    fit.UnkeptAt = TStringProperty::FirstUnkeptChar(AText);
    fit.Limit = qsizetype(TStringProperty::MaxStoredLength(AKind));
    fit.Bytes = StoredBytes(kept, AKind, ABreaks);
    if (fit.Fits()) {
        fit.FittingChars = AText.size();
        return fit;
    }
    // The longest start the column keeps: the bytes grow with every character added.
    qsizetype low = 0, high = kept.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (StoredBytes(QStringView(kept).left(middle), AKind, ABreaks) <= fit.Limit)
            low = middle;
        else
            high = middle - 1;
    }
    // A character written as a pair of units stays whole.
    if (low > 0 && low < kept.size() && kept.at(low - 1).isHighSurrogate() && kept.at(low).isLowSurrogate())
        --low;
    fit.FittingChars = lead + low;
    return fit;
}

bool ColumnKeepsText(const QString &AText, std::int32_t AKind, TStoredLineBreaks ABreaks, TStoredBlanks ABlanks)
{
    if (AKind == 0)
        return true;
    if (TStringProperty::FirstUnkeptChar(AText) >= 0)
        return false;
    // No character takes more than three bytes for each of its UTF-16 units, nor a line break
    // joined by CR LF more than two: a short text fits without being written out.
    const qsizetype limit = qsizetype(TStringProperty::MaxStoredLength(AKind));
    if (AText.size() <= limit / 3)
        return true;
    // Only the bytes: where the text would be cut is asked once it is refused.
    return StoredBytes(ABlanks == TStoredBlanks::Trimmed ? AText.trimmed() : AText, AKind, ABreaks) <= limit;
}

QString ColumnTextRefusal(TColumnTextPlace APlace, const QString &AName, const QString &AText, std::int32_t AKind,
                          TStoredLineBreaks ABreaks, TStoredBlanks ABlanks)
{
    if (ColumnKeepsText(AText, AKind, ABreaks, ABlanks))
        return QString();
    const TColumnTextFit fit = FitInColumn(AText, AKind, ABreaks, ABlanks);
    if (fit.UnkeptAt >= 0)
        return GTL_LngStrW("COLUMNTEXT", CellPlace(APlace) ? "ErrorCellControlChar" : "ErrorControlChar",
                           GTL_StrArgsW(AName, TStringProperty::UnkeptCharName(AText.at(fit.UnkeptAt).unicode())),
                           2);
    return GTL_LngStrW("COLUMNTEXT", CellPlace(APlace) ? "ErrorCellTextTooLong" : "ErrorTextTooLong",
                       GTL_StrArgsW(AName, GroupedDigits(fit.Limit), GroupedDigits(fit.Bytes)), 3);
}

bool ShowLineBreaksAsStored(QLineEdit *AEdit, std::int32_t AKind)
{
    if (!AEdit || AKind != pkVarchar)
        return false;
    const QString text = AEdit->text();
    if (!text.contains(u'\n'))
        return false;
    const QString blank = QStringLiteral(" ");
    const qsizetype cursor = ReplaceLineBreaks(text.left(AEdit->cursorPosition()), blank).size();
    const QString kept = ReplaceLineBreaks(text, blank);
    AEdit->setText(kept);
    AEdit->setCursorPosition(int(std::min(cursor, kept.size())));
    return true;
}

QWidget *FirstOverlongField(QWidget *AContainer)
{
    if (!AContainer)
        return nullptr;
    for (QWidget *field : AContainer->findChildren<QWidget *>()) {
        const std::int32_t kind = TiedKind(field);
        // A window kept as a child (a remarks window) asks its own fields.
        if (kind == 0 || field->isHidden() || field->window() != AContainer->window())
            continue;
        if (!ColumnKeepsText(FieldText(field), kind, TiedBreaks(field)))
            return field;
    }
    return nullptr;
}

void RefuseOverlongField(QWidget *AField)
{
    if (!AField)
        return;
    const QString text = FieldText(AField);
    const std::int32_t kind = TiedKind(AField);
    const TStoredLineBreaks breaks = TiedBreaks(AField);
    const QString refusal = ColumnTextRefusal(TColumnTextPlace::Field, FieldCaption(AField), text, kind, breaks);
    if (refusal.isEmpty())
        return;
    const TColumnTextFit fit = FitInColumn(text, kind, breaks);
    RevealPages(AField);
    ErrorMsg(refusal);
    AField->setFocus(Qt::OtherFocusReason);
    if (fit.UnkeptAt >= 0) {
        SelectBeyond(AField, fit.UnkeptAt, fit.UnkeptAt + 1);
        return;
    }
    // The part the column would lose, as far as the text's last character that is kept.
    qsizetype end = text.size();
    while (end > fit.FittingChars && text.at(end - 1).isSpace())
        --end;
    SelectBeyond(AField, fit.FittingChars, end);
}

bool ConfirmColumnTexts(QWidget *AWindow)
{
    QWidget *field = FirstOverlongField(AWindow);
    if (!field)
        return true;
    RefuseOverlongField(field);
    return false;
}
