#include "app/conversions_module.h"

#include <QCoreApplication>
#include <QLibrary>

namespace pelk::app {

const TConversionsModule* LoadConversionsModule()
{
    using TEntry = const TConversionsModule* (*)();
    // Kept loaded for the rest of the run: its dialogs live on.
    static const TEntry entry = [] {
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/pelkviewer-conversions"));
        return reinterpret_cast<TEntry>(module.resolve(kConversionsEntry));
    }();
    return entry ? entry() : nullptr;
}

} // namespace pelk::app
