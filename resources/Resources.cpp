#include "Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitTrevioRcdata()
{
    Q_INIT_RESOURCE(trevio_rcdata);
}

namespace Resources {

QString RootPath()
{
    return QStringLiteral(":/rcdata");
}

void Init()
{
    InitTrevioRcdata();
}

} // namespace Resources
