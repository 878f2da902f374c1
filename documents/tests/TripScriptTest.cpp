// The trip documents as markup, line by line, on small trips.

#include "TripScriptTestSupport.h"

#include "documents/TripScript.h"
#include "tripmodel/Tvdata.h"

#include <QStringDecoder>

#include <cmath>

namespace {

// Expected lines are written with "~" for the locale's no-break space and "¶" for a raw CR LF.
QString X(const char *AUtf8)
{
    QString text = QString::fromUtf8(AUtf8);
    text.replace(u'~', QChar(0x00A0));
    text.replace(QStringLiteral("¶"), QStringLiteral("\r\n"));
    return text;
}

QStringList Lines(std::initializer_list<const char *> ALines)
{
    QStringList lines;
    for (const char *line : ALines)
        lines.append(X(line));
    return lines;
}

QString Head(const char *ATitle)
{
    return X(R"(<document><head><title>)") + X(ATitle)
           + X(R"(</title></head><page autodimensions="off" adjustpadding="off" width="210mm" height="297mm" padding-left="20mm" padding-top="20mm" padding-right="20mm" padding-bottom="20mm" interln="125%"fontface="Arial" fontsize="10" /><body>)");
}

QStringList Foot()
{
    return Lines({R"(<div position="absolute" textalign="center" top="-20mm">¶Biuro &amp; Księgowość</div>)",
                  R"(</body></document>)"});
}

// The date and signature table of the settlement and the advance request.
QStringList Signature(const char *ALabel, const char *AClosing = "</table></div>")
{
    return {
        X(R"(<table transparent="on" cellpadding="0.25ln" border-bottom="0.1mm"><columns><col width="25%" /><col width="25%" textalign="center" /><col width="10%" /><col width="40%" textalign="center" /></columns>)"),
        X(R"(<trow><tcell /><tcell border-bottom="0.1mm" /><tcell /><tcell border-bottom="0.1mm" /></trow>)"),
        X(R"(<trow><tcell /><tcell>data&#13;&#10;</tcell><tcell /><tcell>)") + X(ALabel) + X(R"(</tcell></trow>)"),
        X(AClosing)};
}

QStringList BulletRows(std::initializer_list<const char *> ATexts)
{
    QStringList lines;
    for (const char *text : ATexts)
        lines << X(R"(<trow cellpadding-bottom="0.25ln">)") << X(R"(<tcell fontbold="on">•</tcell>)")
              << X("<tcell>") + X(text) + X("</tcell>") << X("</trow>");
    return lines;
}

QStringList AmountTable(std::initializer_list<const char *> ATexts)
{
    return QStringList{X(
               R"(<table transparent="on" margin-bottom="5ln" cellpadding="0px" margin-top="0.25ln"><columns><col width="5%" textalign="center" /><col width="95%" /></columns>)")}
           + BulletRows(ATexts) + QStringList{X("</table>")};
}

QStringList SettlementSignatures(std::initializer_list<const char *> AApproved, const char *ARefund)
{
    QStringList lines;
    lines << X(
        R"(<div breakable="off"><div fontbold="on" border-top="0.1mm" padding-top="0.25ln">&#13;&#10;Niniejszy rachunek przedkładam:&#13;&#10;&#13;&#10;&#13;&#10;&#13;&#10;</div>)")
          << Signature("podpis delegowanego&#13;&#10;")
          << X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Rachunek sprawdzono pod względem formalnym i rachunkowym:&#13;&#10;&#13;&#10;&#13;&#10;&#13;&#10;</div>)")
          << Signature("podpis&#13;&#10;")
          << X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Zatwierdzono koszty na:</div>)")
          << AmountTable(AApproved) << Signature("podpis&#13;&#10;");
    if (ARefund != nullptr)
        lines << X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Kwituję odbiór:</div>)")
              << AmountTable({ARefund}) << Signature("podpis&#13;&#10;");
    return lines;
}

const char *TravelsTableOpening =
    R"(<table transparent="on" margin-bottom="1.25ln" cellpadding="0.25ln" cellborder-right="0.1mm" cellborder-bottom="0.1mm" border-left="0.1mm" border-top="0.1mm"><columns><col width="20%" textalign="center"/><col width="14%" textalign="center"/><col width="20%" textalign="center"/><col width="14%" textalign="center"/><col width="18%" textalign="center"/><col width="14%" textalign="center"/></columns>)";
const char *TravelsTableHeadings =
    R"(<trow fontbold="on"><tcell colspan="2">WYJAZD</tcell><tcell colspan="2">PRZYJAZD</tcell><tcell rowspan="2">Kilome-&#13;&#10;trówka</tcell><tcell rowspan="2">Rachunki</tcell></trow><trow fontbold="on"><tcell>miejscowość</tcell><tcell>data/godz.</tcell><tcell>miejscowość</tcell><tcell>data/godz.</tcell></trow>)";

QStringList BlankTravelsTable(const char *ANumber)
{
    QStringList lines;
    lines
        << X(R"(<div fontbold="on" >TABELA PRZEJAZDÓW DO POLECENIA WYJAZDU SŁUŻBOWEGO NR )") + X(ANumber)
               + X(R"(&#13;&#10;</div>)")
        << X(R"(<table transparent="on" fontbold="on" margin-bottom="5ln" cellpadding="0.25ln" cellborder-right="0.1mm" cellborder-bottom="0.1mm" border-left="0.1mm" border-top="0.1mm">)")
        << X(R"(<columns><col width="25%" textalign="center"/><col width="25%" textalign="center"/><col width="12%" textalign="center"/><col width="23%" textalign="center"/><col width="15%" textalign="center"/></columns>)")
        << X("<trow>") << X("<tcell>WYJAZD&#13;&#10;miejscowość/&#13;&#10;data/godzina</tcell>")
        << X("<tcell>PRZYJAZD&#13;&#10;miejscowość/&#13;&#10;data/godzina</tcell>") << X("<tcell>Odległość</tcell>")
        << X("<tcell>Środki&#13;&#10;lokomocji</tcell>") << X("<tcell>Koszty&#13;&#10;przejazdu</tcell>")
        << X("</trow>");
    for (int i = 0; i < 8; ++i)
        lines << X("<trow>") << X("<tcell> ¶ </tcell><tcell/><tcell/><tcell/><tcell/>") << X("</trow>");
    lines
        << X("</table>")
        << X(R"(<table transparent="on" cellpadding="0.25ln"><columns><col width="25%" /><col width="25%" textalign="center" /><col width="10%" /><col width="40%" textalign="center" /></columns>)")
        << X(R"(<trow><tcell /><tcell border-bottom="0.1mm" /><tcell /><tcell border-bottom="0.1mm" /></trow>)")
        << X(R"(<trow><tcell /><tcell>data&#13;&#10;</tcell><tcell /><tcell>podpis delegowanego&#13;&#10;</tcell></trow>)")
        << X("</table>");
    return lines;
}

