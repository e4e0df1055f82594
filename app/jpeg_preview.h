// A quick look at a large JPEG: decoded at an eighth of its size with the
// codec's scaled transform, which takes a third of the time of the whole
// picture. The window shows it while the whole picture is decoded.
#pragma once

#include <QImage>
#include <QString>

namespace pelk::app {

struct TPreview {
    QImage Picture; // null when the file gives none, or is too small to need one
    QSize FullSize;
};

// Pictures of fewer pixels decode, and are reduced for the view, fast
// enough whole; from 2 megapixels up the look comes first.
inline constexpr qint64 kPreviewMinPixels = 2'000'000;

TPreview ReadJpegPreview(const QString& fileName);

} // namespace pelk::app
