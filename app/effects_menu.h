// The effects menu, built from the operation rows: a top entry per menu of
// the rows, the rows' captions under it, and what choosing one does: run
// its operation, open the value dialog, open a dialog of its own (palettes,
// resize, canvas) or run the outside converter. The toolbar's popup shows
// the converter's entries only when the converter is found; the copies for
// the main menu's "Filters" always show them. Entries are enabled while
// effects can be asked for.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <vector>

#include "operations/operation_table.h"


namespace pelk::app {

struct TDialogs;
class TEffects;
class TImageView;
class TPalettePop;
class TReplacePop;
class TResizeCanvasPop;
class TResizePop;
class TValuePop;

class TEffectsMenu : public QObject {
    Q_OBJECT
public:
    TEffectsMenu(TEffects& effects, TImageView* view, const TDialogs& dialogs, QWidget* window);

    // The popup, opened at a point on the screen.
    void Popup(QPoint at);
    QMenu* Menu();
    // Another menu of the same entries, with the converter's always shown.
    QMenu* MakeCopy(QWidget* parent);

    // What choosing the row's entry does.
    void Run(const TOperationRow& row);
    // The main menu's "Replace Pixel".
    void ReplacePixel();

    // The dialogs, made on first use and kept, so that they keep their
    // choices.
    TValuePop* ValuePop();
    TPalettePop* PalettePop();
    TReplacePop* ReplacePop();
    TResizePop* ResizePop();
    TResizeCanvasPop* CanvasPop();

private:
    void Fill(QMenu* menu);
    void UpdateEnabled();
    // The path by the code's sign.
    void Dispatch(int code, int value, const QString& text, int value2);
    void OpenDialog(const TOperationRow& row);
    void OpenPalettes();
    void OpenPaletteFile();
    void OpenResize();
    void OpenCanvas();

    TEffects& effects_;
    TImageView* view_;
    const TDialogs& dialogs_;
    QWidget* window_;
    QMenu* menu_ = nullptr;
    std::vector<QPointer<QMenu>> menus_;     // the popup and the copies
    std::vector<QAction*> converterEntries_; // the popup's
    const TOperationRow* dialogRow_ = nullptr; // the row whose dialog was opened last
    TValuePop* valuePop_ = nullptr;
    TPalettePop* palettePop_ = nullptr;
    TReplacePop* replacePop_ = nullptr;
    TResizePop* resizePop_ = nullptr;
    TResizeCanvasPop* canvasPop_ = nullptr;
};

} // namespace pelk::app
