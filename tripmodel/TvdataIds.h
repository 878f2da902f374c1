#pragma once

// Type ids and property ids of the trip model. They are the stored format: records,
// requests, captions, CSV and queries name entities and columns by these numbers.

#include <QByteArray>

#include <cstdint>

enum TTvObjectType : std::uint16_t {
    otMemoDictItem = 11,
    otRoute = 16,
    otDestination = 17,
    otPerson = 18,
    otVehicle = 19,
    otCountry = 20,
    otDestinationsDirItem = 21,
    otPersonsDirItem = 22,
    otVehiclesDirItem = 23,
    otOrganization = 24,
    otOrganizationsDirItem = 25,
    otTrip = 26,
    otGenericExpense = 27,
    otCurrency = 28,
    otDownpayment = 29,
    otTravel = 30,
    otStay = 31,
    otAllowance = 32,
    otLocalTravel = 33,
    // 34 is not used.
    otTripSummaryRecord = 35,
    otTripType = 36,
    otAttachment = 37,
    otTripStage = 38,
};

// Property ids in blocks: the first id of a block is the entity's id column.
enum TTvPropertyId : std::uint16_t {
    ROUTE_ID = 21,
    ROUTE_PARENTORGANIZATION = 22,
    ROUTE_FROM = 23,
    ROUTE_VIA = 24,
    ROUTE_TO = 25,
    ROUTE_LENGTH = 26,
    ROUTE_REMARKS = 27,

    DESTINATION_ID = 41,
    DESTINATION_PARENTORGANIZATION = 42,
    DESTINATION_PLACE = 43,
    DESTINATION_ADDRESS = 44,
    DESTINATION_COUNTRY = 45,
    DESTINATION_REMARKS = 46,
    DESTINATION_TRIP = 47,

    COUNTRY_ID = 61,
    COUNTRY_NAME_EN = 62, // holds the Polish name
    COUNTRY_NAME_PL = 63, // holds the English name
    COUNTRY_CURRENCY = 64,
    COUNTRY_ALLOWANCE = 65,
    COUNTRY_ACCOMODATION = 66,

    PERSON_ID = 81,
    PERSON_PARENTORGANIZATION = 82,
    PERSON_NAME = 83,
    PERSON_ADDRESS = 84,
    PERSON_POST = 85,
    PERSON_REMARKS = 86,

    DESTINATIONSDIRITEM_ID = 101,
    DESTINATIONSDIRITEM_DESTINATION = 102,

    PERSONSDIRITEM_ID = 111,
    PERSONSDIRITEM_PERSON = 112,

    VEHICLE_ID = 121,
    VEHICLE_PARENTORGANIZATION = 122,
    VEHICLE_TRIP = 123,
    VEHICLE_CATEGORY = 124,
    VEHICLE_REGNO = 125,
    VEHICLE_OWNER = 126,
    VEHICLE_REMARKS = 127,

    VEHICLESDIRITEM_ID = 141,
    VEHICLESDIRITEM_VEHICLE = 142,

    ORGANIZATION_ID = 151,
    ORGANIZATION_NAME = 152,
    ORGANIZATION_ADDRESS = 153,
    ORGANIZATION_VATID = 154,
    ORGANIZATION_REMARKS = 155,

    ORGANIZATIONSDIRITEM_ID = 171,
    ORGANIZATIONSDIRITEM_ORGANIZATION = 172,

