#include "TripScript.h"
#include "TripScriptNotation.h"

#include "FloatToWords.h"
#include "DocPreprocessorBase.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonsstrutils.h"
#include "tripmodel/Tvdata.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---- shared value forms ----

namespace TripScriptNotation {

QString Esc(const QString &AText)
{
    return QString::fromUtf8(StrForRenderW(AText));
}

QString L(double AValue)
{
    return QString::fromLatin1(FloatToDBString(AValue, -1));
}

QString M(Currency AValue)
{
    return QString::fromUtf8(CurrToNumberText(AValue, 2, true, false));
}

QString R(Currency AValue)
{
    return QString::fromUtf8(CurrToNumberText(AValue, 4, true, false));
}

QString N(double AValue)
{
    return QString::fromUtf8(FloatToNumberText(AValue, -1, true, false));
}

QString I(std::int64_t AValue)
{
    return QString::number(static_cast<qlonglong>(AValue));
}

QString DateTimeText(TDateTime AValue)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, msec);
    return QString::fromLatin1(DateToDBString(AValue)) + u' ' + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))
           + RegionalSettings().TimeSeparator + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

QString CurrencyCodeText(std::uint32_t ACurrencyId)
{
    return QString::fromUtf8(CurrencyCode(ACurrencyId));
}

QString Bullet()
{
    return QString(QChar(0x2022));
}

QString AmountLine(Currency AAmount, const QString &ACode)
{
    return M(AAmount) + u' ' + ACode + QStringLiteral(" (") + MakeFloatToWords(AAmount.ToDouble(), ACode, 2, lngPL)
           + u')';
}

void AppendDateSignatureTable(QStringList &AOutput, double ALineOverflow, const QString &ALabel,
                              const QString &AClosing)
{
    AOutput.append(QStringLiteral("<table transparent=\"on\" cellpadding=\"") + L(ALineOverflow)
                   + QStringLiteral("ln\" border-bottom=\"0.1mm\"><columns><col width=\"25%\" /><col width=\"25%\" "
                                    "textalign=\"center\" /><col width=\"10%\" /><col width=\"40%\" "
                                    "textalign=\"center\" /></columns>"));
    AOutput.append(QStringLiteral("<trow><tcell /><tcell border-bottom=\"0.1mm\" /><tcell /><tcell "
                                  "border-bottom=\"0.1mm\" /></trow>"));
    AOutput.append(QStringLiteral("<trow><tcell /><tcell>") + Esc(QStringLiteral("data\r\n"))
                   + QStringLiteral("</tcell><tcell /><tcell>") + Esc(ALabel) + QStringLiteral("</tcell></trow>"));
    AOutput.append(AClosing);
}

} // namespace TripScriptNotation

using namespace TripScriptNotation;

namespace {

QString Text(const TStringProperty *AProperty)
{
    return AProperty != nullptr ? AProperty->AsString() : QString();
}

// The Polish name of a country, empty when the countries list does not hold the id.
bool FindCountryName(std::uint32_t ACountry, QString &AName)
{
    TCountriesList *countries = CountriesList();
    TCountry *country = countries != nullptr ? countries->FindItem(ACountry) : nullptr;
    if (country == nullptr)
        return false;
    AName = country->NameEn.AsString();
    return true;
}

} // namespace

// ---- the script ----

TTripScript::TTripScript() = default;

TTripScript::~TTripScript() = default;

TTripScript *TripScript()
{
    static TTripScript script;
    return &script;
}

void TTripScript::Generate(QStringList &AOutput)
{
    AOutput.clear();
    Output = &AOutput;
    PageStarted = false;
    BigFontSize = FontSize + static_cast<std::int32_t>(std::floor(FontSize * 0.3 + 0.5));
    if (Interline < 100)
        Interline = 100;
    LineOverflow = (static_cast<double>(Interline) - 100) / 100;
    CellPadding = LineOverflow;
    if (LineOverflow > 0.25)
        CellPadding = 0.25;
    else if (LineOverflow < 0.1)
        CellPadding = 0.1;
    FullLineHeight = static_cast<double>(Interline) / 100;

    GenerateHeader();
    switch (DocumentKind) {
    case dkDownpaymentsRequest:
        GenerateDownpaymentsRequest();
        GenerateOrderTravelsTable();
        break;
    case dkTravelOrder:
        GenerateTravelOrders();
        break;
    case dkSettlement:
        GenerateSettlements();
        break;
    case dkOrderAndSettlement:
        GenerateTravelOrders();
        GenerateSettlements();
        break;
    default:
        break;
    }
    GenerateFooter();
}

