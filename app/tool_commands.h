// The main menu's tools of files and of the shown picture: the programs
// for old machines made from their pictures ("Convert file"), the picture
// as ASCII art, the screen saver, and the "Convert video" dialogs. What
// needs the network or the FFmpeg libraries comes from the modules beside
// the window program, loaded with the first command that needs them.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>

#include "app/conversions_module.h"
#include "app/plugins/projector_download.h"

class QDialog;
class QWidget;

namespace pelk {
struct TExecutableBuilder;
}

namespace pelk::app {

class TEditSession;
class TImageView;

// Shown instead of a download that could only fail.
inline constexpr char kNoProjectorHost[] =
    "No host to download the screen saver's projector program from is set (MainHost in PelkViewer.ini).";
inline constexpr char kNoProjectorDigest[] =
    "No digest of the screen saver's projector program is set (ProjectorDigest in PelkViewer.ini): "
    "a download could not be trusted.";
inline constexpr char kNoDownloadModule[] = "The download module is not installed beside the program.";

class TToolCommands : public QObject {
    Q_OBJECT
public:
    // window is the dialogs' parent; the other parts outlive this one.
    TToolCommands(const TEditSession& session, const TImageView& view, const TDialogs& dialogs,
                  const TPluginSettings& plugins, QWidget* window);

    // Instead of the modules beside the program.
    void SetModules(const TConversionsModule* conversions, TProjectorFetch fetchProjector);

    void C64Multi1Click();
    void ARTtoC64MulticolorPRG1Click();
    void GR8toAtariXEX1Click();
    void ASCIIArt1Click();
    // Downloads the projector, then asks where to save; a download still
    // running for an earlier choice is stopped.
    void CreateScreenSaver1Click();
    void GIFtoAVI1Click() { ShowVideoPop(TVideoKind::GifToAvi); }
    void AVItoGIF1Click() { ShowVideoPop(TVideoKind::AviToGif); }
    void GIFtoframes1Click() { ShowVideoPop(TVideoKind::GifToFrames); }
    void framestoGIF1Click() { ShowVideoPop(TVideoKind::FramesToGif); }

    // The projector is being downloaded.
    bool Downloading() const { return !download_.isNull(); }

private:
    void BuildExecutable(const TExecutableBuilder& builder);
    void ProjectorArrived(const std::optional<QByteArray>& projector, const TQBitmap& picture);
    void ShowVideoPop(TVideoKind kind);
    const TConversionsModule* Conversions();
    // Beside the shown file; at home for a picture without one.
    QString StartFolder() const;
    void ShowFailure(const TToolResult& result) const;

    const TEditSession& session_;
    const TImageView& view_;
    const TDialogs& dialogs_;
    const TPluginSettings& plugins_;
    QWidget* window_;
    const TConversionsModule* conversions_ = nullptr;
    TProjectorFetch fetchProjector_;
    bool modulesSet_ = false;
    QPointer<QObject> download_;
    // Made on first use and kept, so that their fields keep their values.
    std::array<QDialog*, 4> videoPops_{};
};

} // namespace pelk::app
