/*
 * Runs menu commands that make a new file from a chosen file or from the shown picture, or that
 * open a video dialog. The simple commands ask for a file name, do the work within the call and
 * hand the outcome to ShowFailure. The screen saver takes two halves: the command checks settings
 * and modules and starts a download, and ProjectorArrived verifies the bytes, asks for a name and
 * writes. Modules are looked up when first needed and kept for later commands, unless SetModules
 * has supplied them.
 */
#include "app/tool_commands.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include "app/bitmap32.h"
#include "app/dialogs.h"
#include "app/edit_session.h"
#include "app/image_view.h"
#include "app/plugins/plugin_offer.h"
#include "tools/ascii_art_export.h"
#include "tools/retro_executables.h"

namespace pelk::app {

namespace {

std::span<const uint8_t> Bytes(const QByteArray& b) { return {reinterpret_cast<const uint8_t*>(b.data()), size_t(b.size())}; }

// The download module's projector download; none without the module.
TProjectorFetch ProjectorFromModule()
{
    using TEntry = QObject* (*)(const TPluginSettings&, QObject*, TProjectorDone);
    // The cast checks nothing, so TEntry must match the function the module exports under this
    // name.
    const auto entry = reinterpret_cast<TEntry>(DownloadModuleEntry(kProjectorEntry));
    if (!entry)
        return {};
    return [entry](const TPluginSettings& settings, QObject* context, TProjectorDone done) {
        return entry(settings, context, std::move(done));
    };
}

} // namespace

TToolCommands::TToolCommands(const TEditSession& session, const TImageView& view, const TDialogs& dialogs,
                             const TPluginSettings& plugins, QWidget* window)
    : QObject(window), session_(session), view_(view), dialogs_(dialogs), plugins_(plugins), window_(window)
{
}

void TToolCommands::SetModules(const TConversionsModule* conversions, TProjectorFetch fetchProjector)
{
    // A null passed here stays null: modulesSet_ stops the later lookup, so the commands report
    // the module as not installed.
    conversions_ = conversions;
    fetchProjector_ = std::move(fetchProjector);
    modulesSet_ = true;
}

const TConversionsModule* TToolCommands::Conversions()
{
    // A failed load is not remembered, so without SetModules the next command tries again.
    if (!conversions_ && !modulesSet_)
        conversions_ = LoadConversionsModule();
    if (!conversions_)
        dialogs_.ShowError(QString::fromLatin1(kNoConversionsModule));
    return conversions_;
}

QString TToolCommands::StartFolder() const
{
    const QFileInfo shown(session_.CurrentFile());
    return shown.fileName().isEmpty() ? QDir::homePath() : shown.absolutePath();
}

void TToolCommands::ShowFailure(const TToolResult& result) const
{
    // An outcome other than Failed ends without a message.
    if (result.Status == TToolResult::Failed)
        dialogs_.ShowError(QString::fromStdString(result.Message));
}

// These three pick their builder by position, so they depend on the order of ExecutableBuilders().
void TToolCommands::C64Multi1Click() { BuildExecutable(ExecutableBuilders()[0]); }
void TToolCommands::ARTtoC64MulticolorPRG1Click() { BuildExecutable(ExecutableBuilders()[1]); }
void TToolCommands::GR8toAtariXEX1Click() { BuildExecutable(ExecutableBuilders()[2]); }

void TToolCommands::BuildExecutable(const TExecutableBuilder& builder)
{
    const QString input = dialogs_.ChooseFileToOpen(DialogFilter(builder.InputFilter), StartFolder());
    if (input.isEmpty())
        return;
    const std::string name = input.toStdString();
    // The qualified name reaches the free function, which this member would otherwise hide. The
    // output name is derived from the input, so no second dialog opens.
    ShowFailure(pelk::BuildExecutable(builder, name, ExecutableName(builder, name)));
}

void TToolCommands::ASCIIArt1Click()
{
    if (!session_.PictureLoaded())
        return;
    const QString chosen = dialogs_.ChooseFileToSave({DialogFilter(kAsciiArtFilter)}, StartFolder());
    if (!chosen.isEmpty())
        ShowFailure(ExportAsciiArt(chosen.toStdString(), Bitmap32ToQBitmap(view_.Image())));
}

void TToolCommands::CreateScreenSaver1Click()
{
    if (!session_.PictureLoaded())
        return;
    // Done before the checks below, so an earlier download ends even when this choice stops at one
    // of them.
    delete download_; // the newer choice wins
    if (plugins_.MainHost.trimmed().isEmpty()) {
        dialogs_.Inform(QString::fromLatin1(kNoProjectorHost));
        return;
    }
    if (plugins_.ProjectorDigest.trimmed().isEmpty()) {
        dialogs_.Inform(QString::fromLatin1(kNoProjectorDigest));
        return;
    }
    // Needed before the download starts, because ProjectorArrived uses conversions_ without
    // testing it.
    if (!Conversions())
        return;
    if (!fetchProjector_ && !modulesSet_)
        fetchProjector_ = ProjectorFromModule();
    if (!fetchProjector_) {
        dialogs_.ShowError(QString::fromLatin1(kNoDownloadModule));
        return;
    }
    // The picture shown when the command was chosen, whatever is opened
    // while the download runs.
    download_ = fetchProjector_(plugins_, this,
                                [this, picture = Bitmap32ToQBitmap(view_.Image())](std::optional<QByteArray> p) {
                                    // Cleared before ProjectorArrived opens its dialogs, so
                                    // Downloading() is already false and a new choice does not
                                    // delete the object that is reporting.
                                    download_ = nullptr;
                                    ProjectorArrived(p, picture);
                                });
}

void TToolCommands::ProjectorArrived(const std::optional<QByteArray>& projector, const TQBitmap& picture)
{
    // One copy serves both the check and the writing, so they use the same digest even if the
    // setting changes while the save dialog is open.
    const std::string digest = plugins_.ProjectorDigest.toStdString();
    if (!projector || conversions_->CheckProjector(Bytes(*projector), digest) != TProjectorCheck::Ok) {
        dialogs_.ShowError(QString::fromLatin1(kProjectorMissing));
        return;
    }
    const QString name = dialogs_.ChooseFileToSave({DialogFilter(kScreenSaverFilter)}, StartFolder());
    if (!name.isEmpty())
        ShowFailure(conversions_->WriteScreenSaver(name.toStdString(), Bytes(*projector), digest, picture));
}

void TToolCommands::ShowVideoPop(TVideoKind kind)
{
    // A reference into the array, so the assignment below keeps the dialog for the next call. It
    // stays null when the module cannot be loaded.
    QDialog*& pop = videoPops_[size_t(kind)];
    if (!pop) {
        const TConversionsModule* conversions = Conversions();
        if (!conversions)
            return;
        pop = conversions->MakeVideoPop(kind, dialogs_, [this] { return StartFolder(); }, window_);
    }
    pop->open();
}

} // namespace pelk::app
