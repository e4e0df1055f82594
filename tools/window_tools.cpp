/*
 * Carries out the window's tool commands, partly here and partly through a tools module loaded
 * when first needed. A command that brings in a new picture first tests busy_ and asks about
 * unsaved changes, then sets busy_ and starts work that answers through a callback. Captured is
 * where captures end, well or badly: it clears busy_ and shows the picture or the error.
 * Downloaded bytes reach it through ShowBytes, which decodes them.
 */
#include "tools/window_tools.h"

#include <QCoreApplication>
#include <QUrl>

#include "app/bitmap32.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "tools/associations_pop.h"
#include "tools/screenshot.h"
#include "tools/tools_module.h"

namespace pelk::tools {

namespace {

bool WebAddress(const QUrl& url)
{
    return (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

// The Window, Dialogs and Plugins pointers are kept as given; Dialogs and Plugins are used without
// a null test, so they must be set and outlive this object.
TWindowTools::TWindowTools(TToolsHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)), capture_(new TDesktopCapture(this))
{
}

TWindowTools::~TWindowTools() = default;

// A module that was loaded or given to SetModule is kept. After a failed load module_ stays null,
// so the next command tries again; the error is already shown here, and callers just return on
// null.
TToolsModule* TWindowTools::Module()
{
    if (!module_)
        module_ = LoadToolsModule();
    if (!module_)
        host_.Dialogs->ShowError(QLatin1String(kNoToolsModuleMessage));
    return module_;
}

// A null picture with an empty error ends the capture silently.
void TWindowTools::Captured(const QImage& picture, const QString& error)
{
    busy_ = false;
    if (!picture.isNull())
        host_.ShowUnsaved(picture.convertToFormat(QImage::Format_ARGB32));
    else if (!error.isEmpty())
        host_.Dialogs->ShowError(error);
}

void TWindowTools::DesktopScreenshot1Click()
{
    if (busy_ || !host_.AskSaveChanges())
        return;
    // Set before Start, since a callback that ran within the call would clear busy_ first and a
    // later assignment would leave it stuck.
    busy_ = true;
    capture_->Start(host_.Window, [this](const QImage& picture, const QString& error) { Captured(picture, error); });
}

// Empty stands both for a blank answer and for a refused address; the warning has been shown by
// then, so callers stop without a message.
QString TWindowTools::AskAddress(const QString& title)
{
    const QString answer = host_.Dialogs->AskText(title, QStringLiteral("URL")).trimmed();
    if (answer.isEmpty())
        return {};
    // The address goes out as typed; only a web address is sent.
    if (!WebAddress(QUrl(answer))) {
        host_.Dialogs->Warn(QLatin1String(kUnsupportedProtocolMessage));
        return {};
    }
    return answer;
}

// The span views the bytes of body without copying them, so it is valid only during this call. The
// caller picks the decoder by png, not by looking at the data, and a failed decode still goes to
// Captured so that busy_ is cleared.
void TWindowTools::ShowBytes(const QByteArray& body, bool png)
{
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(body.constData()), size_t(body.size()));
    TQBitmap bitmap;
    if (png ? DecodePNG(bytes, bitmap) : DecodeJPEG(bytes, bitmap))
        Captured(app::QBitmapToBitmap32(std::move(bitmap)), {});
    else
        Captured({}, QLatin1String(kCaptureFailedMessage));
}

void TWindowTools::WebsiteScreenshot1Click()
{
    if (busy_ || !host_.AskSaveChanges())
        return;
    if (host_.Plugins->ScreenshotHost.isEmpty()) {
        host_.Dialogs->Warn(QStringLiteral("No screenshot service is set: ScreenshotHost in PelkViewer.ini names it."));
        return;
    }
    const QString page = AskAddress(QStringLiteral("Enter URL to a webpage"));
    // An empty page skips Module(), so a dismissed question neither loads the module nor reports
    // it as not installed.
    TToolsModule* module = page.isEmpty() ? nullptr : Module();
    if (!module)
        return;
    busy_ = true;
    module->WebsiteScreenshot(*host_.Plugins, page, this, [this](const QByteArray& body, const QString& error) {
        if (!error.isEmpty())
            Captured({}, error);
        else
            ShowBytes(body, true);
    });
}

// Takes two requests, first for the address of the preview and then for the JPEG behind it. busy_
// stays set across both, and each way out of the callbacks leads to Captured, directly or through
// ShowBytes.
void TWindowTools::YoutubeScreenshot1Click()
{
    if (busy_ || !host_.AskSaveChanges())
        return;
    if (host_.Plugins->MainHost.isEmpty()) {
        host_.Dialogs->Warn(QStringLiteral("No preview service is set: MainHost in PelkViewer.ini names it."));
        return;
    }
    const QString page = AskAddress(QStringLiteral("Enter URL to a Youtube video"));
    TToolsModule* module = page.isEmpty() ? nullptr : Module();
    if (!module)
        return;
    busy_ = true;
    module->VideoPreviewAddress(*host_.Plugins, page, this, [this, module](const QByteArray& body, const QString& error) {
        if (!error.isEmpty()) {
            Captured({}, error);
            return;
        }
        // The answer is the preview picture's address.
        const QUrl picture(QString::fromUtf8(body).trimmed());
        // An answer such as "not found" parses as a relative path without a scheme, so it ends
        // here and is never fetched.
        if (!body.contains("http") || !WebAddress(picture)) {
            Captured({}, QLatin1String(kCaptureFailedMessage));
            return;
        }
        module->Fetch(picture, this, [this](const QByteArray& jpeg, const QString& failed) {
            if (!failed.isEmpty())
                Captured({}, failed);
            else
                ShowBytes(jpeg, false);
        });
    });
}

// Neither tests busy_ nor asks about unsaved changes, as it does not replace the shown picture.
void TWindowTools::DownloadImages1Click()
{
    if (TToolsModule* module = Module())
        module->DownloadImages(host_.Window);
}

void TWindowTools::PrintImage1Click()
{
    // Taken before Module(), so with no picture loaded the module is not loaded either.
    const QImage picture = host_.Picture();
    if (picture.isNull())
        return;
    if (TToolsModule* module = Module())
        module->Print(host_.Window, picture);
}

void TWindowTools::ScanImage1Click()
{
    if (busy_ || !host_.AskSaveChanges())
        return;
    TToolsModule* module = Module();
    if (!module)
        return;
    busy_ = true;
    module->Scan(*host_.Dialogs, this, [this](const QImage& picture, const QString& error) {
        // Cleared here as well, because the error branch warns directly and does not pass through
        // Captured.
        busy_ = false;
        if (!picture.isNull())
            Captured(picture, {});
        else if (!error.isEmpty())
            host_.Dialogs->Warn(error);
    });
}

// Built on the first call and reused by later ones; its errors go to the window's dialogs.
TAssociationsPop* TWindowTools::AssociationsPop()
{
    if (!associationsPop_)
        associationsPop_ = new TAssociationsPop(
            host_.Window, TAssociationPlaces::User(), QCoreApplication::applicationDirPath() + QStringLiteral("/pelkviewer"),
            [this](const QString& error) { host_.Dialogs->ShowError(error); });
    return associationsPop_;
}

void TWindowTools::RegisterFormats1Click() { AssociationsPop()->exec(); }

void TWindowTools::About1Click()
{
    if (TToolsModule* module = Module())
        module->About(host_.Window, *host_.Plugins, *host_.Dialogs);
}

// The host is tested before Module(), so a missing setting gives one warning and loads nothing.
void TWindowTools::OpenMakerPage(bool photoPage)
{
    // Without the host the page's address would be a bare path, which the
    // desktop would look for among the files.
    if (host_.Plugins->MainHost.isEmpty()) {
        host_.Dialogs->Warn(QStringLiteral("No web site of the maker is set: MainHost in PelkViewer.ini names it."));
        return;
    }
    if (TToolsModule* module = Module())
        module->OpenPage(*host_.Plugins, photoPage);
}

void TWindowTools::Website1Click() { OpenMakerPage(false); }
void TWindowTools::RoyaltyFreeImages1Click() { OpenMakerPage(true); }

} // namespace pelk::tools
