/*
 * Runs the opening chain on one file and packs its outcome, with the picture already converted,
 * into one value; a std::exception thrown on the way becomes text in it.
 */
#include "app/decode_job.h"

#include "app/bitmap32.h"

namespace pelk::app {

TDecoded DecodeForView(const QString& fileName, const TToolsFactory& tools, const TCancel& cancel)
{
    TDecoded d;
    try {
        const std::string name = fileName.toStdString();
        TOpenResult r = OpenImageFile(name, tools ? tools(cancel) : TToolStep());
        d.Ok = r.Ok;
        d.Message = QString::fromStdString(r.Message);
        d.Refused = !r.Ok && r.Message == NotAnImageMessage(name);
        d.FormatWord = QString::fromStdString(r.FormatWord);
        if (r.Ok)
            d.Picture = QBitmapToBitmap32(std::move(r.Image));
        d.Animation = std::move(r.Animation);
    } catch (const std::exception& e) {
        // Whatever was filled in before the throw is dropped, so Ok is false again.
        d = {};
        d.Escaped = QString::fromLocal8Bit(e.what());
    }
    return d;
}

} // namespace pelk::app
