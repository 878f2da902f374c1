#include "DictionaryChecks.h"

#include "core/Dbappcommonsnumutils.h"

const std::vector<TDictionaryCheck> &DestinationChecks()
{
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

const std::vector<TDictionaryCheck> &RouteChecks()
{
    static const std::vector<TDictionaryCheck> checks{
        {"EFrom", "ErrorFromEmpty", TDictionaryCheck::ckNotEmpty},
        {"ETo", "ErrorToEmpty", TDictionaryCheck::ckNotEmpty},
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

const TDictionaryCheck *FirstFailedCheck(const std::vector<TDictionaryCheck> &AChecks,
                                         const std::function<QString(const char *AControl)> &AText)
{
    for (const TDictionaryCheck &check : AChecks) {
        const QString text = AText(check.Control).trimmed();
        const bool failed = check.Kind == TDictionaryCheck::ckNotEmpty
                                ? text.isEmpty()
                                : TypedNumberRefused(text) || TolerantStrToFloat(text) < 0;
        if (failed)
            return &check;
    }
    return nullptr;
}

double RouteLengthFromText(const QString &AText)
{
    return RoundToDecimals(TolerantStrToFloat(AText.trimmed()), 2);
}

QString RouteLengthText(double ALength)
{
    return QString::fromUtf8(FloatToNumberText(ALength, 2, true, false));
}