QStringList AdvanceRequest(const char *ANumber, const char *AIssueDate, const char *ADays,
                           std::initializer_list<const char *> AAdvances, std::initializer_list<const char *> ASums)
{
    const QStringList list =
        QStringList{X(
            R"(<table transparent="on" cellpadding="0px" margin-top="0.25ln"><columns><col width="5%" textalign="center" /><col width="95%" /></columns>)")}
        + BulletRows(AAdvances) + QStringList{X("</table>")};
    QStringList lines;
    lines
        << X(R"(<div fontbold="on" border-bottom="0.1mm">UDZIELONE ZALICZKI&#13;&#10;</div>)")
        << X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Proszę o wypłacenie zaliczki w kwocie:</div>)")
        << list
        << X("<div>Zgodnie z poleceniem wyjazdu służbowego nr ") + X(ANumber) + X(" z dnia ") + X(AIssueDate)
               + X(".¶¶¶¶</div></div>")
        << X(R"(<table transparent="on" cellpadding="0.25ln" border-bottom="0.1mm"><columns><col width="60%" /><col width="40%" textalign="center" /></columns>)")
        << X(R"(<trow><tcell /><tcell border-bottom="0.1mm" /></trow>)")
        << X(R"(<trow><tcell /><tcell>podpis delegowanego&#13;&#10;</tcell></trow>)") << X("</table>")
        << X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Zatwierdzono na:</div>)") << AmountTable(ASums)
        << Signature("podpis&#13;&#10;")
        << X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Zaliczkę w kwocie:</div>)") << list
        << X("<div>otrzymałem i zobowiązuję się z niej rozliczyć w terminie ") + X(ADays)
               + X(" dni od zakończenia wyjazdu służbowego.&#13;&#10;&#13;&#10;&#13;&#10;&#13;&#10;</div>")
        << Signature("podpis delegowanego&#13;&#10;");
    return lines;
}

QString Joined(const QStringList &ALines)
{
    return ALines.join(u'\n');
}

class TripScriptDocuments : public TripScriptTest
{
protected:
    // Gdańsk, PLN only: two legs (one by car), allowance, hotel, local lump sum, an expense,
    // an advance of 200 PLN, an attachment and a deleted one, remarks.
    std::unique_ptr<TTrip> PlnTrip()
    {
        auto trip = NewTrip();
        trip->SeqNo = QStringLiteral("1/2026");
        trip->IssueDate = Day(2026, 3, 2);
        trip->Begin = Day(2026, 3, 3);
        trip->End = Day(2026, 3, 4);
        trip->DownpaymentsSettlementDays = 7u;
        trip->DestinationsMode = dmOneDestination;
        FillParties(*trip, QString());
        trip->Destination->Place = QStringLiteral("Gdańsk");
        trip->Destination->Address = QStringLiteral("ul. Portowa 5\r\n80-001 Gdańsk");
        trip->Destination->Country = 140u;
        trip->StartPlace = QStringLiteral("Warszawa");
        trip->Aim = QStringLiteral("Szkolenie <BHP>");
        AddLeg(*trip, QStringLiteral("Warszawa"), At(2026, 3, 3, 7, 5), QStringLiteral("Gdańsk"),
               At(2026, 3, 3, 12, 30), PLN, 340.5, "0.89", "303.05", "0");
        AddLeg(*trip, QStringLiteral("Gdańsk"), At(2026, 3, 4, 15, 0), QStringLiteral("Warszawa"),
               At(2026, 3, 4, 19, 45), PLN, 0, "0", "0", "120");
        AddAllowance(*trip, "90", PLN);
        AddInvoicedStay(*trip, "250", PLN);
        AddLumpLocalTravel(*trip, "9", PLN);
        AddExpense(*trip, "15.5", PLN);
        AddAdvance(*trip, "200", PLN, QStringLiteral("na bilety"));
        AddAttachment(*trip, "faktura", "FV 1/2026", "Hotel", false);
        AddAttachment(*trip, "rachunek", "R 7", "Taksówka", true);
        trip->SummaryRemarks = QStringLiteral("Rozliczono <wstępnie>");
        Settle(*trip);
        return trip;
    }

    // Berlin and Potsdam, costs and advances in EUR and PLN, EUR at 4.25.
    std::unique_ptr<TTrip> EurTrip()
    {
        auto trip = NewTrip();
        trip->SeqNo = QStringLiteral("2/2026");
        trip->IssueDate = Day(2026, 4, 1);
        trip->Begin = Day(2026, 4, 2);
        trip->End = Day(2026, 4, 3);
        trip->DownpaymentsSettlementDays = 14u;
        trip->DestinationsMode = dmOneDestination;
        FillParties(*trip, QStringLiteral("525-000-00-00"));
        trip->Destination->Place = QStringLiteral("Berlin");
        trip->Destination->Country = 63u;
        AddLeg(*trip, QStringLiteral("Warszawa"), At(2026, 4, 2, 6, 0), QStringLiteral("Berlin"),
               At(2026, 4, 2, 12, 15), PLN, 0, "0", "0", "100");
        AddLeg(*trip, QStringLiteral("Berlin"), At(2026, 4, 3, 9, 30), QStringLiteral("Poczdam"),
               At(2026, 4, 3, 10, 10), EUR, 0, "0", "0", "50");
        AddAllowance(*trip, "98", EUR);
        AddInvoicedStay(*trip, "120", EUR);
        AddAdvance(*trip, "100", EUR, QStringLiteral("diety"));
        AddAdvance(*trip, "50", PLN, QString());
        AddAdvance(*trip, "50", EUR, QStringLiteral("   "));
        AddAdvance(*trip, "30", PLN, QStringLiteral("zwrot"), false);
        Settle(*trip, EUR, 4.25);
        return trip;
    }