    TRIP_ID = 181,
    TRIP_PARENTORGANIZATION = 182,
    TRIP_TYPE = 183,
    TRIP_SEQNO = 184,
    TRIP_ISSUEDATE = 185,
    TRIP_ORGANIZATION = 186,
    TRIP_ORGANIZATION_DBREF = 187,
    TRIP_PERSON = 188,
    TRIP_PERSON_DBREF = 189,
    TRIP_SINGLE_DESTINATION_ID = 190,
    TRIP_SINGLE_DESTINATION_DBREF = 191,
    TRIP_DESTINATIONSMODE = 192,
    TRIP_BEGIN = 193,
    TRIP_END = 194,
    TRIP_STARTPLACE = 195,
    TRIP_AIM = 196,
    TRIP_VEHICLES = 197, // a caption key only; no property has this id
    TRIP_REQUESTEDDOWNPAYMENTS = 198,
    TRIP_DOWNPAYMENTSSETTLEMENTDAYS = 199,
    TRIP_REQUIRECONFIRMATION = 200,
    TRIP_TRIPREMARKS = 201,
    TRIP_TOTALSTAYSCALCULATEDCOST = 202,
    TRIP_TOTALSTAYSINVOICEDCOST = 203,
    TRIP_TOTALTRAVELSCALCULATEDCOST = 204,
    TRIP_TOTALTRAVELSINVOICEDCOST = 205,
    TRIP_TOTALALLOWANCES = 206,
    TRIP_TOTALLOCALTRAVELSCALCULATEDCOST = 207,
    TRIP_TOTALLOCALTRAVELSINVOICEDCOST = 208,
    TRIP_TOTALGENERICEXPENSES = 209,
    TRIP_TOTALCOST = 210,
    TRIP_TOTALDOWNPAYMENTS = 211,
    TRIP_TOTALCOSTTOREFUND = 212,
    TRIP_DOWNPAYMENTSTORETURN = 213,
    TRIP_SUMMARYREMARKS = 214,
    TRIP_FLAG = 215,

    GENERICEXPENSE_ID = 241,
    GENERICEXPENSE_DOCUMENT = 242,
    GENERICEXPENSE_AMOUNT = 243,
    GENERICEXPENSE_CURRENCY = 244,
    GENERICEXPENSE_DESCRIPTION = 245,
    GENERICEXPENSE_TRIP = 246,

    DOWNPAYMENT_ID = 261,
    DOWNPAYMENT_AMOUNT = 262,
    DOWNPAYMENT_CURRENCY = 263,
    DOWNPAYMENT_DESCRIPTION = 264,
    DOWNPAYMENT_BEFORETRAVEL = 265,
    DOWNPAYMENT_TRIP = 266,

    TRAVEL_ID = 281,
    TRAVEL_FROM = 282,
    TRAVEL_TO = 283,
    TRAVEL_VIA = 284,
    TRAVEL_BEGIN = 285,
    TRAVEL_END = 286,
    TRAVEL_DISTANCE = 287,
    TRAVEL_INVOICEDCOST = 288,
    TRAVEL_CARTYPE = 289,
    TRAVEL_COSTRATE = 290,
    TRAVEL_CALCULATEDCOST = 291,
    TRAVEL_KIND = 292,
    TRAVEL_CURRENCY = 293,
    TRAVEL_REMARKS = 294,
    TRAVEL_STAGE = 295,
    TRAVEL_TRIP = 296,

    STAY_ID = 301,
    STAY_SINCE = 302,
    STAY_UNTIL = 303,
    STAY_PLACE = 304,
    STAY_INVOICEDPRICE = 305,
    STAY_DAILYRATE = 306,
    STAY_DAILYRATE_FRACTION = 307,
    STAY_NIGHTS = 308,
    STAY_CALCULATEDCOST = 309,
    STAY_INVOICEDCOST = 310,
    STAY_KIND = 311,
    STAY_CURRENCY = 312,
    STAY_REMARKS = 313,
    STAY_STAGE = 314,
    STAY_TRIP = 315,

    CURRENCY_ID = 321,
    CURRENCY_NAME_PL = 322,
    CURRENCY_NAME_EN = 323,
    CURRENCY_ISO = 324,
    CURRENCY_TABLE = 325,
    CURRENCY_DENOMINATOR = 326,

    ALLOWANCE_ID = 341,
    ALLOWANCE_FRACTION = 342,
    ALLOWANCE_DAILYRATE = 343,
    ALLOWANCE_DAYS = 344,
    ALLOWANCE_AMOUNT = 345,
    ALLOWANCE_CURRENCY = 346,
    ALLOWANCE_BOARD = 347,
    ALLOWANCE_NOBREAKFAST = 348,
    ALLOWANCE_NOLUNCH = 349,
    ALLOWANCE_NOSUPPER = 350,
    ALLOWANCE_BASESHARE = 351,
    ALLOWANCE_HOSPITAL = 352,
    ALLOWANCE_COURIER = 353,
    ALLOWANCE_REMARKS = 354,
    ALLOWANCE_STAGE = 355,
    ALLOWANCE_TRIP = 356,

