// "Count used colors": how many different colours a picture holds.
#pragma once

#include <QImage>

namespace pelk::app {

// Colours differing only in alpha count as one.
int CountColours(const QImage& image);

} // namespace pelk::app