    static void FillParties(TTrip &ATrip, const QString &AVatId)
    {
        ATrip.Organization->Name = QStringLiteral("Alfa & Syn");
        ATrip.Organization->Address = QStringLiteral("ul. Długa 1\r\n00-001 Warszawa");
        ATrip.Organization->VatId = AVatId;
        ATrip.Person->Name = QStringLiteral("Jan Kowalski");
        ATrip.Person->Address = QStringLiteral("ul. Krótka 2\r\n30-001 Kraków");
        ATrip.Person->Post = QStringLiteral("specjalista");
    }

    static void AddAttachment(TTrip &ATrip, const char *AKind, const char *ASignature, const char *ADescription,
                              bool ADeleted)
    {
        auto *attachment = dynamic_cast<TAttachment *>(ATrip.Attachments->AddNew());
        ASSERT_NE(attachment, nullptr);
        attachment->Type = QString::fromUtf8(AKind);
        attachment->Signature = QString::fromUtf8(ASignature);
        attachment->Description = QString::fromUtf8(ADescription);
        attachment->FDeleted = ADeleted;
    }

    QStringList Make(TTrip &ATrip, std::uint32_t AKind)
    {
        FScript.Trip = &ATrip;
        FScript.DocumentKind = AKind;
        QStringList lines;
        FScript.Generate(lines);
        return lines;
    }

    TTripScript FScript;
};

TEST_F(TripScriptDocuments, PlnOnlySettlement)
{
    auto trip = PlnTrip();
    QStringList expected{Head("1/2026")};
    expected
        << X(R"(<div fontbold="on" fontsize="13">RACHUNEK KOSZTÓW PODRÓŻY SŁUŻBOWEJ NR 1/2026¶</div>)")
        << X(TravelsTableOpening) << X(TravelsTableHeadings)
        << X(R"(<trow><tcell textalign="left">Warszawa</tcell><tcell>2026-03-03 07:05</tcell><tcell textalign="left">Gdańsk</tcell><tcell>2026-03-03 12:30</tcell><tcell textalign="right">303,05¶340,5km x 0,8900</tcell><tcell textalign="right">0,00</tcell></trow>)")
        << X(R"(<trow><tcell textalign="left">Gdańsk</tcell><tcell>2026-03-04 15:00</tcell><tcell textalign="left">Warszawa</tcell><tcell>2026-03-04 19:45</tcell><tcell textalign="right">0,00</tcell><tcell textalign="right">120,00</tcell></trow>)")
        << X(R"(<trow><tcell fontbold="on" colspan="4" textalign="right">RAZEM</tcell><tcell textalign="right">303,05</tcell><tcell textalign="right">120,00</tcell></trow>)")
        << X("</table>")
        << X(R"(<table transparent="on" width="50%" margin-bottom="1.25ln" cellpadding="0.25ln" cellborder-right="0.1mm" cellborder-bottom="0.1mm" border-left="0.1mm" border-top="0.1mm"><columns><col width="21%" textalign="left"/><col width="15%" textalign="right"/></columns>)")
        << X(R"(<trow><tcell fontbold="on">Ryczałty za dojazdy</tcell><tcell>9,00</tcell></trow><trow><tcell fontbold="on">Dojazdy wg rachunków</tcell><tcell>0,00</tcell></trow><trow><tcell fontbold="on">Diety</tcell><tcell>90,00</tcell></trow><trow><tcell fontbold="on">Ryczałty za noclegi</tcell><tcell>0,00</tcell></trow><trow><tcell fontbold="on">Noclegi wg rachunków</tcell><tcell>250,00</tcell></trow><trow><tcell fontbold="on">Inne wydatki wg rachunków</tcell><tcell>15,50</tcell></trow>)")
        << X("</table>")
        << X(R"(<p fontbold="on" margin-bottom="0.25ln">Koszty razem: 787,55 PLN (siedemset osiemdziesiąt siedem PLN 55/100)</p>)")
        << X(R"(<p fontbold="on" margin-bottom="0.25ln">Udzielone zaliczki: 200,00 PLN (dwieście PLN 00/100)</p>)")
        << X(R"(<p fontbold="on" margin-bottom="1.25ln">Do wypłaty: 587,55 PLN (pięćset osiemdziesiąt siedem PLN 55/100)</p>)")
        << X(R"(<p fontbold="on" margin-bottom="0.25ln">Załączniki:</p>)")
        << X(R"(<table transparent="on" margin-bottom="1.25ln" cellpadding="0.25ln" border-top="0.1mm" border-left="0.1mm" cellborder-bottom="0.1mm" cellborder-right="0.1mm"><columns><col width="25%" /><col width="25%" /><col width="50%" /></columns>)")
        << X(R"(<trow fontbold="on" cellpadding="0.25ln"><tcell>Rodzaj</tcell><tcell>Sygnatura</tcell><tcell>Opis</tcell></trow>)")
        << X(R"(<trow><tcell>faktura</tcell><tcell>FV 1/2026</tcell><tcell>Hotel</tcell></trow>)") << X("</table>")
        << X(R"(<p fontbold="on" margin-bottom="0.25ln">Dodatkowe uwagi:</p>)")
        << X(R"(<p margin-bottom="1.25ln">Rozliczono &lt;wstępnie&gt;</p>)")
        << SettlementSignatures({"787,55 PLN (siedemset osiemdziesiąt siedem PLN 55/100)"},
                                "587,55 PLN (pięćset osiemdziesiąt siedem PLN 55/100)")
        << Foot();
    EXPECT_EQ(Joined(Make(*trip, dkSettlement)), Joined(expected));
}