    LOCALTRAVEL_ID = 361,
    LOCALTRAVEL_INVOICEDCOST = 362,
    LOCALTRAVEL_FRACTION = 363,
    LOCALTRAVEL_DAILYRATE = 364,
    LOCALTRAVEL_DAYS = 365,
    LOCALTRAVEL_CALCULATEDCOST = 366,
    LOCALTRAVEL_CURRENCY = 367,
    LOCALTRAVEL_KIND = 368,
    LOCALTRAVEL_REMARKS = 369,
    LOCALTRAVEL_STAGE = 370,
    LOCALTRAVEL_TRIP = 371,

    TRIPSUMMARYRECORD_ID = 421,
    TRIPSUMMARYRECORD_CURRENCY = 422,
    TRIPSUMMARYRECORD_DENOMINATOR = 423,
    TRIPSUMMARYRECORD_EXCHANGERATE = 424,
    TRIPSUMMARYRECORD_EXCHANGERATEDATE = 425,
    TRIPSUMMARYRECORD_TRIP = 426,

    ATTACHMENT_ID = 441,
    ATTACHMENT_TYPE = 442,
    ATTACHMENT_SIGNATURE = 443,
    ATTACHMENT_DESCRIPTION = 444,
    ATTACHMENT_TRIP = 445,

    TRIPTYPE_ID = 621,
    TRIPTYPE_VALUE = 622,

    TRIPSTAGE_ID = 631,
    TRIPSTAGE_VALUE = 632,
};

// The numbered list queries of the trip database: every list window, dictionary, sub-list and
// the CSV exchange names its rows by one of these ids. "Dir" queries list a dictionary (the
// objects its directory table holds); the children queries take the owner's id.
enum TTvListQuery : std::int32_t {
    lqMemoDictItems = 1,
    lqRoutes = 16,
    lqDestinationsDir = 17,
    lqCountries = 18,                  // the id and column 63
    lqCountriesDictionary = 19,        // the id and column 62
    lqForeignCountries = 20,           // as 18 without Poland
    lqForeignCountriesDictionary = 21, // as 19 without Poland
    lqPersonsDir = 22,
    lqVehiclesDir = 23,
    lqOrganizationsDir = 24,
    lqTrips = 25,
    lqTripsCsv = 26,                  // as 25 with the trip's totals
    lqOrganizationsWithVatIdDir = 27, // as 24, the name followed by the VAT id
    lqVehicles = 28,
    lqGenericExpenses = 29,
    lqCurrencies = 30,
    lqDownpayments = 31,
    lqTravels = 32,
    lqStays = 33,
    lqAllowances = 34,
    lqLocalTravels = 35,
    lqLastTripNumber = 36,
    lqNextTripNumber = 37,
    lqMemoDict1Items = 38,
    lqTripSummary = 39,
    lqMemoDict2Items = 40,
    lqTripTypes = 41,
    lqAttachments = 42,
    lqDomesticDestinationsDir = 43,
    lqForeignDestinationsDir = 44,
    lqTripStagesDictionary = 45,
    lqDestinations = 46,
};

// Since-tokens of the versioned columns, and the token this version writes.
inline const QByteArray TvTokenSinceStages = QByteArrayLiteral("TV120MRV12");
inline const QByteArray TvTokenSinceDestinations = QByteArrayLiteral("TV150MRV13");
inline const QByteArray TvCurrentFormatToken = QByteArrayLiteral("TV195MRV23");

// Stage values: trip stage ids in a one-destination trip, country ids in a
// several-destination trip.
constexpr std::uint32_t TripStageDomestic = 1;
constexpr std::uint32_t TripStageForeign = 2;
constexpr std::uint32_t CountryPoland = 140;

// A trip's kind (TRIP_TYPE): the ids of the built-in trip-kind rows.
enum TTvTripKind : std::uint32_t {
    tkDomestic = 1,
    tkForeign = 2,
};

// How a trip holds its destinations (TRIP_DESTINATIONSMODE).
enum TTvDestinationsMode : std::uint32_t {
    dmOneDestination = 1,      // the destination snapshot
    dmSeveralDestinations = 2, // the destinations list
};

// How a leg, a stay or a local travel is settled (TRAVEL_KIND, STAY_KIND, LOCALTRAVEL_KIND).
enum TTvItemKind : std::uint32_t {
    ikInvoices = 1, // by tickets and invoices
    ikLumpSum = 2,  // stays and local travels: a lump sum
    ikMileage = 2,  // legs: by mileage
};

// The number of rows of the built-in currencies table; summary records exist only for these ids.
constexpr std::uint32_t BuiltInCurrencyCount = 156;
