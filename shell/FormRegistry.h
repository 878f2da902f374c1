#pragma once

#include <QList>

class TBaseForm;

// Every TBaseForm that exists, in order of creation: the windows the application owns, as
// window translation walks them. A form joins in its constructor and leaves in its destructor.
namespace FormRegistry {

void Join(TBaseForm *AForm);
void Leave(TBaseForm *AForm);
const QList<TBaseForm *> &Forms();
// Whether APointer is a form that still exists (pointers come back from the translation
// library as opaque addresses).
TBaseForm *Find(const void *APointer);

} // namespace FormRegistry