TEST_F(TripScriptDocuments, EurAndPlnSettlementWithAdvancesInBoth)
{
    auto trip = EurTrip();
    const char *col = R"(<col width="19%" textalign="right"/>)";
    const char *borders =
        R"( cellborder-right="0.1mm" cellborder-bottom="0.1mm" border-left="0.1mm" border-top="0.1mm">)";
    QStringList expected{Head("2/2026")};
    expected
        << X(R"(<div fontbold="on" fontsize="13">RACHUNEK KOSZTÓW PODRÓŻY SŁUŻBOWEJ NR 2/2026¶</div>)")
        << X(TravelsTableOpening) << X(TravelsTableHeadings)
        << X(R"(<trow><tcell textalign="left">Warszawa</tcell><tcell>2026-04-02 06:00</tcell><tcell textalign="left">Berlin</tcell><tcell>2026-04-02 12:15</tcell><tcell textalign="right">0,00 PLN</tcell><tcell textalign="right">100,00 PLN</tcell></trow>)")
        << X(R"(<trow><tcell textalign="left">Berlin</tcell><tcell>2026-04-03 09:30</tcell><tcell textalign="left">Poczdam</tcell><tcell>2026-04-03 10:10</tcell><tcell textalign="right">0,00 EUR</tcell><tcell textalign="right">50,00 EUR</tcell></trow>)")
        << X(R"(<trow><tcell fontbold="on" colspan="4" textalign="right">Razem w PLN</tcell><tcell textalign="right">0,00</tcell><tcell textalign="right">312,50</tcell></trow>)")
        << X("<trow>") << X(R"(<tcell textalign="right" fontbold="on" colspan="3" rowspan="2">W tym</tcell>)")
        << X(R"(<tcell textalign="right">PLN</tcell><tcell textalign="right">0,00</tcell><tcell textalign="right">100,00</tcell></trow>)")
        << X("<trow>")
        << X(R"(<tcell textalign="right">EUR</tcell><tcell textalign="right">0,00</tcell><tcell textalign="right">50,00</tcell></trow>)")
        << X("</table>");
    // Costs by kind: PLN, then a column for PLN and one for EUR.
    expected
        << X(R"(<table transparent="on" width="61%" cellpadding="0.25ln")") + X(borders)
               + X(R"(<columns><col width="40%" textalign="left"/>)") + X(col)
        << X(col) << X(col) << X("</columns>")
        << X(R"(<trow><tcell rowspan="2" fontbold="on">Pozostałe koszty i diety</tcell><tcell rowspan="2" fontbold="on">Razem w PLN</tcell><tcell colspan="2" fontbold="on">W tym</tcell></trow>)")
        << X("<trow>") << X("<tcell>PLN</tcell>") << X("<tcell>EUR</tcell>") << X("</trow>");
    const struct
    {
        const char *Label, *Pln, *InPln, *InEur;
    } kinds[] = {{"Ryczałty za dojazdy", "0,00", "0,00", "0,00"},
                 {"Dojazdy wg rachunków", "0,00", "0,00", "0,00"},
                 {"Diety", "416,50", "0,00", "98,00"},
                 {"Ryczałty za noclegi", "0,00", "0,00", "0,00"},
                 {"Noclegi wg rachunków", "510,00", "0,00", "120,00"},
                 {"Inne wydatki wg rachunków", "0,00", "0,00", "0,00"}};
    for (const auto &kind : kinds)
        expected << X(R"(<trow><tcell fontbold="on">)") + X(kind.Label) + X("</tcell><tcell>") + X(kind.Pln)
                        + X("</tcell>")
                 << X(R"(<tcell fontbold="off">)") + X(kind.InPln) + X("</tcell>")
                 << X(R"(<tcell fontbold="off">)") + X(kind.InEur) + X("</tcell>") << X("</trow>");
    expected << X("</table>");
    // Balance.
    expected << X(R"(<table transparent="on" margin-top="0.5mm" width="61%" fontbold="on" cellpadding="0.25ln")")
                    + X(borders) + X(R"(<columns><col width="40%" textalign="left"/>)") + X(col)
             << X(col) << X(col) << X("</columns>")
             << X(R"(<trow><tcell>Razem koszty</tcell><tcell fontbold="off">1~239,00</tcell>)")
             << X(R"(<tcell fontbold="off">100,00</tcell>)") << X(R"(<tcell fontbold="off">268,00</tcell>)")
             << X("</trow>") << X(R"(<trow><tcell>Udzielone zaliczki</tcell><tcell fontbold="off">717,50</tcell>)")
             << X(R"(<tcell fontbold="off">80,00</tcell>)") << X(R"(<tcell fontbold="off">150,00</tcell>)")
             << X("</trow>") << X(R"(<trow fontbold="on"><tcell>Do wypłaty</tcell><tcell>521,50</tcell>)")
             << X("<tcell>20,00</tcell>") << X("<tcell>118,00</tcell>") << X("</trow>")
             << X(R"(<trow><tcell>Zaliczki do zwrotu</tcell><tcell>0,00</tcell>)") << X("<tcell>0,00</tcell>")
             << X("<tcell>0,00</tcell>") << X("</trow>") << X("</table>");
    // Rates.
    expected
        << X(R"(<table transparent="on" margin-top="0.5mm" width="61%" margin-bottom="1.25ln" cellpadding="0.25ln")")
               + X(borders) + X(R"(<columns><col width="59%" textalign="left"/>)")
        << X(col) << X(col) << X("</columns>") << X(R"(<trow><tcell fontbold="on">Waluty wg kursu</tcell>)")
        << X("<tcell>n/d</tcell>") << X("<tcell>4,2500</tcell>") << X("</trow></table>");
    // No attachments, no remarks, no receipt: two currencies.
    expected << SettlementSignatures(
        {"100,00 PLN (sto PLN 00/100)", "268,00 EUR (dwieście sześćdziesiąt osiem EUR 00/100)"}, nullptr)
             << Foot();
    EXPECT_EQ(Joined(Make(*trip, dkSettlement)), Joined(expected));
}

TEST_F(TripScriptDocuments, AdvanceRequestWithAdvancesInEurAndPln)
{
    auto trip = EurTrip();
    FScript.IncludeDownpaymentsRequest = true;
    QStringList expected{Head("2/2026")};
    // The advance not paid before departure stays out; EUR comes first in the sums, as it
    // comes first among the advances.
    expected << AdvanceRequest("2/2026", "2026-04-01", "14",
                               {"100,00 EUR (sto EUR 00/100) tytułem: diety", "50,00 PLN (pięćdziesiąt PLN 00/100)",
                                "50,00 EUR (pięćdziesiąt EUR 00/100)"},
                               {"150,00 EUR (sto pięćdziesiąt EUR 00/100)", "50,00 PLN (pięćdziesiąt PLN 00/100)"})
             << Foot();
    EXPECT_EQ(Joined(Make(*trip, dkDownpaymentsRequest)), Joined(expected));

    // With the travels table it follows on a page of its own.
    FScript.IncludeTravelsTable = true;
    expected = QStringList{Head("2/2026")};
    expected << AdvanceRequest("2/2026", "2026-04-01", "14",
                               {"100,00 EUR (sto EUR 00/100) tytułem: diety", "50,00 PLN (pięćdziesiąt PLN 00/100)",
                                "50,00 EUR (pięćdziesiąt EUR 00/100)"},
                               {"150,00 EUR (sto pięćdziesiąt EUR 00/100)", "50,00 PLN (pięćdziesiąt PLN 00/100)"})
             << X("<pagebreak />") << BlankTravelsTable("2/2026") << Foot();
    EXPECT_EQ(Joined(Make(*trip, dkDownpaymentsRequest)), Joined(expected));
}

