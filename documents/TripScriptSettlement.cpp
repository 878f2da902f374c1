// The settlement: travels table, cost summary, attachments, remarks and signature blocks.

#include "TripScript.h"
#include "TripScriptNotation.h"

#include "FloatToWords.h"

#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/Tvdata.h"

#include <vector>

using namespace TripScriptNotation;

namespace {

// The ISO code of a summary record's currency, from the currencies list.
QString CurrencyIso(std::uint32_t ACurrencyId)
{
    TCurrenciesList *currencies = CurrenciesList();
    auto *currency = currencies != nullptr ? dynamic_cast<TCurrency *>(currencies->FindItemById(ACurrencyId)) : nullptr;
    return currency != nullptr ? currency->Iso.AsString() : QString();
}

// The six cost kinds of the summary, in print order: label, PLN total, the record's amount.
struct TCostKind
{
    const char16_t *Label;
    Currency (TTripSummary::*Total)();
    TTripSummaryRecord::TTotal RecordTotal;
};

const TCostKind CostKinds[] = {
    {u"Ryczałty za dojazdy", &TTripSummary::LocalTravelsCalculatedCostPLN,
     TTripSummaryRecord::tsLocalTravelsCalculatedCost},
    {u"Dojazdy wg rachunków", &TTripSummary::LocalTravelsInvoicedCostPLN,
     TTripSummaryRecord::tsLocalTravelsInvoicedCost},
    {u"Diety", &TTripSummary::AllowancesPLN, TTripSummaryRecord::tsAllowances},
    {u"Ryczałty za noclegi", &TTripSummary::StaysCalculatedCostPLN, TTripSummaryRecord::tsStaysCalculatedCost},
    {u"Noclegi wg rachunków", &TTripSummary::StaysInvoicedCostPLN, TTripSummaryRecord::tsStaysInvoicedCost},
    {u"Inne wydatki wg rachunków", &TTripSummary::GenericExpensesPLN, TTripSummaryRecord::tsGenericExpenses},
};

QString Label(const char16_t *AText)
{
    return QString::fromUtf16(AText);
}

QString Words(Currency AAmount)
{
    return MakeFloatToWords(AAmount.ToDouble(), QStringLiteral("PLN"), 2, lngPL);
}

} // namespace

void TTripScript::GenerateSettlement()
{
    PageBreak();
    Output->append(QStringLiteral("<div fontbold=\"on\" fontsize=\"") + I(BigFontSize) + QStringLiteral("\">")
                   + Esc(QStringLiteral("RACHUNEK KOSZTÓW PODRÓŻY SŁUŻBOWEJ NR ") + Trip->SeqNo.AsString())
                   + QStringLiteral("\r\n</div>"));
    GenerateTravelsTable();
    GenerateCostSummary();
    GenerateAttachments();
    GenerateRemarks();
    GenerateSignatures();
}

void TTripScript::GenerateAttachments()
{
    TAttachmentsList *attachments = Trip->Attachments;
    const std::int32_t count = attachments != nullptr ? attachments->CountNotDeleted() : 0;
    if (count == 0)
        return;
    QStringList &out = *Output;
    out.append(QStringLiteral("<p fontbold=\"on\" margin-bottom=\"") + L(LineOverflow) + QStringLiteral("ln\">")
               + Esc(QStringLiteral("Załączniki:")) + QStringLiteral("</p>"));
    out.append(QStringLiteral("<table transparent=\"on\" margin-bottom=\"") + L(FullLineHeight)
               + QStringLiteral("ln\" cellpadding=\"") + L(LineOverflow)
               + QStringLiteral("ln\" border-top=\"0.1mm\" border-left=\"0.1mm\" cellborder-bottom=\"0.1mm\" "
                                "cellborder-right=\"0.1mm\"><columns><col width=\"25%\" /><col width=\"25%\" />"
                                "<col width=\"50%\" /></columns>"));
    out.append(QStringLiteral("<trow fontbold=\"on\" cellpadding=\"") + L(CellPadding) + QStringLiteral("ln\"><tcell>")
               + Esc(QStringLiteral("Rodzaj")) + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("Sygnatura"))
               + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("Opis")) + QStringLiteral("</tcell></trow>"));
    for (std::int32_t i = 0; i < count; ++i) {
        TAttachment *attachment = attachments->NotDeletedItem(i);
        if (attachment == nullptr)
            continue;
        out.append(QStringLiteral("<trow><tcell>") + Esc(attachment->Type.AsString())
                   + QStringLiteral("</tcell><tcell>") + Esc(attachment->Signature.AsString())
                   + QStringLiteral("</tcell><tcell>") + Esc(attachment->Description.AsString())
                   + QStringLiteral("</tcell></trow>"));
    }
    out.append(QStringLiteral("</table>"));
}

