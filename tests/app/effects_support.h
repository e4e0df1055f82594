// What the effects suites share: pictures to work on, opening them in the
// window, waiting for an effect, and the rows as the library runs them.
#pragma once

#include <QImage>
#include <QString>

#include "core/bitmap.h"
#include "operations/operation_table.h"

class QAction;
class QMenu;
class QTemporaryDir;

namespace pelk::app {
class TForm1;
}

namespace pelk::app::test {

// Every pixel different, alpha included: red grows to the right, green
// downwards, alpha along the diagonal.
QImage Ramp(int width, int height);
// Opens the picture through the window, as a PNG file in `dir`.
bool OpenPicture(TForm1& form, const QTemporaryDir& dir, const QImage& image, const QString& name = "shown.png");
QImage Shown(const TForm1& form);
// Waits until no effect runs; false when one still runs after ten seconds.
bool EffectDone(const TForm1& form);
// The picture after the row's function ran on it with these parameters.
QImage RunRow(const QImage& picture, TOperationFn run, const TOperationParams& params);
// The entry of a menu built from the rows: `caption` under the top entry
// `menu`, or the top entry itself for an empty caption.
QAction* Entry(QMenu* effectsMenu, const QString& menu, const QString& caption);
// No outside converter is found.
void WithoutConverter(TForm1& form);

} // namespace pelk::app::test