TEST_F(TripScriptDocuments, AdvanceRequestOffLeavesTheBlankTravelsTableAlone)
{
    auto trip = EurTrip();
    FScript.IncludeDownpaymentsRequest = false;
    FScript.IncludeTravelsTable = true;
    QStringList expected{Head("2/2026")};
    expected << BlankTravelsTable("2/2026") << Foot();
    EXPECT_EQ(Joined(Make(*trip, dkDownpaymentsRequest)), Joined(expected));

    FScript.IncludeTravelsTable = false;
    EXPECT_EQ(Joined(Make(*trip, dkDownpaymentsRequest)), Joined(QStringList{Head("2/2026")} + Foot()));
}

TEST_F(TripScriptDocuments, NoRequestWithoutAnAdvancePaidBeforeDeparture)
{
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("9");
    AddAdvance(*trip, "10", PLN, QString(), false);
    AddAdvance(*trip, "20", PLN, QString())->FDeleted = true;
    FScript.IncludeDownpaymentsRequest = true;
    EXPECT_EQ(Joined(Make(*trip, dkDownpaymentsRequest)), Joined(QStringList{Head("9")} + Foot()));
}

TEST_F(TripScriptDocuments, TravelOrderWithSeveralDestinations)
{
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("3/2026");
    trip->IssueDate = Day(2026, 5, 4);
    trip->Begin = Day(2026, 5, 10);
    trip->End = Day(2026, 5, 14);
    trip->DestinationsMode = dmSeveralDestinations;
    FillParties(*trip, QStringLiteral("525-000-00-00"));
    auto addDestination = [&trip](const char *APlace, const char *AAddress, std::uint32_t ACountry) {
        TDestination *destination = trip->Destinations->AddNewItem();
        destination->Place = QString::fromUtf8(APlace);
        destination->Address = QString::fromUtf8(AAddress);
        destination->Country = ACountry;
        return destination;
    };
    addDestination("Berlin", "Unter den Linden 1\r\n10117 Berlin", 63);
    addDestination("Lipsk", "Markt 1\n04109 Leipzig", 63); // typed in a window: LF alone
    addDestination("Wiedeń", "  ", 999);
    addDestination("Rzym", "", 0)->FDeleted = true;
    addDestination("Praga", "", 45);
    trip->Aim = QStringLiteral("Targi");
    auto addVehicle = [&trip](const char *ACategory, const char *ARegNo, const char *AOwner) {
        auto *vehicle = dynamic_cast<TVehicle *>(trip->Vehicles->AddNew());
        ASSERT_NE(vehicle, nullptr);
        vehicle->Category = QString::fromUtf8(ACategory);
        vehicle->RegNo = QString::fromUtf8(ARegNo);
        vehicle->Owner = QString::fromUtf8(AOwner);
    };
    addVehicle("samochód osobowy", "WA 12345", "Jan Kowalski");
    addVehicle("pociąg", "", "");
    trip->TripRemarks = QStringLiteral(" ");
    trip->RequireConfirmation = true;

    QStringList expected{Head("3/2026")};
    expected
        << X(R"(<div margin-bottom="1.25ln" fontbold="on" fontsize="13">POLECENIE WYJAZDU SŁUŻBOWEGO NR 3/2026&#13;&#10;z dnia 2026-05-04</div>)")
        << X(R"(<table transparent="on" cellpadding-left="0px" cellpadding-top="0px" cellpadding-right="0px" cellpadding-bottom="0.25ln"><columns><col width="50%" /><col width="50%" /></columns>)")
        << X(R"(<trow fontbold="on"><tcell>DELEGUJĄCY:</tcell><tcell>DELEGOWANY:</tcell></trow>)")
        << X(R"(<trow cellpadding-bottom="1.25"><tcell>Alfa &amp; Syn&#13;&#10;ul. Długa 1&#13;&#10;00-001 Warszawa&#13;&#10;NIP: 525-000-00-00</tcell><tcell>Jan Kowalski&#13;&#10;ul. Krótka 2&#13;&#10;30-001 Kraków&#13;&#10;specjalista</tcell></trow>)")
        << X(R"(<trow fontbold="on"><tcell colspan="2">MIEJSCA DOCELOWE:</tcell></trow>)")
        << X(R"(<trow><tcell colspan="2">Berlin, Unter den Linden 1,10117 Berlin, Niemcy</tcell></trow>)")
        << X(R"(<trow><tcell colspan="2">Lipsk, Markt 1,04109 Leipzig, Niemcy</tcell></trow>)")
        << X(R"(<trow><tcell colspan="2">Wiedeń</tcell></trow>)")
        << X(R"(<trow cellpadding-bottom="1.25"><tcell colspan="2">Praga, Czechy</tcell></trow>)")
        << X(R"(<trow fontbold="on"><tcell colspan="2">TERMIN WYJAZDU:</tcell></trow><trow cellpadding-bottom="1.25"><tcell colspan="2">od 2026-05-10 do 2026-05-14</tcell></trow>)")
        << X(R"(<trow fontbold="on"><tcell>MIEJSCE POCZĄTKOWE:</tcell><tcell>CEL PODRÓŻY:</tcell></trow>)")
        << X(R"(<trow cellpadding-bottom="1.25"><tcell></tcell><tcell>Targi</tcell></trow>)") << X("</table>")
        << X(R"(<table transparent="on" margin-bottom="1.25ln" cellpadding="0.25ln" cellborder-top="0.1mm" cellborder-left="0.1mm" border-bottom="0.1mm"><columns><col width="33%" /><col width="33%" /><col width="33%" /></columns>)")
        << X(R"(<trow cellpadding-bottom="0.25ln" cellborder="0px" fontbold="on"><tcell colspan="3" padding-left="0px">ŚRODKI LOKOMOCJI:</tcell></trow>)")
        << X(R"(<trow fontbold="on" cellpadding="0.25ln"><tcell>Rodzaj</tcell><tcell>Nr rejestracyjny</tcell><tcell border-right="0.1mm">Właściciel</tcell></trow>)")
        << X(R"(<trow cellpadding="0.25ln"><tcell>samochód osobowy</tcell><tcell>WA 12345</tcell><tcell border-right="0.1mm">Jan Kowalski</tcell></trow>)")
        << X(R"(<trow cellpadding="0.25ln"><tcell>pociąg</tcell><tcell></tcell><tcell border-right="0.1mm"></tcell></trow>)")
        << X("</table>")
        << X(R"(<table transparent="on" margin-bottom="1ln" cellpadding-bottom="0.25ln"><columns><col width="100%" /></columns>)")
        << X(R"(<trow><tcell fontbold="on">DODATKOWE UWAGI:</tcell></trow>)") << X("<trow><tcell> </tcell></trow>")
        << X("</table>")
        << X(R"(<table transparent="on" ><columns><col width="40%" textalign="center"/><col width="20%" /><col width="40%" textalign="center"/></columns>)")
        << X(R"(<trow cellpadding-bottom="0.25ln"><tcell height="5ln" border-bottom="0.1mm" /><tcell height="5ln" /><tcell height="5ln" border-bottom="0.1mm" /></trow><trow><tcell>delegujący (podpis)</tcell><tcell></tcell><tcell>delegowany (podpis)</tcell></trow>)")
        << X("</table>")
        << X(R"(<table transparent="on" margin-top="3ln" border-top="0.1mm" cellpadding-top="0.25ln"><columns><col width="100%" /></columns>)")
        << X(R"(<trow><tcell fontbold="on">POTWIERDZENIE POBYTU:</tcell></trow>)") << X("</table>") << Foot();
    EXPECT_EQ(Joined(Make(*trip, dkTravelOrder)), Joined(expected));
}

