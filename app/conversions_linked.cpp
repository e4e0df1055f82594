// The conversions module's table over the library's calls.
#include "app/conversions_module.h"
#include "app/video_pop.h"

namespace pelk::app {

const TConversionsModule& LinkedConversions()
{
    static const TConversionsModule table{
        [](TVideoKind kind, const TDialogs& dialogs, std::function<QString()> near, QWidget* parent) -> QDialog* {
            return new TVideoPop(kind, dialogs, std::move(near), parent);
        },
        CheckProjector,
        WriteScreenSaver,
    };
    return table;
}

} // namespace pelk::app