void TTripScript::GenerateHeader()
{
    // The missing blank before fontface is what the renderer has always been given.
    Output->append(QStringLiteral("<document><head><title>") + Esc(Trip != nullptr ? Trip->SeqNo.AsString() : QString())
                   + QStringLiteral("</title></head><page autodimensions=\"off\" adjustpadding=\"off\" width=\"")
                   + I(PageWidth) + QStringLiteral("mm\" height=\"") + I(PageHeight)
                   + QStringLiteral("mm\" padding-left=\"") + I(MarginLeft) + QStringLiteral("mm\" padding-top=\"")
                   + I(MarginTop) + QStringLiteral("mm\" padding-right=\"") + I(MarginRight)
                   + QStringLiteral("mm\" padding-bottom=\"") + I(MarginBottom) + QStringLiteral("mm\" interln=\"")
                   + I(Interline) + QStringLiteral("%\"fontface=\"") + QString::fromUtf8(FontName)
                   + QStringLiteral("\" fontsize=\"") + I(FontSize) + QStringLiteral("\" /><body>"));
}

void TTripScript::GenerateTravelOrders()
{
    for (std::uint32_t i = 0; i < OrderCopies; ++i)
        GenerateTravelOrder();
}

void TTripScript::GenerateSettlements()
{
    for (std::uint32_t i = 0; i < SettlementCopies; ++i)
        GenerateSettlement();
}

void TTripScript::PageBreak()
{
    if (PageStarted)
        Output->append(QStringLiteral("<pagebreak />"));
    PageStarted = true;
}

// ---- the travel order ----