TEST_F(TripScriptDocuments, TravelOrderWithOneDestinationAndNoVehicles)
{
    auto trip = PlnTrip();
    QStringList expected{Head("1/2026")};
    expected
        << X(R"(<div margin-bottom="1.25ln" fontbold="on" fontsize="13">POLECENIE WYJAZDU SŁUŻBOWEGO NR 1/2026&#13;&#10;z dnia 2026-03-02</div>)")
        << X(R"(<table transparent="on" cellpadding-left="0px" cellpadding-top="0px" cellpadding-right="0px" cellpadding-bottom="0.25ln"><columns><col width="50%" /><col width="50%" /></columns>)")
        << X(R"(<trow fontbold="on"><tcell>DELEGUJĄCY:</tcell><tcell>DELEGOWANY:</tcell></trow>)")
        << X(R"(<trow cellpadding-bottom="1.25"><tcell>Alfa &amp; Syn&#13;&#10;ul. Długa 1&#13;&#10;00-001 Warszawa&#13;&#10;NIP: </tcell><tcell>Jan Kowalski&#13;&#10;ul. Krótka 2&#13;&#10;30-001 Kraków&#13;&#10;specjalista</tcell></trow>)")
        << X(R"(<trow fontbold="on"><tcell>MIEJSCE DOCELOWE:</tcell><tcell>TERMIN WYJAZDU:</tcell></trow>)")
        << X(R"(<trow cellpadding-bottom="1.25"><tcell>Gdańsk&#13;&#10;ul. Portowa 5&#13;&#10;80-001 Gdańsk&#13;&#10;Polska</tcell><tcell>od 2026-03-03 do 2026-03-04</tcell></trow>)")
        << X(R"(<trow fontbold="on"><tcell>MIEJSCE POCZĄTKOWE:</tcell><tcell>CEL PODRÓŻY:</tcell></trow>)")
        << X(R"(<trow cellpadding-bottom="1.25"><tcell>Warszawa</tcell><tcell>Szkolenie &lt;BHP&gt;</tcell></trow>)")
        << X("</table>")
        << X(R"(<table transparent="on" ><columns><col width="40%" textalign="center"/><col width="20%" /><col width="40%" textalign="center"/></columns>)")
        << X(R"(<trow cellpadding-bottom="0.25ln"><tcell height="5ln" border-bottom="0.1mm" /><tcell height="5ln" /><tcell height="5ln" border-bottom="0.1mm" /></trow><trow><tcell>delegujący (podpis)</tcell><tcell></tcell><tcell>delegowany (podpis)</tcell></trow>)")
        << X("</table>") << Foot();
    EXPECT_EQ(Joined(Make(*trip, dkTravelOrder)), Joined(expected));
}

// Which document each line begins, and the page breaks between them.
QStringList Outline(const QStringList &ALines)
{
    const QList<QPair<QString, QString>> starts = {
        {X(R"(<div margin-bottom="1.25ln" fontbold="on" fontsize="13">POLECENIE)"), QStringLiteral("order")},
        {X(R"(<div fontbold="on" border-bottom="0.1mm">UDZIELONE ZALICZKI)"), QStringLiteral("advances")},
        {X(R"(<div fontbold="on" >TABELA PRZEJAZDÓW)"), QStringLiteral("table")},
        {X(R"(<div fontbold="on" fontsize="13">RACHUNEK)"), QStringLiteral("settlement")},
        {X("<pagebreak />"), QStringLiteral("|")}};
    QStringList outline;
    for (const QString &line : ALines)
        for (const auto &start : starts)
            if (line.startsWith(start.first))
                outline << start.second;
    return outline;
}

