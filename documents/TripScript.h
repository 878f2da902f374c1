#pragma once

// The printed documents of one trip as renderer markup: the travel order with the advance
// request and the blank travels table, and the settlement with its travels table, cost
// summary, attachments, remarks and signature blocks.

#include "core/Currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class TTrip;

// What a trip script writes (DocumentKind).
enum TTripDocumentKind : std::uint32_t {
    dkDownpaymentsRequest = 0, // the advance request and the blank travels table
    dkTravelOrder = 1,
    dkSettlement = 2,
    dkOrderAndSettlement = 3,
};

class TTripScript
{
public:
    // Advances summed per currency for the approval part of the advance request.
    struct TCumulatedDownpayment
    {
        std::uint32_t CurrencyId = 0;
        Currency Amount;
    };

    TTripScript();
    virtual ~TTripScript();
    TTripScript(const TTripScript &) = delete;
    TTripScript &operator=(const TTripScript &) = delete;

    virtual void GenerateHeader();
    virtual void GenerateFooter();
    virtual void GenerateTravelOrder();
    virtual void GenerateTravelsTable();
    virtual void GenerateCostSummary();
    virtual void GenerateAttachments();
    virtual void GenerateSignatures();
    virtual void GenerateRemarks();
    virtual void GenerateSettlement();
    virtual void GenerateDownpaymentsRequest();
    virtual void GenerateOrderTravelsTable();
    virtual void GenerateTravelOrders();
    virtual void GenerateSettlements();
    virtual void PageBreak();
    // The whole script into AOutput, which is emptied first, as DocumentKind asks.
    virtual void Generate(QStringList &AOutput);

    TTrip *Trip = nullptr; // not owned
    std::int32_t PageWidth = 210;
    std::int32_t PageHeight = 297;
    std::int32_t MarginLeft = 20;
    std::int32_t MarginTop = 20;
    std::int32_t MarginBottom = 20;
    std::int32_t MarginRight = 20;
    std::uint32_t DocumentKind = dkOrderAndSettlement;
    std::uint32_t OrderCopies = 1;
    std::uint32_t SettlementCopies = 1;
    bool IncludeDownpaymentsRequest = false;
    bool IncludeTravelsTable = false;
    QByteArray FontName = "Arial";
    std::int32_t FontSize = 10;
    std::int32_t BigFontSize = 0;
    std::uint32_t Interline = 125;
    double LineOverflow = 0;
    double CellPadding = 0;
    double FullLineHeight = 0;
    bool PageStarted = false;
    QStringList *Output = nullptr; // not owned
};

// The program's one trip script.
TTripScript *TripScript();