void TTripScript::GenerateTravelOrder()
{
    QStringList &out = *Output;
    const QString fullLine = L(FullLineHeight);
    const QString overflow = L(LineOverflow);

    PageBreak();
    out.append(QStringLiteral("<div margin-bottom=\"") + fullLine + QStringLiteral("ln\" fontbold=\"on\" fontsize=\"")
               + I(BigFontSize) + QStringLiteral("\">")
               + Esc(QStringLiteral("POLECENIE WYJAZDU SŁUŻBOWEGO NR ") + Trip->SeqNo.AsString()
                     + QStringLiteral("\r\nz dnia ") + Trip->IssueDate.AsString())
               + QStringLiteral("</div>"));
    out.append(QStringLiteral("<table transparent=\"on\" cellpadding-left=\"0px\" cellpadding-top=\"0px\" "
                              "cellpadding-right=\"0px\" cellpadding-bottom=\"")
               + overflow + QStringLiteral("ln\"><columns><col width=\"50%\" /><col width=\"50%\" /></columns>"));
    out.append(QStringLiteral("<trow fontbold=\"on\"><tcell>") + Esc(QStringLiteral("DELEGUJĄCY:"))
               + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("DELEGOWANY:"))
               + QStringLiteral("</tcell></trow>"));

    TOrganization *organization = Trip->Organization;
    TPerson *person = Trip->Person;
    const QString organizationText = Text(organization ? &organization->Name : nullptr) + QStringLiteral("\r\n")
                                     + Text(organization ? &organization->Address : nullptr)
                                     + QStringLiteral("\r\nNIP: ")
                                     + Text(organization ? &organization->VatId : nullptr);
    const QString personText = Text(person ? &person->Name : nullptr) + QStringLiteral("\r\n")
                               + Text(person ? &person->Address : nullptr) + QStringLiteral("\r\n")
                               + Text(person ? &person->Post : nullptr);
    // The unitless padding below has always been written so; the renderer reads it in lines.
    out.append(QStringLiteral("<trow cellpadding-bottom=\"") + fullLine + QStringLiteral("\"><tcell>")
               + Esc(organizationText) + QStringLiteral("</tcell><tcell>") + Esc(personText)
               + QStringLiteral("</tcell></trow>"));

    const QString term = QStringLiteral("od ") + Trip->Begin.AsString() + QStringLiteral(" do ") + Trip->End.AsString();
    if (static_cast<std::uint32_t>(Trip->DestinationsMode) == dmSeveralDestinations) {
        out.append(QStringLiteral("<trow fontbold=\"on\"><tcell colspan=\"2\">")
                   + Esc(QStringLiteral("MIEJSCA DOCELOWE:")) + QStringLiteral("</tcell></trow>"));
        TDestinationsList *destinations = Trip->Destinations;
        const std::int32_t count = destinations != nullptr ? destinations->CountNotDeleted() : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            TDestination *destination = destinations->NotDeletedItem(i);
            if (destination == nullptr)
                continue;
            QString text = destination->Place.AsString();
            if (!destination->Address.IsBlank())
                text += QStringLiteral(", ") + ReplaceLineBreaks(destination->Address.AsString(), QStringLiteral(","));
            QString country;
            if (FindCountryName(destination->Country, country))
                text += QStringLiteral(", ") + country;
            if (i + 1 < count)
                out.append(QStringLiteral("<trow><tcell colspan=\"2\">") + Esc(text)
                           + QStringLiteral("</tcell></trow>"));
            else
                out.append(QStringLiteral("<trow cellpadding-bottom=\"") + fullLine
                           + QStringLiteral("\"><tcell colspan=\"2\">") + Esc(text)
                           + QStringLiteral("</tcell></trow>"));
        }
        out.append(QStringLiteral("<trow fontbold=\"on\"><tcell colspan=\"2\">")
                   + Esc(QStringLiteral("TERMIN WYJAZDU:"))
                   + QStringLiteral("</tcell></trow><trow cellpadding-bottom=\"") + fullLine
                   + QStringLiteral("\"><tcell colspan=\"2\">") + Esc(term) + QStringLiteral("</tcell></trow>"));
    } else {
        out.append(QStringLiteral("<trow fontbold=\"on\"><tcell>") + Esc(QStringLiteral("MIEJSCE DOCELOWE:"))
                   + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("TERMIN WYJAZDU:"))
                   + QStringLiteral("</tcell></trow>"));
        QString text;
        if (TDestination *destination = Trip->Destination) {
            text = destination->Place.AsString();
            if (!destination->Address.IsBlank())
                text += QStringLiteral("\r\n") + destination->Address.AsString();
            QString country;
            if (FindCountryName(destination->Country, country))
                text += QStringLiteral("\r\n") + country;
        }
        out.append(QStringLiteral("<trow cellpadding-bottom=\"") + fullLine + QStringLiteral("\"><tcell>") + Esc(text)
                   + QStringLiteral("</tcell><tcell>") + Esc(term) + QStringLiteral("</tcell></trow>"));
    }

    if (!Trip->StartPlace.IsBlank() || !Trip->Aim.IsBlank()) {
        out.append(QStringLiteral("<trow fontbold=\"on\"><tcell>") + Esc(QStringLiteral("MIEJSCE POCZĄTKOWE:"))
                   + QStringLiteral("</tcell><tcell>") + Esc(QStringLiteral("CEL PODRÓŻY:"))
                   + QStringLiteral("</tcell></trow>"));
        out.append(QStringLiteral("<trow cellpadding-bottom=\"") + fullLine + QStringLiteral("\"><tcell>")
                   + Esc(Trip->StartPlace.AsString()) + QStringLiteral("</tcell><tcell>") + Esc(Trip->Aim.AsString())
                   + QStringLiteral("</tcell></trow>"));
    }
    out.append(QStringLiteral("</table>"));

    TVehiclesList *vehicles = Trip->Vehicles;
    const std::int32_t vehicleCount = vehicles != nullptr ? vehicles->CountNotDeleted() : 0;
    if (vehicleCount > 0) {
        const QString cellPadding = L(CellPadding);
        out.append(
            QStringLiteral("<table transparent=\"on\" margin-bottom=\"") + fullLine
            + QStringLiteral("ln\" cellpadding=\"") + overflow
            + QStringLiteral("ln\" cellborder-top=\"0.1mm\" cellborder-left=\"0.1mm\" border-bottom=\"0.1mm\">"
                             "<columns><col width=\"33%\" /><col width=\"33%\" /><col width=\"33%\" /></columns>"));
        out.append(
            QStringLiteral("<trow cellpadding-bottom=\"") + overflow
            + QStringLiteral("ln\" cellborder=\"0px\" fontbold=\"on\"><tcell colspan=\"3\" padding-left=\"0px\">")
            + Esc(QStringLiteral("ŚRODKI LOKOMOCJI:")) + QStringLiteral("</tcell></trow>"));
        out.append(QStringLiteral("<trow fontbold=\"on\" cellpadding=\"") + cellPadding + QStringLiteral("ln\"><tcell>")
                   + Esc(QStringLiteral("Rodzaj")) + QStringLiteral("</tcell><tcell>")
                   + Esc(QStringLiteral("Nr rejestracyjny")) + QStringLiteral("</tcell><tcell border-right=\"0.1mm\">")
                   + Esc(QStringLiteral("Właściciel")) + QStringLiteral("</tcell></trow>"));
        for (std::int32_t i = 0; i < vehicleCount; ++i) {
            TVehicle *vehicle = vehicles->NotDeletedItem(i);
            if (vehicle == nullptr)
                continue;
            out.append(QStringLiteral("<trow cellpadding=\"") + cellPadding + QStringLiteral("ln\"><tcell>")
                       + Esc(vehicle->Category.AsString()) + QStringLiteral("</tcell><tcell>")
                       + Esc(vehicle->RegNo.AsString()) + QStringLiteral("</tcell><tcell border-right=\"0.1mm\">")
                       + Esc(vehicle->Owner.AsString()) + QStringLiteral("</tcell></trow>"));
        }
        out.append(QStringLiteral("</table>"));
    }

    // A remark of blanks is printed: only the empty text leaves the table out.
    const QString remarks = Trip->TripRemarks.AsString();
    if (!remarks.isEmpty()) {
        out.append(QStringLiteral("<table transparent=\"on\" margin-bottom=\"1ln\" cellpadding-bottom=\"") + overflow
                   + QStringLiteral("ln\"><columns><col width=\"100%\" /></columns>"));
        out.append(QStringLiteral("<trow><tcell fontbold=\"on\">") + Esc(QStringLiteral("DODATKOWE UWAGI:"))
                   + QStringLiteral("</tcell></trow>"));
        out.append(QStringLiteral("<trow><tcell>") + Esc(remarks) + QStringLiteral("</tcell></trow>"));
        out.append(QStringLiteral("</table>"));
    }

    out.append(QStringLiteral("<table transparent=\"on\" ><columns><col width=\"40%\" textalign=\"center\"/>"
                              "<col width=\"20%\" /><col width=\"40%\" textalign=\"center\"/></columns>"));
    out.append(QStringLiteral("<trow cellpadding-bottom=\"") + overflow
               + QStringLiteral("ln\"><tcell height=\"5ln\" border-bottom=\"0.1mm\" /><tcell height=\"5ln\" />"
                                "<tcell height=\"5ln\" border-bottom=\"0.1mm\" /></trow><trow><tcell>")
               + Esc(QStringLiteral("delegujący (podpis)")) + QStringLiteral("</tcell><tcell></tcell><tcell>")
               + Esc(QStringLiteral("delegowany (podpis)")) + QStringLiteral("</tcell></trow>"));
    out.append(QStringLiteral("</table>"));

    if (Trip->RequireConfirmation) {
        out.append(
            QStringLiteral("<table transparent=\"on\" margin-top=\"3ln\" border-top=\"0.1mm\" cellpadding-top=\"")
            + overflow + QStringLiteral("ln\"><columns><col width=\"100%\" /></columns>"));
        out.append(QStringLiteral("<trow><tcell fontbold=\"on\">") + Esc(QStringLiteral("POTWIERDZENIE POBYTU:"))
                   + QStringLiteral("</tcell></trow>"));
        out.append(QStringLiteral("</table>"));
    }

    GenerateDownpaymentsRequest();
    GenerateOrderTravelsTable();
}