TEST_F(TripScriptDocuments, CopiesStartOnNewPages)
{
    auto trip = EurTrip();
    FScript.IncludeDownpaymentsRequest = true;
    FScript.IncludeTravelsTable = true;
    FScript.OrderCopies = 2;
    FScript.SettlementCopies = 2;
    const QStringList lines = Make(*trip, dkOrderAndSettlement);
    EXPECT_EQ(Outline(lines).join(u' '), QStringLiteral("order | advances | table | order | advances | table | "
                                                        "settlement | settlement"));
    EXPECT_EQ(lines.first(), Head("2/2026"));
    EXPECT_EQ(lines.mid(lines.size() - 2), Foot());

    FScript.IncludeDownpaymentsRequest = false;
    FScript.IncludeTravelsTable = false;
    FScript.OrderCopies = 2;
    FScript.SettlementCopies = 1;
    EXPECT_EQ(Outline(Make(*trip, dkOrderAndSettlement)).join(u' '), QStringLiteral("order | order | settlement"));
    FScript.OrderCopies = 0;
    EXPECT_EQ(Make(*trip, dkTravelOrder), QStringList{Head("2/2026")} + Foot());
    FScript.SettlementCopies = 0;
    EXPECT_EQ(Make(*trip, dkSettlement), QStringList{Head("2/2026")} + Foot());
}

TEST_F(TripScriptDocuments, UnknownKindWritesHeadAndFooterOnly)
{
    auto trip = PlnTrip();
    EXPECT_EQ(Make(*trip, 4), QStringList{Head("1/2026")} + Foot());
}

TEST_F(TripScriptDocuments, EachGenerateReplacesTheList)
{
    auto trip = PlnTrip();
    FScript.Trip = trip.get();
    FScript.DocumentKind = dkSettlement;
    QStringList lines{QStringLiteral("old")};
    FScript.Generate(lines);
    const QStringList first = lines;
    FScript.Generate(lines);
    EXPECT_EQ(lines, first);
    EXPECT_EQ(lines.first(), Head("1/2026"));
    EXPECT_EQ(FScript.Output, &lines);
}

TEST_F(TripScriptDocuments, MetricsFollowFontSizeAndInterline)
{
    auto trip = PlnTrip();
    const struct
    {
        std::int32_t FontSize;
        std::uint32_t Interline;
        std::int32_t Big;
        std::uint32_t StoredInterline;
        double Overflow, Padding, Full;
    } rows[] = {{10, 125, 13, 125, 0.25, 0.25, 1.25},
                {12, 90, 16, 100, 0, 0.1, 1},
                {5, 200, 7, 200, 1, 0.25, 2},
                {15, 115, 20, 115, 0.15, 0.15, 1.15},
                {25, 150, 33, 150, 0.5, 0.25, 1.5}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Interline);
        FScript.FontSize = row.FontSize;
        FScript.Interline = row.Interline;
        const QStringList lines = Make(*trip, 4);
        EXPECT_EQ(FScript.BigFontSize, row.Big);
        EXPECT_EQ(FScript.Interline, row.StoredInterline);
        EXPECT_NEAR(FScript.LineOverflow, row.Overflow, 1e-12);
        EXPECT_NEAR(FScript.CellPadding, row.Padding, 1e-12);
        EXPECT_NEAR(FScript.FullLineHeight, row.Full, 1e-12);
        EXPECT_TRUE(lines.first().contains(QStringLiteral("interln=\"%1%\"fontface").arg(row.StoredInterline)));
    }
}

TEST_F(TripScriptDocuments, HeadCarriesThePageSettings)
{
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("A<1> & \"B\"");
    FScript.PageWidth = 209;
    FScript.PageHeight = 296;
    FScript.MarginLeft = 10;
    FScript.MarginTop = 15;
    FScript.MarginRight = 25;
    FScript.MarginBottom = 30;
    FScript.Interline = 150;
    FScript.FontName = "Times New Roman";
    FScript.FontSize = 12;
    SetFooterText("");
    EXPECT_EQ(
        Make(*trip, 4),
        Lines(
            {R"(<document><head><title>A&lt;1&gt; &amp; &quot;B&quot;</title></head><page autodimensions="off" adjustpadding="off" width="209mm" height="296mm" padding-left="10mm" padding-top="15mm" padding-right="25mm" padding-bottom="30mm" interln="150%"fontface="Times New Roman" fontsize="12" /><body>)",
             R"(<div position="absolute" textalign="center" top="-30mm">¶</div>)", "</body></document>"}));
}

TEST_F(TripScriptDocuments, FooterBytesThatAreNotUtf8NeverReachTheMarkup)
{
    auto trip = NewTrip();
    SetFooterText(QByteArray("Stopka \xFF\xFE<koniec>"));
    const QStringList lines = Make(*trip, 4);
    ASSERT_EQ(lines.size(), 3);
    const QByteArray bytes = lines.at(1).toUtf8();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(decoded.startsWith(X(R"(<div position="absolute" textalign="center" top="-20mm">¶Stopka )")));
    EXPECT_TRUE(decoded.endsWith(QStringLiteral("&lt;koniec&gt;</div>")));
    EXPECT_TRUE(decoded.contains(QChar(0xFFFD)));
}

TEST_F(TripScriptDocuments, MultiCurrencyWidthsAndRatesPerHundredUnits)
{
    // One foreign currency only, quoted per 100 units: one column, its rate with the denominator.
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("5");
    AddExpense(*trip, "1000", HUF);
    Settle(*trip, HUF, 1.5032, 100);
    const QStringList lines = Make(*trip, dkSettlement);
    EXPECT_TRUE(lines.contains(X(
        R"(<table transparent="on" width="49%" cellpadding="0.25ln" cellborder-right="0.1mm" cellborder-bottom="0.1mm" border-left="0.1mm" border-top="0.1mm"><columns><col width="51%" textalign="left"/><col width="24%" textalign="right"/>)")));
    EXPECT_TRUE(lines.contains(X(
        R"(<table transparent="on" margin-top="0.5mm" width="49%" margin-bottom="1.25ln" cellpadding="0.25ln" cellborder-right="0.1mm" cellborder-bottom="0.1mm" border-left="0.1mm" border-top="0.1mm"><columns><col width="75%" textalign="left"/>)")));
    EXPECT_TRUE(lines.contains(X("<tcell>1,5032 : 100</tcell>")));
    // 1000 HUF at 1.5032 per 100 is 15.03 PLN.
    EXPECT_TRUE(
        lines.contains(X(R"(<trow><tcell fontbold="on">Inne wydatki wg rachunków</tcell><tcell>15,03</tcell>)")));
    EXPECT_TRUE(lines.contains(X(R"(<tcell fontbold="off">1~000,00</tcell>)")));
    // A foreign currency alone: no receipt block even though money is due.
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("Kwituję")));
}

