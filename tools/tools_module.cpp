#include "tools/tools_module.h"

#include <QCoreApplication>
#include <QLibrary>

namespace pelk::tools {

TToolsModule* LoadToolsModule()
{
    using TEntry = TToolsModule* (*)();
    // Kept loaded for the rest of the run: the module's objects live on.
    static const TEntry entry = [] {
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/pelkviewer-tools"));
        return reinterpret_cast<TEntry>(module.resolve("PelkToolsModule"));
    }();
    return entry ? entry() : nullptr;
}

} // namespace pelk::tools
