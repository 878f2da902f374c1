#pragma once
// Font families by the names a user knows. The toolkit names a family that more than one
// foundry makes once for each, with the foundry in brackets ("C059 [UKWN]"); a user knows
// the family only, and the font is found by it just as well.

#include <QString>
#include <QStringList>

// AName without a foundry in brackets at its end.
QString FontFamilyName(const QString &AName);
// The installed families, each once, by their plain names, in the toolkit's order.
QStringList FontFamilyNames();