void TTripScript::GenerateRemarks()
{
    if (Trip->SummaryRemarks.IsBlank())
        return;
    Output->append(QStringLiteral("<p fontbold=\"on\" margin-bottom=\"") + L(LineOverflow) + QStringLiteral("ln\">")
                   + Esc(QStringLiteral("Dodatkowe uwagi:")) + QStringLiteral("</p>"));
    Output->append(QStringLiteral("<p margin-bottom=\"") + L(FullLineHeight) + QStringLiteral("ln\">")
                   + Esc(Trip->SummaryRemarks.AsString()) + QStringLiteral("</p>"));
}

void TTripScript::GenerateSignatures()
{
    QStringList &out = *Output;
    const QString overflow = L(LineOverflow);
    auto appendAmounts = [&](const QStringList &ATexts) {
        out.append(QStringLiteral("<table transparent=\"on\" margin-bottom=\"") + L(4 * FullLineHeight)
                   + QStringLiteral("ln\" cellpadding=\"0px\" margin-top=\"") + overflow
                   + QStringLiteral("ln\"><columns><col width=\"5%\" textalign=\"center\" /><col width=\"95%\" />"
                                    "</columns>"));
        for (const QString &text : ATexts) {
            out.append(QStringLiteral("<trow cellpadding-bottom=\"") + overflow + QStringLiteral("ln\">"));
            out.append(QStringLiteral("<tcell fontbold=\"on\">") + Esc(Bullet()) + QStringLiteral("</tcell>"));
            out.append(QStringLiteral("<tcell>") + Esc(text) + QStringLiteral("</tcell>"));
            out.append(QStringLiteral("</trow>"));
        }
        out.append(QStringLiteral("</table>"));
    };
    const QString closing = QStringLiteral("</table></div>");

    out.append(QStringLiteral("<div breakable=\"off\"><div fontbold=\"on\" border-top=\"0.1mm\" padding-top=\"")
               + overflow + QStringLiteral("ln\">")
               + Esc(QStringLiteral("\r\nNiniejszy rachunek przedkładam:\r\n\r\n\r\n\r\n")) + QStringLiteral("</div>"));
    AppendDateSignatureTable(out, LineOverflow, QStringLiteral("podpis delegowanego\r\n"), closing);

    out.append(QStringLiteral("<div breakable=\"off\"><div fontbold=\"on\">")
               + Esc(QStringLiteral("\r\nRachunek sprawdzono pod względem formalnym i rachunkowym:\r\n\r\n\r\n\r\n"))
               + QStringLiteral("</div>"));
    AppendDateSignatureTable(out, LineOverflow, QStringLiteral("podpis\r\n"), closing);

    TTripSummary *summary = Trip->Summary;
    const std::int32_t records = summary != nullptr ? summary->CountNotDeleted() : 0;
    QStringList approved;
    for (std::int32_t i = 0; i < records; ++i)
        if (TTripSummaryRecord *record = summary->NotDeletedRecord(i))
            approved.append(AmountLine(record->TotalCost(), CurrencyCodeText(record->CurrencyId)));
    out.append(QStringLiteral("<div breakable=\"off\"><div fontbold=\"on\">")
               + Esc(QStringLiteral("\r\nZatwierdzono koszty na:")) + QStringLiteral("</div>"));
    appendAmounts(approved);
    AppendDateSignatureTable(out, LineOverflow, QStringLiteral("podpis\r\n"), closing);

    if (summary != nullptr && summary->IsPLNOnly() && records == 1 && summary->CostToRefundPLN() > Currency()) {
        out.append(QStringLiteral("<div breakable=\"off\"><div fontbold=\"on\">")
                   + Esc(QStringLiteral("\r\nKwituję odbiór:")) + QStringLiteral("</div>"));
        appendAmounts({AmountLine(summary->CostToRefundPLN(), QStringLiteral("PLN"))});
        AppendDateSignatureTable(out, LineOverflow, QStringLiteral("podpis\r\n"), closing);
    }
}

