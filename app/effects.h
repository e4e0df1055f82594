// The dispatch of the effects menu: every effect reaches the shown picture
// through here. The common steps are kept in one place: the animation
// stops, the operation runs on a worker on a copy of the picture, and when
// it is done the picture before it becomes the undo copy, the result is
// shown and the picture counts as modified. One effect runs at a time; a
// request while one runs is refused (the effects' entries show disabled
// meanwhile). A result is dropped when the shown picture changed while it
// was made (another file opened, Undo, a paste).
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

#include "app/worker.h"
#include "core/bitmap.h"
#include "formats/external_tools.h"
#include "operations/operation_table.h"

namespace pelk::app {

struct TDialogs;
class TAnimationPlayer;
class TEditSession;
class TImageView;

// What the worker hands back: the new picture, or why there is none.
struct TEffectResult {
    QImage Picture;
    QString Error;
};

// The operation a code selects on its path: positive codes on the
// pixel-image path, negative ones on the bitmap path; null for a code that
// selects nothing there (39, 41, codes beyond the table, a code of the
// other path, entries that open a dialog of their own).
TOperationFn PathOperation(int code, bool bitmapPath);

// The preview of the value dialog: the operation run on a copy of the
// crop; the picture is not touched.
QImage PreviewFilter(const QImage& source, int code, int value, const QString& text, int value2);
QImage PreviewFilter32(const QImage& source, int code, int value, const QString& text, int value2);

// The outside converter's arguments for an effect name of the table
// ("despeckle", "mesh", "seam_carving"), each one entry; empty for any
// other name.
std::vector<std::string> ConverterArguments(const std::string& effectName);

inline constexpr char kEffectFailed[] = "Effect failed";
inline constexpr char kEffectTooLarge[] = "The picture this effect makes would be too large; nothing was changed.";
inline constexpr char kEffectNoMemory[] = "Not enough memory for this effect; nothing was changed.";

class TEffects : public QObject {
    Q_OBJECT
public:
    TEffects(TImageView* view, TEditSession& session, TAnimationPlayer& player, const TDialogs& dialogs,
             QObject* parent);

    using TOperation = std::function<void(TQBitmap& image)>;

    // The pixel-image path (positive codes) and the bitmap path (negative
    // codes) on the shown picture. A code that selects nothing still runs
    // the common steps: the pixels stay, yet Undo becomes available and
    // the picture counts as modified.
    void ApplyFilter(int code, int value, const QString& text = {}, int value2 = 0);
    void ApplyFilter32(int code, int value, const QString& text = {}, int value2 = 0);
    // The common steps around an operation of a dialog of its own
    // (palettes, "Replace Pixel").
    void Apply(TOperation operation);

    // One effect of the outside converter; nothing without the converter.
    void RunConverterEffect(const QString& effectName);
    bool ConverterFound() const;
    void SetConverterOptions(TToolOptions options) { converterOptions_ = std::move(options); }

    // Before a dialog shows the picture to choose an effect: an animation
    // stops on the frame shown, which the effect will apply to.
    void StopAnimation();

    // An effect is on its way.
    bool Busy() const { return worker_.Busy(); }
    // Effects can be asked for: a picture is shown and none runs.
    bool Enabled() const;
    // The running effect's result will not be shown (another file opens).
    void Cancel();

signals:
    // Enabled() may have changed: an effect began or ended, or a picture
    // came or went.
    void EnabledChanged();
    // An effect gave the view another picture.
    void PictureChanged();

private:
    using TWork = std::function<TEffectResult(const QImage& source, const TCancel& cancel)>;
    void Start(TWork work);
    void Done(const QImage& source, qint64 sourceKey, const TEffectResult& result);

    TImageView* view_;
    TEditSession& session_;
    TAnimationPlayer& player_;
    const TDialogs& dialogs_;
    TToolOptions converterOptions_;
    TWorker<TEffectResult> worker_{this};
};

} // namespace pelk::app
