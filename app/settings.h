// The user's choices kept between runs in "PelkViewer.ini": one table of
// keys with their defaults, read and written in the table's orders.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include "app/plugins/plugin_settings.h"

namespace pelk::app {

inline constexpr char kSettingsFileName[] = "PelkViewer.ini";
inline constexpr char kSection[] = "PelkViewer";
inline constexpr char kEditorsSection[] = "CustomEditors";

struct TSettings {
    bool Statusbar = true;
    bool Toolbar = true;
    bool AntialisingOnZoom = false;
    bool SingleInstance = false;
    QString Theme = QStringLiteral("HD_VI");
    // The window's design bounds; a missing key keeps the current value.
    int Left = 394;
    int Top = 258;
    int Width = 1002;
    int Height = 617;
    bool PluginsAsk = false;
    bool CacheThumbnails = true;
    QStringList CustomEditors;
    // Read, never written: the maker's hosts, the package digests and the
    // converters' time limit are set by hand.
    TPluginSettings Plugins;
};

// Beside the program when its folder is writable, otherwise in the user's
// configuration folder.
QString SettingsFilePath(const QString& programFolder);

// Reads the file; a missing file gives the defaults. `current` holds the
// values that missing keys keep.
TSettings LoadSettings(const QString& path, const TSettings& current = {});
// Writes the keys in their saving order, then the custom programs as
// Program1, Program2, ...; other keys in the file stay.
bool SaveSettings(const QString& path, const TSettings& settings, QString* error = nullptr);

// Whether the file exists and asks for a single instance, read before any
// window exists.
bool ReadSingleInstance(const QString& path);

// A negative left or top becomes 0; a right or bottom edge beyond the
// screen moves in to the screen's edge.
QRect ClampToScreen(QRect bounds, QSize screen);

} // namespace pelk::app