void TTripScript::GenerateTravelsTable()
{
    QStringList &out = *Output;
    TTripSummary *summary = Trip->Summary;
    const bool plnOnly = summary == nullptr || summary->IsPLNOnly();

    out.append(
        QStringLiteral("<table transparent=\"on\" margin-bottom=\"") + L(FullLineHeight)
        + QStringLiteral("ln\" cellpadding=\"") + L(LineOverflow)
        + QStringLiteral("ln\" cellborder-right=\"0.1mm\" cellborder-bottom=\"0.1mm\" border-left=\"0.1mm\" "
                         "border-top=\"0.1mm\"><columns><col width=\"20%\" textalign=\"center\"/><col width=\"14%\" "
                         "textalign=\"center\"/><col width=\"20%\" textalign=\"center\"/><col width=\"14%\" "
                         "textalign=\"center\"/><col width=\"18%\" textalign=\"center\"/><col width=\"14%\" "
                         "textalign=\"center\"/></columns>"));
    out.append(QStringLiteral("<trow fontbold=\"on\"><tcell colspan=\"2\">") + Esc(QStringLiteral("WYJAZD"))
               + QStringLiteral("</tcell><tcell colspan=\"2\">") + Esc(QStringLiteral("PRZYJAZD"))
               + QStringLiteral("</tcell><tcell rowspan=\"2\">") + Esc(QStringLiteral("Kilome-\r\ntrówka"))
               + QStringLiteral("</tcell><tcell rowspan=\"2\">") + Esc(QStringLiteral("Rachunki"))
               + QStringLiteral("</tcell></trow><trow fontbold=\"on\"><tcell>") + Esc(QStringLiteral("miejscowość"))
               + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("data/godz."))
               + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("miejscowość"))
               + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("data/godz."))
               + QStringLiteral("</tcell></trow>"));

    TTravelsList *legs = Trip->Travels;
    const std::int32_t legCount = legs != nullptr ? legs->CountNotDeleted() : 0;
    for (std::int32_t i = 0; i < legCount; ++i) {
        TTravel *leg = legs->NotDeletedItem(i);
        if (leg == nullptr)
            continue;
        // The suffix and the mileage line are joined to the escaped amount as they are.
        const QString suffix = plnOnly ? QString() : u' ' + CurrencyCodeText(leg->CurrencyId);
        QString detail;
        if (leg->CalculatedCost != Currency())
            detail = QStringLiteral("\r\n") + N(leg->Distance) + QStringLiteral("km x ") + R(leg->CostRate);
        out.append(QStringLiteral("<trow><tcell textalign=\"left\">") + Esc(leg->From.AsString())
                   + QStringLiteral("</tcell><tcell>") + Esc(DateTimeText(leg->Begin))
                   + QStringLiteral("</tcell><tcell textalign=\"left\">") + Esc(leg->To.AsString())
                   + QStringLiteral("</tcell><tcell>") + Esc(DateTimeText(leg->End))
                   + QStringLiteral("</tcell><tcell textalign=\"right\">") + Esc(M(leg->CalculatedCost)) + suffix
                   + detail + QStringLiteral("</tcell><tcell textalign=\"right\">") + Esc(M(leg->InvoicedCost)) + suffix
                   + QStringLiteral("</tcell></trow>"));
    }

    const Currency calculated = summary != nullptr ? summary->TravelsCalculatedCostPLN() : Currency();
    const Currency invoiced = summary != nullptr ? summary->TravelsInvoicedCostPLN() : Currency();
    out.append(QStringLiteral("<trow><tcell fontbold=\"on\" colspan=\"4\" textalign=\"right\">")
               + Esc(plnOnly ? QStringLiteral("RAZEM") : QStringLiteral("Razem w PLN"))
               + QStringLiteral("</tcell><tcell textalign=\"right\">") + Esc(M(calculated))
               + QStringLiteral("</tcell><tcell textalign=\"right\">") + Esc(M(invoiced))
               + QStringLiteral("</tcell></trow>"));
    if (!plnOnly) {
        const std::int32_t count = summary->GetItemCount();
        for (std::int32_t i = 0; i < count; ++i) {
            TTripSummaryRecord *record = summary->Record(i);
            if (record == nullptr)
                continue;
            out.append(QStringLiteral("<trow>"));
            if (i == 0)
                out.append(QStringLiteral("<tcell textalign=\"right\" fontbold=\"on\" colspan=\"3\" rowspan=\"")
                           + I(count) + QStringLiteral("\">") + Esc(QStringLiteral("W tym"))
                           + QStringLiteral("</tcell>"));
            out.append(QStringLiteral("<tcell textalign=\"right\">") + Esc(CurrencyCodeText(record->CurrencyId))
                       + QStringLiteral("</tcell><tcell textalign=\"right\">")
                       + Esc(M(record->Totals[TTripSummaryRecord::tsTravelsCalculatedCost]))
                       + QStringLiteral("</tcell><tcell textalign=\"right\">")
                       + Esc(M(record->Totals[TTripSummaryRecord::tsTravelsInvoicedCost]))
                       + QStringLiteral("</tcell></trow>"));
        }
    }
    out.append(QStringLiteral("</table>"));
}