void TTripScript::GenerateOrderTravelsTable()
{
    if (!IncludeTravelsTable)
        return;
    QStringList &out = *Output;
    PageBreak();
    out.append(QStringLiteral("<div fontbold=\"on\" >")
               + Esc(QStringLiteral("TABELA PRZEJAZDÓW DO POLECENIA WYJAZDU SŁUŻBOWEGO NR ") + Trip->SeqNo.AsString()
                     + QStringLiteral("\r\n"))
               + QStringLiteral("</div>"));
    out.append(QStringLiteral("<table transparent=\"on\" fontbold=\"on\" margin-bottom=\"") + L(4 * FullLineHeight)
               + QStringLiteral("ln\" cellpadding=\"") + L(CellPadding)
               + QStringLiteral("ln\" cellborder-right=\"0.1mm\" cellborder-bottom=\"0.1mm\" border-left=\"0.1mm\" "
                                "border-top=\"0.1mm\">"));
    out.append(
        QStringLiteral("<columns><col width=\"25%\" textalign=\"center\"/><col width=\"25%\" textalign=\"center\"/>"
                       "<col width=\"12%\" textalign=\"center\"/><col width=\"23%\" textalign=\"center\"/>"
                       "<col width=\"15%\" textalign=\"center\"/></columns>"));
    out.append(QStringLiteral("<trow>"));
    for (const QString &heading :
         {QStringLiteral("WYJAZD\r\nmiejscowość/\r\ndata/godzina"),
          QStringLiteral("PRZYJAZD\r\nmiejscowość/\r\ndata/godzina"), QStringLiteral("Odległość"),
          QStringLiteral("Środki\r\nlokomocji"), QStringLiteral("Koszty\r\nprzejazdu")})
        out.append(QStringLiteral("<tcell>") + Esc(heading) + QStringLiteral("</tcell>"));
    out.append(QStringLiteral("</trow>"));
    for (int i = 0; i < 8; ++i) {
        out.append(QStringLiteral("<trow>"));
        out.append(QStringLiteral("<tcell> \r\n </tcell><tcell/><tcell/><tcell/><tcell/>"));
        out.append(QStringLiteral("</trow>"));
    }
    out.append(QStringLiteral("</table>"));
    out.append(QStringLiteral("<table transparent=\"on\" cellpadding=\"") + L(LineOverflow)
               + QStringLiteral("ln\"><columns><col width=\"25%\" /><col width=\"25%\" textalign=\"center\" />"
                                "<col width=\"10%\" /><col width=\"40%\" textalign=\"center\" /></columns>"));
    out.append(
        QStringLiteral("<trow><tcell /><tcell border-bottom=\"0.1mm\" /><tcell /><tcell border-bottom=\"0.1mm\" />"
                       "</trow>"));
    out.append(QStringLiteral("<trow><tcell /><tcell>") + Esc(QStringLiteral("data\r\n"))
               + QStringLiteral("</tcell><tcell /><tcell>") + Esc(QStringLiteral("podpis delegowanego\r\n"))
               + QStringLiteral("</tcell></trow>"));
    out.append(QStringLiteral("</table>"));
}

