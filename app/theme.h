// Loading the window's pictures from the program's resources in the
// colours of the theme setting.
#pragma once

#include <QImage>
#include <QString>

namespace pelk::app {

// One window picture: the resource name + "_sm" or "_hd", recoloured for
// the setting's scheme.
QImage LoadThemedPicture(const QString& name, const QString& setting);
// A grid icon: the scheme's own drawing for the six schemes that have one,
// otherwise the white one with its white surround in the scheme's
// background colour.
QImage LoadGridIcon(const QString& name, const QString& code);

// A picture resource by name, without regard to case.
QImage LoadPictureResource(const QString& name);

} // namespace pelk::app
