// The conversions module's one entry, which the window finds by name
// (LoadConversionsModule in conversions_module.h).
#include <QtGlobal>

#include "app/conversions_module.h"

extern "C" Q_DECL_EXPORT const pelk::app::TConversionsModule* PelkConversionsModule()
{
    return &pelk::app::LinkedConversions();
}
