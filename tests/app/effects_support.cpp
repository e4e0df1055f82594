/*
 * Builds test pictures, brings them into a window through a real PNG file, and reads back what the
 * window shows. A test opens a picture, starts an effect, waits for EffectDone and then compares
 * Shown with an expected picture. Both sides are held as ARGB32, because QImage's comparison also
 * looks at the format.
 */
#include "tests/app/effects_support.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/bitmap32.h"
#include "app/effects.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/view_modes.h"
#include "formats/codec_png.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

// Each channel follows its own formula, so a shifted, turned or swapped picture shows up. Alpha
// cycles through 255, 195, 135 and 75; pixel (1, 1) is red 19, green 37, blue 47, alpha 135.
QImage Ramp(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 19 % 256, y * 37 % 256, (x * y * 7 + 40) % 256, 255 - (x + y) % 4 * 60));
    return image;
}

bool OpenPicture(TForm1& form, const QTemporaryDir& dir, const QImage& image, const QString& name)
{
    std::vector<uint8_t> bytes;
    if (!EncodePNG(Bitmap32ToQBitmap(image), 6, bytes))
        return false;
    const QString path =
        WriteFile(dir.filePath(name), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    if (!Opened(form, path))
        return false;
    form.Modes().AdjustZoom();
    // True only if the picture survived the file unchanged, so later differences come from the
    // effect.
    return Shown(form) == image;
}

QImage Shown(const TForm1& form) { return form.View()->Image().convertToFormat(QImage::Format_ARGB32); }

bool EffectDone(const TForm1& form)
{
    // Keeps handling events while it waits, and gives up with false after ten seconds.
    return QTest::qWaitFor([&] { return !form.Effects().Busy(); }, 10000);
}

QImage RunRow(const QImage& picture, TOperationFn run, const TOperationParams& params)
{
    TQBitmap image = Bitmap32ToQBitmap(picture);
    run(image, params);
    return QBitmapToBitmap32(std::move(image)).convertToFormat(QImage::Format_ARGB32);
}

QAction* Entry(QMenu* effectsMenu, const QString& menu, const QString& caption)
{
    for (QAction* top : effectsMenu->actions()) {
        if (top->text() != menu)
            continue;
        // An empty caption asks for the top-level entry itself.
        if (caption.isEmpty())
            return top;
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->text() == caption)
                    return a;
    }
    return nullptr;
}

void WithoutConverter(TForm1& form)
{
    TToolOptions none;
    none.ToolsFolder.clear();
    none.SearchPath.clear();
    form.Effects().SetConverterOptions(none);
}

} // namespace pelk::app::test
