/*
 * Finds, reads and writes the settings file, and fits window bounds to the screen. LoadSettings
 * and SaveSettings walk the same table, which ties a key to a member of TSettings, so a simple
 * setting added there is both read and written. The custom editors and the plugin settings lie
 * outside the table and have their own code.
 */
#include "app/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <variant>

#include "app/ini_file.h"

namespace pelk::app {

namespace {

using TField = std::variant<bool TSettings::*, int TSettings::*, QString TSettings::*>;

// The type of the member pointer decides which read or write call the key gets.
struct TKey {
    const char* Name;
    TField Field;
};

// In the order SaveSettings writes them.
const TKey kKeys[] = {
    {"Statusbar", &TSettings::Statusbar},
    {"Toolbar", &TSettings::Toolbar},
    {"AntialisingOnZoom", &TSettings::AntialisingOnZoom},
    {"Theme", &TSettings::Theme},
    {"PluginsAsk", &TSettings::PluginsAsk},
    {"Left", &TSettings::Left},
    {"Top", &TSettings::Top},
    {"Width", &TSettings::Width},
    {"Height", &TSettings::Height},
    {"CacheThumbnails", &TSettings::CacheThumbnails},
    {"SingleInstance", &TSettings::SingleInstance},
};

// Joins lambdas into one object with an overloaded call operator, from which std::visit picks by
// the pointer's type. A type added to TField needs a lambda in both visits, or they no longer
// compile.
template <class... F>
struct TOverload : F... {
    using F::operator()...;
};
// Deduces the template arguments from the lambdas, whose types cannot be written out.
template <class... F>
TOverload(F...) -> TOverload<F...>;

} // namespace

QString SettingsFilePath(const QString& programFolder)
{
    const QFileInfo folder(programFolder);
    const QFileInfo beside(QDir(programFolder).filePath(kSettingsFileName));
    // A file that does not exist yet is no obstacle, but one that cannot be written sends the
    // settings to the configuration folder even if the program's folder is writable.
    if (folder.isDir() && folder.isWritable() && (!beside.exists() || beside.isWritable()))
        return beside.absoluteFilePath();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/PelkViewer";
    // Makes missing parent folders too, and leaves an existing folder as it is.
    QDir().mkpath(config);
    return config + "/" + kSettingsFileName;
}

TSettings LoadSettings(const QString& path, const TSettings& current)
{
    const TIniFile ini(path);
    TSettings s = current;
    if (!ini.Exists()) {
        // Defaults, but the window stays where it is.
        TSettings d;
        d.Left = current.Left, d.Top = current.Top, d.Width = current.Width, d.Height = current.Height;
        // The custom editors and the plugin settings go back to their defaults here as well.
        return d;
    }
    // Since `s` began as a copy of `current`, each member is passed as its own fallback: with
    // Width at 800 and no "Width" key, 800 stays.
    for (const TKey& k : kKeys) {
        const QString name = QLatin1String(k.Name);
        std::visit(TOverload{
                       [&](bool TSettings::*f) { s.*f = ini.ReadBool(kSection, name, s.*f); },
                       [&](int TSettings::*f) { s.*f = ini.ReadInteger(kSection, name, s.*f); },
                       [&](QString TSettings::*f) { s.*f = ini.ReadString(kSection, name, s.*f); },
                   },
                   k.Field);
    }
    // Taken as a whole from the file; the editors in `current` are not offered as a fallback.
    s.CustomEditors = ini.ReadSectionValues(kEditorsSection);
    TPluginSettings& p = s.Plugins;
    p.MainHost = ini.ReadString(kSection, kMainHostKey, p.MainHost);
    p.ScreenshotHost = ini.ReadString(kSection, kScreenshotHostKey, p.ScreenshotHost);
    p.PluginsDigest = ini.ReadString(kSection, kPluginsDigestKey, p.PluginsDigest);
    p.ProjectorDigest = ini.ReadString(kSection, kProjectorDigestKey, p.ProjectorDigest);
    p.ToolTimeLimit = ini.ReadInteger(kSection, kToolTimeLimitKey, p.ToolTimeLimit);
    return s;
}

bool SaveSettings(const QString& path, const TSettings& settings, QString* error)
{
    TIniFile ini(path);
    for (const TKey& k : kKeys) {
        const QString name = QLatin1String(k.Name);
        std::visit(TOverload{
                       [&](bool TSettings::*f) { ini.WriteBool(kSection, name, settings.*f); },
                       [&](int TSettings::*f) { ini.WriteInteger(kSection, name, settings.*f); },
                       [&](QString TSettings::*f) { ini.WriteString(kSection, name, settings.*f); },
                   },
                   k.Field);
    }
    // Names count from 1 while the list counts from 0, so the first editor becomes "Program1".
    for (int i = 0; i < settings.CustomEditors.size(); ++i)
        ini.WriteString(kEditorsSection, "Program" + QString::number(i + 1), settings.CustomEditors[i]);
    // Both the result and the error text come from this call.
    return ini.UpdateFile(error);
}

bool ReadSingleInstance(const QString& path)
{
    const TIniFile ini(path);
    return ini.Exists() && ini.ReadBool(kSection, "SingleInstance", false);
}

QRect ClampToScreen(QRect bounds, QSize screen)
{
    // A negative edge moves to 0 with the size unchanged: left -20 and width 500 become 0 and 500.
    const int left = std::max(bounds.left(), 0), top = std::max(bounds.top(), 0);
    int width = bounds.width(), height = bounds.height();
    // The window is made narrower, not shifted: left 700 and width 400 on a screen 1000 wide give
    // width 300. The new left is used, so the step above has to come first.
    if (left + width > screen.width())
        width = screen.width() - left;
    if (top + height > screen.height())
        height = screen.height() - top;
    return {left, top, width, height};
}

} // namespace pelk::app