TEST_F(TripScriptDocuments, EqualAdvancesAndCostsAndAdvancesToReturn)
{
    const struct
    {
        const char *Advance;
        const char *Sentence;
    } rows[] = {{"500", "Do wypłaty / zwrotu: 0,00 PLN (zero PLN 00/100)"},
                {"650.25", "Zaliczki do zwrotu: 150,25 PLN (sto pięćdziesiąt PLN 25/100)"},
                {"200", "Do wypłaty: 300,00 PLN (trzysta PLN 00/100)"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Sentence);
        auto trip = NewTrip();
        trip->SeqNo = QStringLiteral("6");
        AddExpense(*trip, "500", PLN);
        AddAdvance(*trip, row.Advance, PLN, QString());
        Settle(*trip);
        const QStringList lines = Make(*trip, dkSettlement);
        EXPECT_TRUE(lines.contains(X(R"(<p fontbold="on" margin-bottom="1.25ln">)") + X(row.Sentence) + X("</p>")));
        // Only money due to the employee is acknowledged as received.
        EXPECT_EQ(lines.join(QString()).contains(QStringLiteral("Kwituję")), Money(row.Advance) < Money("500"));
    }
}

TEST_F(TripScriptDocuments, ADeletedSummaryRecordKeepsItsColumnButNotItsApproval)
{
    // A saved trip whose EUR expense was removed in the window: its record is only marked deleted.
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("8");
    AddExpense(*trip, "100", PLN);
    AddExpense(*trip, "10", EUR);
    Settle(*trip, EUR, 4.25);
    for (std::int32_t i = 0; i < trip->Summary->GetItemCount(); ++i)
        trip->Summary->Record(i)->FInserted = false;
    trip->GenericExpenses->NotDeletedItem(1)->FDeleted = true;
    Settle(*trip);
    ASSERT_EQ(trip->Summary->GetItemCount(), 2);
    ASSERT_EQ(trip->Summary->CountNotDeleted(), 1);

    const QStringList lines = Make(*trip, dkSettlement);
    // Not zloty only: per-currency rows for both records, and both columns in the summary.
    EXPECT_TRUE(lines.contains(X(R"(<tcell textalign="right" fontbold="on" colspan="3" rowspan="2">W tym</tcell>)")));
    EXPECT_TRUE(lines.contains(X(
        R"(<tcell textalign="right">EUR</tcell><tcell textalign="right">0,00</tcell><tcell textalign="right">0,00</tcell></trow>)")));
    EXPECT_TRUE(
        lines.contains(X(R"(<trow><tcell fontbold="on">Inne wydatki wg rachunków</tcell><tcell>100,00</tcell>)")));
    EXPECT_EQ(lines.count(X("<tcell>EUR</tcell>")), 1);
    EXPECT_EQ(lines.count(X(R"(<tcell>4,2500</tcell>)")), 1);
    // The approval names only the record still in use; no receipt, the trip is not zloty only.
    const qsizetype approval =
        lines.indexOf(X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Zatwierdzono koszty na:</div>)"));
    ASSERT_GE(approval, 0);
    EXPECT_EQ(lines.at(approval + 4), X("<tcell>100,00 PLN (sto PLN 00/100)</tcell>"));
    EXPECT_EQ(lines.at(approval + 6), X("</table>"));
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("Kwituję")));
}

TEST_F(TripScriptDocuments, SeveralDestinationsModeWithAnEmptyList)
{
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("10");
    trip->DestinationsMode = dmSeveralDestinations;
    const QStringList lines = Make(*trip, dkTravelOrder);
    const qsizetype at = lines.indexOf(X(R"(<trow fontbold="on"><tcell colspan="2">MIEJSCA DOCELOWE:</tcell></trow>)"));
    ASSERT_GE(at, 0);
    EXPECT_TRUE(
        lines.at(at + 1).startsWith(X(R"(<trow fontbold="on"><tcell colspan="2">TERMIN WYJAZDU:</tcell></trow>)")));
}

TEST_F(TripScriptDocuments, TripWithoutCostsTakesTheZlotyLayout)
{
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("7");
    Settle(*trip);
    const QStringList lines = Make(*trip, dkSettlement);
    EXPECT_TRUE(lines.contains(X(
        R"(<trow><tcell fontbold="on" colspan="4" textalign="right">RAZEM</tcell><tcell textalign="right">0,00</tcell><tcell textalign="right">0,00</tcell></trow>)")));
    EXPECT_TRUE(lines.contains(
        X(R"(<p fontbold="on" margin-bottom="1.25ln">Do wypłaty / zwrotu: 0,00 PLN (zero PLN 00/100)</p>)")));
    // The approval lists nothing.
    const qsizetype approval =
        lines.indexOf(X(R"(<div breakable="off"><div fontbold="on">&#13;&#10;Zatwierdzono koszty na:</div>)"));
    ASSERT_GE(approval, 0);
    EXPECT_EQ(lines.at(approval + 2), X("</table>"));
}

TEST(TripScriptGlobal, OneObjectWithTheDefaults)
{
    TTripScript *script = TripScript();
    EXPECT_EQ(script, TripScript());
    EXPECT_EQ(script->Trip, nullptr);
    EXPECT_EQ(script->PageWidth, 210);
    EXPECT_EQ(script->PageHeight, 297);
    EXPECT_EQ(script->MarginLeft, 20);
    EXPECT_EQ(script->MarginTop, 20);
    EXPECT_EQ(script->MarginRight, 20);
    EXPECT_EQ(script->MarginBottom, 20);
    EXPECT_EQ(script->DocumentKind, dkOrderAndSettlement);
    EXPECT_EQ(script->OrderCopies, 1u);
    EXPECT_EQ(script->SettlementCopies, 1u);
    EXPECT_FALSE(script->IncludeDownpaymentsRequest);
    EXPECT_FALSE(script->IncludeTravelsTable);
    EXPECT_EQ(script->FontName, QByteArray("Arial"));
    EXPECT_EQ(script->FontSize, 10);
    EXPECT_EQ(script->Interline, 125u);
    EXPECT_FALSE(script->PageStarted);
    EXPECT_EQ(script->Output, nullptr);
}

} // namespace
