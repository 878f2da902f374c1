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

class QComboBox;

// The family a font of the name AName is really drawn with: its own when it is installed,
// else the one the system puts in its place ("Arial" is often drawn as "Liberation Sans").
QString DrawnFontFamily(const QString &AName);
// Selects in ABox, a list of FontFamilyNames, the family AName is drawn with; the first
// family when the list lacks it.
void SelectDrawnFont(QComboBox *ABox, const QString &AName);
// The font name for what ABox shows, after SelectDrawnFont (ABox, AName): the family ABox
// shows, or AName (without a foundry) while ABox still shows the face drawn in place of a
// name that is not installed, so that the name stays unless another face is chosen; empty
// when none is selected.
QString ChosenFontName(const QComboBox *ABox, const QString &AName);