void TTripScript::GenerateCostSummary()
{
    QStringList &out = *Output;
    TTripSummary *summary = Trip->Summary;
    if (summary == nullptr)
        return;
    const QString overflow = L(LineOverflow);
    const QString borders =
        QStringLiteral(" cellborder-right=\"0.1mm\" cellborder-bottom=\"0.1mm\" border-left=\"0.1mm\" "
                       "border-top=\"0.1mm\">");

    if (summary->IsPLNOnly()) {
        out.append(QStringLiteral("<table transparent=\"on\" width=\"50%\" margin-bottom=\"") + L(FullLineHeight)
                   + QStringLiteral("ln\" cellpadding=\"") + overflow + QStringLiteral("ln\"") + borders
                   + QStringLiteral("<columns><col width=\"21%\" textalign=\"left\"/><col width=\"15%\" "
                                    "textalign=\"right\"/></columns>"));
        QString rows;
        for (const TCostKind &kind : CostKinds)
            rows += QStringLiteral("<trow><tcell fontbold=\"on\">") + Esc(Label(kind.Label))
                    + QStringLiteral("</tcell><tcell>") + Esc(M((summary->*kind.Total)()))
                    + QStringLiteral("</tcell></trow>");
        out.append(rows);
        out.append(QStringLiteral("</table>"));

        const Currency cost = summary->TotalCostPLN();
        const Currency advances = summary->DownpaymentsPLN();
        out.append(QStringLiteral("<p fontbold=\"on\" margin-bottom=\"") + overflow + QStringLiteral("ln\">")
                   + Esc(QStringLiteral("Koszty razem: ") + M(cost) + QStringLiteral(" PLN (") + Words(cost) + u')')
                   + QStringLiteral("</p>"));
        out.append(QStringLiteral("<p fontbold=\"on\" margin-bottom=\"") + overflow + QStringLiteral("ln\">")
                   + Esc(QStringLiteral("Udzielone zaliczki: ") + M(advances) + QStringLiteral(" PLN (")
                         + Words(advances) + u')')
                   + QStringLiteral("</p>"));
        QString sentence;
        if (advances == cost)
            sentence = QStringLiteral("Do wypłaty / zwrotu: ") + M(Currency()) + QStringLiteral(" PLN (")
                       + Words(Currency()) + u')';
        else if (cost < advances)
            sentence = QStringLiteral("Zaliczki do zwrotu: ") + M(summary->DownpaymentsToReturnPLN())
                       + QStringLiteral(" PLN (") + Words(summary->DownpaymentsToReturnPLN()) + u')';
        else
            sentence = QStringLiteral("Do wypłaty: ") + M(summary->CostToRefundPLN()) + QStringLiteral(" PLN (")
                       + Words(summary->CostToRefundPLN()) + u')';
        out.append(QStringLiteral("<p fontbold=\"on\" margin-bottom=\"") + L(FullLineHeight) + QStringLiteral("ln\">")
                   + Esc(sentence) + QStringLiteral("</p>"));
        return;
    }

    // One column per record, deleted ones included, so that the three tables line up.
    const std::int32_t n = summary->GetItemCount();
    std::vector<TTripSummaryRecord *> records;
    for (std::int32_t i = 0; i < n; ++i)
        records.push_back(summary->Record(i));
    const double width = 12.0 * n + 25 + 12;
    const std::int64_t W = static_cast<std::int64_t>(width);
    const std::int64_t WL = static_cast<std::int64_t>(25.0 / width * 100);
    const std::int64_t WC = static_cast<std::int64_t>(12.0 / width * 100);
    const QString currencyCol = QStringLiteral("<col width=\"") + I(WC) + QStringLiteral("%\" textalign=\"right\"/>");
    auto amount = [](TTripSummaryRecord *ARecord, Currency (TTripSummaryRecord::*AValue)()) {
        return ARecord != nullptr ? (ARecord->*AValue)() : Currency();
    };
    auto total = [](TTripSummaryRecord *ARecord, TTripSummaryRecord::TTotal ATotal) {
        return ARecord != nullptr ? ARecord->Totals[ATotal] : Currency();
    };

    // Costs by kind.
    out.append(QStringLiteral("<table transparent=\"on\" width=\"") + I(W) + QStringLiteral("%\" cellpadding=\"")
               + overflow + QStringLiteral("ln\"") + borders + QStringLiteral("<columns><col width=\"") + I(WL)
               + QStringLiteral("%\" textalign=\"left\"/>") + currencyCol);
    for (std::int32_t i = 0; i < n; ++i)
        out.append(currencyCol);
    out.append(QStringLiteral("</columns>"));
    out.append(QStringLiteral("<trow><tcell rowspan=\"2\" fontbold=\"on\">")
               + Esc(QStringLiteral("Pozostałe koszty i diety"))
               + QStringLiteral("</tcell><tcell rowspan=\"2\" fontbold=\"on\">") + Esc(QStringLiteral("Razem w PLN"))
               + QStringLiteral("</tcell><tcell colspan=\"") + I(n) + QStringLiteral("\" fontbold=\"on\">")
               + Esc(QStringLiteral("W tym")) + QStringLiteral("</tcell></trow>"));
    out.append(QStringLiteral("<trow>"));
    for (TTripSummaryRecord *record : records)
        out.append(QStringLiteral("<tcell>") + Esc(record != nullptr ? CurrencyIso(record->CurrencyId) : QString())
                   + QStringLiteral("</tcell>"));
    out.append(QStringLiteral("</trow>"));
    for (const TCostKind &kind : CostKinds) {
        out.append(QStringLiteral("<trow><tcell fontbold=\"on\">") + Esc(Label(kind.Label))
                   + QStringLiteral("</tcell><tcell>") + Esc(M((summary->*kind.Total)())) + QStringLiteral("</tcell>"));
        for (TTripSummaryRecord *record : records)
            out.append(QStringLiteral("<tcell fontbold=\"off\">") + M(total(record, kind.RecordTotal))
                       + QStringLiteral("</tcell>"));
        out.append(QStringLiteral("</trow>"));
    }
    out.append(QStringLiteral("</table>"));

    // Balance.
    out.append(QStringLiteral("<table transparent=\"on\" margin-top=\"0.5mm\" width=\"") + I(W)
               + QStringLiteral("%\" fontbold=\"on\" cellpadding=\"") + overflow + QStringLiteral("ln\"") + borders
               + QStringLiteral("<columns><col width=\"") + I(WL) + QStringLiteral("%\" textalign=\"left\"/>")
               + currencyCol);
    for (std::int32_t i = 0; i < n; ++i)
        out.append(currencyCol);
    out.append(QStringLiteral("</columns>"));
    struct TBalanceRow
    {
        QString First;
        QString CellOpen;
        Currency (TTripSummaryRecord::*Value)();
    };
    const TBalanceRow balance[] = {
        {QStringLiteral("<trow><tcell>") + Esc(QStringLiteral("Razem koszty"))
             + QStringLiteral("</tcell><tcell fontbold=\"off\">") + Esc(M(summary->TotalCostPLN()))
             + QStringLiteral("</tcell>"),
         QStringLiteral("<tcell fontbold=\"off\">"), &TTripSummaryRecord::TotalCost},
        {QStringLiteral("<trow><tcell>") + Esc(QStringLiteral("Udzielone zaliczki"))
             + QStringLiteral("</tcell><tcell fontbold=\"off\">") + Esc(M(summary->DownpaymentsPLN()))
             + QStringLiteral("</tcell>"),
         QStringLiteral("<tcell fontbold=\"off\">"), nullptr},
        {QStringLiteral("<trow fontbold=\"on\"><tcell>") + Esc(QStringLiteral("Do wypłaty"))
             + QStringLiteral("</tcell><tcell>") + Esc(M(summary->CostToRefundPLN())) + QStringLiteral("</tcell>"),
         QStringLiteral("<tcell>"), &TTripSummaryRecord::CostToRefund},
        {QStringLiteral("<trow><tcell>") + Esc(QStringLiteral("Zaliczki do zwrotu")) + QStringLiteral("</tcell><tcell>")
             + Esc(M(summary->DownpaymentsToReturnPLN())) + QStringLiteral("</tcell>"),
         QStringLiteral("<tcell>"), &TTripSummaryRecord::DownpaymentsToReturn},
    };
    for (const TBalanceRow &row : balance) {
        out.append(row.First);
        for (TTripSummaryRecord *record : records) {
            const Currency value =
                row.Value != nullptr ? amount(record, row.Value) : total(record, TTripSummaryRecord::tsDownpayments);
            out.append(row.CellOpen + M(value) + QStringLiteral("</tcell>"));
        }
        out.append(QStringLiteral("</trow>"));
    }
    out.append(QStringLiteral("</table>"));

    // Exchange rates.
    const std::uint32_t pln = CurrencyIdByCode("PLN");
    out.append(QStringLiteral("<table transparent=\"on\" margin-top=\"0.5mm\" width=\"") + I(W)
               + QStringLiteral("%\" margin-bottom=\"") + L(FullLineHeight) + QStringLiteral("ln\" cellpadding=\"")
               + overflow + QStringLiteral("ln\"") + borders + QStringLiteral("<columns><col width=\"") + I(WL + WC)
               + QStringLiteral("%\" textalign=\"left\"/>"));
    for (std::int32_t i = 0; i < n; ++i)
        out.append(currencyCol);
    out.append(QStringLiteral("</columns>"));
    out.append(QStringLiteral("<trow><tcell fontbold=\"on\">") + Esc(QStringLiteral("Waluty wg kursu"))
               + QStringLiteral("</tcell>"));
    for (TTripSummaryRecord *record : records) {
        QString rate;
        if (record != nullptr) {
            if (record->CurrencyId == pln)
                rate = QStringLiteral("n/d");
            else {
                rate = QString::fromUtf8(FloatToNumberText(record->ExchangeRate, 4, true, false));
                if (record->Denominator > 1u)
                    rate += QStringLiteral(" : ") + record->Denominator.AsString();
            }
        }
        out.append(QStringLiteral("<tcell>") + Esc(rate) + QStringLiteral("</tcell>"));
    }
    out.append(QStringLiteral("</trow></table>"));
}
