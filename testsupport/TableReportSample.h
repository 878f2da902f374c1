#pragma once

// A six-column report of trips as the list windows make it, for the printing tests and the
// document benchmarks alike.

#include "documents/DocPreprocessorBase.h"

#include <QString>
#include <QStringList>

// The PDF table script of ARows rows titled ATitle on pages of APageWidth x APageHeight mm;
// APlace begins the text of the trip's purpose.
inline QStringList TableReportScript(int ARows, const QString &ATitle, int APageWidth, int APageHeight,
                                     const QString &APlace)
{
    QStringList fields{"Lp", "Numer", "Osoba", "Cel podróży", "Data", "Kwota"};
    for (int i = 1; i <= ARows; ++i)
        fields << QString::number(i) << QStringLiteral("DK/%1/2026").arg(i)
               << QStringLiteral("Jan Kowalski %1").arg(i % 37) << QStringLiteral("%1 %2").arg(APlace).arg(i % 11)
               << QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
               << QStringLiteral("%1,%2").arg(100 + i * 7).arg(i % 100, 2, 10, QLatin1Char('0'));
    QStringList lines;
    // Every field the script reads is set here, so no printer is asked for defaults.
    TTableScriptParams p;
    p.Fields = &fields;
    p.Output = &lines;
    p.ColCount = 6;
    p.ColWidths = {0.5, 1.2, 1.5, 2.5, 1, 1};
    p.ColAligns = {2, 0, 0, 0, 1, 2};
    p.HasHeadingRow = true;
    p.Title = ATitle.toUtf8();
    p.FontName = "Arial";
    p.FontSize = 11;
    p.BorderWidth = 0.1;
    p.PageWidth = APageWidth;
    p.PageHeight = APageHeight;
    p.PageMargins = TPageMargins{20, 25, 20, 25};
    p.Footer = QStringLiteral("#pagenum#");
    p.FooterTop = -10;
    p.FooterAlign = 1;
    p.OutputForm = tsPDF;
    MakeTableScript(p);
    return lines;
}
