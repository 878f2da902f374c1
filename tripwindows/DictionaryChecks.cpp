/*
 * Keeps the input rules of the dictionary dialogs as tables of control name, error name and kind
 * of check, and runs such a table against the texts a dialog supplies. FirstFailedCheck stops at
 * the first broken rule, so the order within a table decides which error is reported. Two helpers
 * convert a route's length between text and number.
 */
#include "DictionaryChecks.h"

#include "core/Dbappcommonsnumutils.h"

const std::vector<TDictionaryCheck> &DestinationChecks()
{
    // Built at the first call and kept until the program ends, so a pointer to one of its entries
    // stays valid.
    static const std::vector<TDictionaryCheck> checks{
        {"EPlace", "ErrorPlaceEmpty", TDictionaryCheck::ckNotEmpty},
    };
    return checks;
}

const std::vector<TDictionaryCheck> &OrganizationChecks()
{
    static const std::vector<TDictionaryCheck> checks{
        {"EName", "ErrorNameEmpty", TDictionaryCheck::ckNotEmpty},
        {"EVatId", "ErrorVatIdEmpty", TDictionaryCheck::ckNotEmpty},
    };
    return checks;
}

const std::vector<TDictionaryCheck> &PersonChecks()
{
    static const std::vector<TDictionaryCheck> checks{
        {"EName", "ErrorNameEmpty", TDictionaryCheck::ckNotEmpty},
    };
    return checks;
}

// ELength is checked twice, and the order matters: the last check also fails on text that is no
// number, so without the one before it such text would be reported as a negative distance.
const std::vector<TDictionaryCheck> &RouteChecks()
{
    static const std::vector<TDictionaryCheck> checks{
        {"EFrom", "ErrorFromEmpty", TDictionaryCheck::ckNotEmpty},
        {"ETo", "ErrorToEmpty", TDictionaryCheck::ckNotEmpty},
        {"ELength", "ErrorDistanceNotNumber", TDictionaryCheck::ckNumber},
        {"ELength", "ErrorNegativeDistance", TDictionaryCheck::ckNotNegative},
    };
    return checks;
}

const std::vector<TDictionaryCheck> &VehicleChecks()
{
    static const std::vector<TDictionaryCheck> checks{
        {"ECategory", "ErrorCategoryEmpty", TDictionaryCheck::ckNotEmpty},
    };
    return checks;
}

// Returns the entry in AChecks that failed, or null when all pass; the vector must outlive the
// pointer. AText is asked for the text by control name, and blanks around it are ignored.
const TDictionaryCheck *FirstFailedCheck(const std::vector<TDictionaryCheck> &AChecks,
                                         const std::function<QString(const char *AControl)> &AText)
{
    for (const TDictionaryCheck &check : AChecks) {
        const QString text = AText(check.Control).trimmed();
        bool failed = false;
        switch (check.Kind) {
        case TDictionaryCheck::ckNotEmpty:
            failed = text.isEmpty();
            break;
        case TDictionaryCheck::ckNumber:
            failed = TypedNumberRefused(text);
            break;
        case TDictionaryCheck::ckNotNegative:
            // The refusal is tested first so that only an accepted number is compared. "-5" fails
            // and "0" passes, so a route of length zero is allowed.
            failed = TypedNumberRefused(text) || TolerantStrToFloat(text) < 0;
            break;
        }
        if (failed)
            return &check;
    }
    return nullptr;
}

// Rounds to two decimals, the same number RouteLengthText shows, so 12.346 is kept as 12.35 and
// reads the same when shown again.
double RouteLengthFromText(const QString &AText)
{
    return RoundToDecimals(TolerantStrToFloat(AText.trimmed()), 2);
}

QString RouteLengthText(double ALength)
{
    return QString::fromUtf8(FloatToNumberText(ALength, 2, true, false));
}