// ---- the advance request ----

void TTripScript::GenerateDownpaymentsRequest()
{
    if (!IncludeDownpaymentsRequest)
        return;
    QStringList &out = *Output;

    std::vector<TDownpayment *> selected;
    if (TDownpaymentsList *advances = Trip->Downpayments) {
        const std::int32_t count = advances->CountNotDeleted();
        for (std::int32_t i = 0; i < count; ++i)
            if (TDownpayment *advance = advances->NotDeletedItem(i); advance != nullptr && advance->BeforeTravel)
                selected.push_back(advance);
    }
    if (selected.empty())
        return;

    std::vector<TCumulatedDownpayment> sums;
    for (TDownpayment *advance : selected) {
        const std::uint32_t currency = advance->CurrencyId;
        auto it = std::find_if(sums.begin(), sums.end(),
                               [currency](const TCumulatedDownpayment &ASum) { return ASum.CurrencyId == currency; });
        if (it != sums.end())
            it->Amount += advance->Amount;
        else
            sums.push_back(TCumulatedDownpayment{currency, advance->Amount});
    }

    const QString overflow = L(LineOverflow);
    const QString listTable = QStringLiteral("<table transparent=\"on\" cellpadding=\"0px\" margin-top=\"") + overflow
                              + QStringLiteral("ln\"><columns><col width=\"5%\" textalign=\"center\" />"
                                               "<col width=\"95%\" /></columns>");
    auto appendRow = [&out, &overflow](const QString &AText) {
        out.append(QStringLiteral("<trow cellpadding-bottom=\"") + overflow + QStringLiteral("ln\">"));
        out.append(QStringLiteral("<tcell fontbold=\"on\">") + Esc(Bullet()) + QStringLiteral("</tcell>"));
        out.append(QStringLiteral("<tcell>") + Esc(AText) + QStringLiteral("</tcell>"));
        out.append(QStringLiteral("</trow>"));
    };
    auto appendAdvances = [&]() {
        out.append(listTable);
        for (TDownpayment *advance : selected) {
            QString line = AmountLine(advance->Amount, CurrencyCodeText(advance->CurrencyId));
            if (!advance->Description.IsBlank())
                line += QStringLiteral(" tytułem: ") + advance->Description.AsString();
            appendRow(line);
        }
        out.append(QStringLiteral("</table>"));
    };

    PageBreak();
    out.append(QStringLiteral("<div fontbold=\"on\" border-bottom=\"0.1mm\">")
               + Esc(QStringLiteral("UDZIELONE ZALICZKI\r\n")) + QStringLiteral("</div>"));

    // The request.
    out.append(QStringLiteral("<div breakable=\"off\"><div fontbold=\"on\">")
               + Esc(QStringLiteral("\r\nProszę o wypłacenie zaliczki w kwocie:")) + QStringLiteral("</div>"));
    appendAdvances();
    out.append(QStringLiteral("<div>")
               + Esc(QStringLiteral("Zgodnie z poleceniem wyjazdu służbowego nr ") + Trip->SeqNo.AsString()
                     + QStringLiteral(" z dnia ") + Trip->IssueDate.AsString())
               + QStringLiteral(".\r\n\r\n\r\n\r\n</div></div>"));
    // The request's block is already closed above its signature table, which has the
    // person's signature only.
    out.append(QStringLiteral("<table transparent=\"on\" cellpadding=\"") + overflow
               + QStringLiteral("ln\" border-bottom=\"0.1mm\"><columns><col width=\"60%\" />"
                                "<col width=\"40%\" textalign=\"center\" /></columns>"));
    out.append(QStringLiteral("<trow><tcell /><tcell border-bottom=\"0.1mm\" /></trow>"));
    out.append(QStringLiteral("<trow><tcell /><tcell>") + Esc(QStringLiteral("podpis delegowanego\r\n"))
               + QStringLiteral("</tcell></trow>"));
    out.append(QStringLiteral("</table>"));

    // The approval, per currency.
    out.append(QStringLiteral("<div breakable=\"off\"><div fontbold=\"on\">")
               + Esc(QStringLiteral("\r\nZatwierdzono na:")) + QStringLiteral("</div>"));
    out.append(
        QStringLiteral("<table transparent=\"on\" margin-bottom=\"") + L(4 * FullLineHeight)
        + QStringLiteral("ln\" cellpadding=\"0px\" margin-top=\"") + overflow
        + QStringLiteral("ln\"><columns><col width=\"5%\" textalign=\"center\" /><col width=\"95%\" /></columns>"));
    for (const TCumulatedDownpayment &sum : sums)
        appendRow(AmountLine(sum.Amount, CurrencyCodeText(sum.CurrencyId)));
    out.append(QStringLiteral("</table>"));
    AppendDateSignatureTable(out, LineOverflow, QStringLiteral("podpis\r\n"), QStringLiteral("</table></div>"));

    // The receipt.
    out.append(QStringLiteral("<div breakable=\"off\"><div fontbold=\"on\">")
               + Esc(QStringLiteral("\r\nZaliczkę w kwocie:")) + QStringLiteral("</div>"));
    appendAdvances();
    out.append(QStringLiteral("<div>")
               + Esc(QStringLiteral("otrzymałem i zobowiązuję się z niej rozliczyć w terminie ")
                     + Trip->DownpaymentsSettlementDays.AsString()
                     + QStringLiteral(" dni od zakończenia wyjazdu służbowego.\r\n\r\n\r\n\r\n"))
               + QStringLiteral("</div>"));
    AppendDateSignatureTable(out, LineOverflow, QStringLiteral("podpis delegowanego\r\n"),
                             QStringLiteral("</table></div>"));
}
