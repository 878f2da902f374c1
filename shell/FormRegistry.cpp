/*
 * Holds the joined forms twice, in a list that keeps their order and in a hash for lookup by
 * address; Join and Leave must change both together.
 */
#include "FormRegistry.h"

#include <QHash>

namespace {

struct TRegistry
{
    QList<TBaseForm *> Forms;
    QHash<const void *, TBaseForm *> ByAddress;
};

TRegistry &Registry()
{
    // Never destroyed: forms may still leave it while the program's statics go.
    static TRegistry *registry = new TRegistry;
    return *registry;
}

} // namespace

namespace FormRegistry {

void Join(TBaseForm *AForm)
{
    if (!AForm || Registry().ByAddress.contains(AForm))
        return;
    Registry().Forms.append(AForm);
    Registry().ByAddress.insert(AForm, AForm);
}

void Leave(TBaseForm *AForm)
{
    if (Registry().ByAddress.remove(AForm))
        Registry().Forms.removeOne(AForm);
}

const QList<TBaseForm *> &Forms()
{
    return Registry().Forms;
}

TBaseForm *Find(const void *APointer)
{
    // The address is only compared as a key, never dereferenced, so one whose form has left gives
    // null.
    return Registry().ByAddress.value(APointer, nullptr);
}

} // namespace FormRegistry
