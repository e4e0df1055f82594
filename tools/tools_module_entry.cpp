// The tools module's one entry, which the window finds by name
// (LoadToolsModule in tools_module.h).
#include "tools/tools_module_impl.h"

extern "C" Q_DECL_EXPORT pelk::tools::TToolsModule* PelkToolsModule()
{
    static pelk::tools::TToolsModuleImpl module;
    return &module;
}
