/*
 * Runs the effects on a worker and puts their results into the view. A request becomes a TWork, a
 * function from the source picture to a TEffectResult. Start passes it to the worker with the
 * picture shown at that moment, and Done receives the result. Table operations are wrapped by
 * RunOperation, which converts the picture to TQBitmap and back. Converter effects go through
 * RunConverter, which exchanges files with an outside program. Previews call RunOperation
 * directly, without the worker, and only return their picture.
 */
#include "app/effects.h"

#include <filesystem>
#include <new>

#include "app/animation_player.h"
#include "app/bitmap32.h"
#include "app/dialogs.h"
#include "app/edit_session.h"
#include "app/image_view.h"
#include "formats/save_as.h"

namespace pelk::app {

namespace {

namespace fs = std::filesystem;

struct TConverterEffect {
    const char* Name;
    std::vector<std::string> Arguments;
};

// Each row needs at least one argument: an empty list from ConverterArguments stands for an
// unknown name, and RunConverterEffect then does nothing.
const TConverterEffect kConverterEffects[] = {
    {"despeckle", {"-despeckle"}},
    {"mesh", {"-adaptive-resize", "200%"}},
    {"seam_carving", {"-liquid-rescale", "500x500!"}},
};

TOperationParams Params(int value, const QString& text, int value2) { return {value, text.toStdString(), value2}; }

// The operation on a copy of the picture; a result too large for the
// pixel cap, or for memory, leaves nothing but the reason.
TEffectResult RunOperation(const QImage& source, const std::function<void(TQBitmap&)>& operation)
{
    // Both conversions stand inside the try with the operation, so running out of memory in any of
    // the three ends in the same message.
    try {
        TQBitmap image = Bitmap32ToQBitmap(source);
        operation(image);
        // An empty Error marks success; Preview and Done test the Error, not the Picture.
        return {QBitmapToBitmap32(std::move(image)), {}};
    } catch (const EImageTooLarge&) {
        return {{}, QString::fromLatin1(kEffectTooLarge)};
    } catch (const std::bad_alloc&) {
        return {{}, QString::fromLatin1(kEffectNoMemory)};
    }
}

QImage Preview(const QImage& source, int code, bool bitmapPath, const TOperationParams& params)
{
    const TOperationFn run = PathOperation(code, bitmapPath);
    TEffectResult r = RunOperation(source, [&](TQBitmap& image) {
        if (run)
            run(image, params);
    });
    // A preview too large to make shows the crop as it is.
    return r.Error.isEmpty() ? r.Picture : source;
}

// The converter run on the picture in a scratch folder of its own: the
// picture goes in as a Windows bitmap, the result comes back as a portable
// pixmap.
TEffectResult RunConverter(const std::string& tool, const std::vector<std::string>& arguments, const QImage& source,
                           std::chrono::milliseconds timeLimit, const TCancel& cancel)
{
    // One result for every way the run can fail, so the caller cannot tell a timeout from an
    // unreadable output.
    const TEffectResult failed{{}, QString::fromLatin1(kEffectFailed)};
    try {
        // The folder object lives until the function returns, so it is still there when the output
        // is read.
        const TTempFolder scratch;
        const std::string input = scratch.Path() + "/TmpImg_in.bmp";
        const std::string output = scratch.Path() + "/TmpImg_out.ppm";
        std::string error;
        if (!SaveBMP(input, Bitmap32ToQBitmap(source), error))
            return failed;
        // The order is tool, input, arguments, output. For "mesh" that gives the tool,
        // TmpImg_in.bmp, "-adaptive-resize", "200%", TmpImg_out.ppm.
        std::vector<std::string> argv{tool, input};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.push_back(output);
        // A finished run is not enough: the converter must also have left an output file.
        if (RunAndWait(argv, timeLimit, cancel) != TRunResult::Finished || !fs::is_regular_file(output))
            return failed;
        TQBitmap result;
        if (!ReadPPM(output, result))
            return failed;
        return {QBitmapToBitmap32(std::move(result)), {}};
    } catch (const std::exception&) {
        // No scratch folder, or a result over the size cap.
        return failed;
    }
}

} // namespace

TOperationFn PathOperation(int code, bool bitmapPath)
{
    // The sign must match the path. Code -6 with bitmapPath false compares true with false and
    // gives null; with bitmapPath true it goes on to the lookup. Zero belongs to neither path.
    if (code == 0 || (code < 0) != bitmapPath)
        return nullptr;
    return FindOperation(code);
}

QImage PreviewFilter(const QImage& source, int code, int value, const QString& text, int value2)
{
    return Preview(source, code, false, Params(value, text, value2));
}

QImage PreviewFilter32(const QImage& source, int code, int value, const QString& text, int value2)
{
    return Preview(source, code, true, Params(value, text, value2));
}

std::vector<std::string> ConverterArguments(const std::string& effectName)
{
    for (const TConverterEffect& e : kConverterEffects)
        if (effectName == e.Name)
            return e.Arguments;
    return {};
}

TEffects::TEffects(TImageView* view, TEditSession& session, TAnimationPlayer& player, const TDialogs& dialogs,
                   QObject* parent)
    : QObject(parent), view_(view), session_(session), player_(player), dialogs_(dialogs)
{
    // Enabled() depends on whether the session has a picture, so its state changes are passed on
    // as this class's own signal.
    connect(&session_, &TEditSession::StateChanged, this, &TEffects::EnabledChanged);
}

bool TEffects::Enabled() const { return session_.PictureLoaded() && !Busy(); }

void TEffects::ApplyFilter(int code, int value, const QString& text, int value2)
{
    // The lookup happens before the work starts. The closure holds copies of the function and the
    // parameters, so it does not depend on the caller's text.
    const TOperationFn run = PathOperation(code, false);
    Apply([run, params = Params(value, text, value2)](TQBitmap& image) {
        if (run)
            run(image, params);
    });
}

void TEffects::ApplyFilter32(int code, int value, const QString& text, int value2)
{
    const TOperationFn run = PathOperation(code, true);
    Apply([run, params = Params(value, text, value2)](TQBitmap& image) {
        if (run)
            run(image, params);
    });
}

void TEffects::Apply(TOperation operation)
{
    // The cancel argument is not handed to the operation, so an operation that has begun runs to
    // its end; only the converter receives it.
    Start([operation = std::move(operation)](const QImage& source, const TCancel&) {
        return RunOperation(source, operation);
    });
}

bool TEffects::ConverterFound() const { return !FindTool(TTool::Convert, converterOptions_).empty(); }

void TEffects::RunConverterEffect(const QString& effectName)
{
    const std::vector<std::string> arguments = ConverterArguments(effectName.toStdString());
    const std::string tool = FindTool(TTool::Convert, converterOptions_);
    if (arguments.empty() || tool.empty())
        return;
    // The time limit is copied here, so options set later do not affect a run already started.
    Start([tool, arguments, limit = converterOptions_.TimeLimit](const QImage& source, const TCancel& cancel) {
        return RunConverter(tool, arguments, source, limit, cancel);
    });
}

void TEffects::StopAnimation() { player_.Stop(); }

void TEffects::Cancel()
{
    if (!Busy())
        return;
    worker_.Cancel();
    emit EnabledChanged();
}

void TEffects::Start(TWork work)
{
    // The check comes before StopAnimation, so a refused request leaves the animation playing.
    if (!Enabled())
        return;
    // The animation stops before the picture is taken; a later frame would change the cache key,
    // and Done would drop the result.
    StopAnimation();
    const QImage source = view_->Image();
    const qint64 key = source.cacheKey();
    // The source goes to the worker as input and to Done as the coming undo copy.
    worker_.Start([work = std::move(work), source](const TCancel& cancel) { return work(source, cancel); },
                  [this, source, key](TEffectResult result) { Done(source, key, result); });
    emit EnabledChanged();
}

void TEffects::Done(const QImage& source, qint64 sourceKey, const TEffectResult& result)
{
    // Emitted before the early returns, so listeners also hear of effects that failed or whose
    // result is dropped.
    emit EnabledChanged();
    if (!result.Error.isEmpty()) {
        dialogs_.ShowError(result.Error);
        return;
    }
    if (view_->Image().cacheKey() != sourceKey || !session_.PictureLoaded())
        return;
    // The undo copy is taken from the captured source, the exact picture the operation started
    // from.
    session_.SaveUndo(source);
    view_->SetImage(result.Picture);
    session_.SetImageModified(true);
    emit PictureChanged();
}

} // namespace pelk::app
