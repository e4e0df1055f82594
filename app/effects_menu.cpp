/*
 * Builds the effect menus from the operation rows and carries a chosen entry through to TEffects.
 * Run decides by the row's kind: fixed and converter rows start their effect at once, while valued
 * and dialog rows first stop the animation and ask for input. A dialog's answer arrives later,
 * through the callback or the accepted handler set up when it was made, and goes on to Dispatch or
 * Apply. Between opening and answer, dialogRow_ remembers which row is meant. All menus filled
 * here are kept in menus_, so UpdateEnabled reaches the popup and its copies alike.
 */
#include "app/effects_menu.h"

#include <QMenu>
#include <string_view>
#include <QWidget>

#include "app/canvas_pop.h"
#include "app/dialogs.h"
#include "app/effects.h"
#include "app/image_view.h"
#include "app/palette_pop.h"
#include "app/replace_pixel_pop.h"
#include "app/resize_pop.h"
#include "app/value_pop.h"
#include "operations/colour_adjust.h"
#include "operations/palettes.h"

namespace pelk::app {

namespace {

// "From Custom Palette (Floyd)"; its twin without dithering is -6.
constexpr int kCustomPaletteFloyd = -7;

} // namespace

TEffectsMenu::TEffectsMenu(TEffects& effects, TImageView* view, const TDialogs& dialogs, QWidget* window)
    : QObject(window), effects_(effects), view_(view), dialogs_(dialogs), window_(window)
{
    connect(&effects_, &TEffects::EnabledChanged, this, &TEffectsMenu::UpdateEnabled);
}

QMenu* TEffectsMenu::Menu()
{
    // menu_ is set before Fill runs, because Fill compares its argument with menu_ to decide
    // whether to collect the converter entries.
    if (!menu_) {
        menu_ = new QMenu(window_);
        Fill(menu_);
    }
    return menu_;
}

QMenu* TEffectsMenu::MakeCopy(QWidget* parent)
{
    auto* copy = new QMenu(parent);
    Fill(copy);
    return copy;
}

void TEffectsMenu::Popup(QPoint at)
{
    // Menu() comes first: on the first opening it is what fills converterEntries_.
    QMenu* menu = Menu();
    // Looked for at every opening: the converter may have been installed
    // meanwhile.
    const bool found = effects_.ConverterFound();
    for (QAction* a : converterEntries_)
        a->setVisible(found);
    menu->popup(at);
}

void TEffectsMenu::Fill(QMenu* menu)
{
    QMenu* sub = nullptr;
    QString subMenu;
    for (const TOperationRow& row : OperationRows()) {
        const QString top = QString::fromLatin1(row.Menu);
        QAction* entry;
        // A row without caption is a top entry of its own ("Undither").
        if (!*row.Caption) {
            // Ends the current submenu, so a captioned row after this one starts a new submenu
            // even under the same title.
            sub = nullptr;
            entry = menu->addAction(top);
        } else {
            // Only neighbouring rows share a submenu. Rows with menus A, A, B, A would give three
            // submenus, two of them titled A, so rows of one menu must stand together in the
            // table.
            if (!sub || subMenu != top) {
                sub = menu->addMenu(top);
                subMenu = top;
            }
            entry = sub->addAction(QString::fromLatin1(row.Caption));
        }
        // The connection keeps a reference to the row, so the rows must outlive the menus.
        connect(entry, &QAction::triggered, this, [this, &row] { Run(row); });
        if (row.Kind == TEntryKind::Converter && menu == menu_)
            converterEntries_.push_back(entry);
    }
    menus_.push_back(menu);
    // Gives the new menu the present state at once instead of at the next EnabledChanged.
    UpdateEnabled();
}

void TEffectsMenu::UpdateEnabled()
{
    const bool enabled = effects_.Enabled();
    // Copies belong to their parents and may be deleted there; the QPointer is then null and is
    // passed over. Only top entries are switched, and a disabled submenu entry keeps its captions
    // out of reach.
    for (const QPointer<QMenu>& menu : menus_)
        if (menu)
            for (QAction* a : menu->actions())
                a->setEnabled(enabled);
}

void TEffectsMenu::Dispatch(int code, int value, const QString& text, int value2)
{
    // Zero takes the second branch, where PathOperation finds no operation for it.
    if (code < 0)
        effects_.ApplyFilter32(code, value, text, value2);
    else
        effects_.ApplyFilter(code, value, text, value2);
}

void TEffectsMenu::Run(const TOperationRow& row)
{
    // Asked again here, so that no dialog opens for an effect that could not start now.
    if (!effects_.Enabled())
        return;
    switch (row.Kind) {
    case TEntryKind::Fixed:
        Dispatch(row.Code, row.Value, {}, 0);
        break;
    case TEntryKind::Valued:
        effects_.StopAnimation();
        ValuePop()->ShowValueDialog(row.Code, QString::fromLatin1(row.Dialog.Title), row.Dialog.Minimum,
                                    row.Dialog.Default, row.Dialog.Maximum);
        break;
    case TEntryKind::Dialog:
        effects_.StopAnimation();
        OpenDialog(row);
        break;
    case TEntryKind::Converter:
        effects_.RunConverterEffect(QString::fromLatin1(row.Converter));
        break;
    }
}

void TEffectsMenu::OpenDialog(const TOperationRow& row)
{
    // The entries that open a dialog of their own, by their operation.
    static const struct {
        const char* Name;
        void (TEffectsMenu::*Open)();
    } kDialogs[] = {
        {"ConvertToPalette", &TEffectsMenu::OpenPalettes},
        {"ConvertToPaletteFile", &TEffectsMenu::OpenPaletteFile},
        {"ResizeImage", &TEffectsMenu::OpenResize},
        {"ResizeCanvas", &TEffectsMenu::OpenCanvas},
    };
    // Set before the dialog opens: OpenPaletteFile reads the row's code at once, the resize and
    // canvas handlers only on acceptance.
    dialogRow_ = &row;
    // Compared as text, not as pointers. A row whose name is not in the table opens nothing.
    for (const auto& d : kDialogs)
        if (std::string_view(row.Name) == d.Name)
            (this->*d.Open)();
}

void TEffectsMenu::OpenPalettes() { PalettePop()->Open(view_->Image(), view_->Smooth()); }

void TEffectsMenu::OpenResize() { ResizePop()->Open(view_->Image().size()); }

void TEffectsMenu::OpenCanvas() { CanvasPop()->Open(view_->Image().size()); }

void TEffectsMenu::OpenPaletteFile()
{
    // Rows for both variants lead here and only the code tells them apart: -7 dithers, -6 does
    // not.
    const bool dither = dialogRow_->Code == kCustomPaletteFloyd;
    const QString name = dialogs_.ChoosePaletteFile(PaletteFileFilters(), PreselectedPaletteFilter());
    // Cancelled or unreadable: the picture, its undo copy and its modified
    // state stay as they were.
    if (name.isEmpty())
        return;
    std::optional<TPaletteColours> palette = LoadPaletteFile(name.toStdString());
    if (!palette) {
        dialogs_.Warn(QString::fromLatin1(kInvalidPaletteFile));
        return;
    }
    // The palette is moved into the closure, because the operation can run after this function has
    // returned.
    effects_.Apply([colours = std::move(*palette), dither](TQBitmap& image) {
        ConvertToPalette(image, colours, dither);
    });
}

void TEffectsMenu::ReplacePixel()
{
    if (effects_.Enabled())
        ReplacePop()->Open();
}

TValuePop* TEffectsMenu::ValuePop()
{
    if (!valuePop_)
        valuePop_ = new TValuePop(window_, view_, [this](int code, int value) { Dispatch(code, value, {}, 0); });
    return valuePop_;
}

TPalettePop* TEffectsMenu::PalettePop()
{
    if (!palettePop_) {
        palettePop_ = new TPalettePop(window_);
        // Connected once, when the dialog is made; connecting at each opening would apply the
        // effect several times per acceptance.
        connect(palettePop_, &QDialog::accepted, this, [this] {
            // The choices are read here and captured by value, so the worker does not touch the
            // dialog.
            effects_.Apply([dither = palettePop_->Dither(), index = palettePop_->Index()](TQBitmap& image) {
                ConvertToPreset(image, dither, index);
            });
        });
    }
    return palettePop_;
}

TReplacePop* TEffectsMenu::ReplacePop()
{
    if (!replacePop_) {
        replacePop_ = new TReplacePop(window_);
        connect(replacePop_, &QDialog::accepted, this, [this] {
            effects_.Apply([find = replacePop_->Find(), by = replacePop_->Replacement(),
                            threshold = replacePop_->Threshold()](TQBitmap& image) {
                ReplacePixelColor(image, find, by, threshold);
            });
        });
    }
    return replacePop_;
}

TResizePop* TEffectsMenu::ResizePop()
{
    if (!resizePop_) {
        resizePop_ = new TResizePop(window_);
        connect(resizePop_, &QDialog::accepted, this, [this] {
            const QSize size = resizePop_->PixelSize();
            // The size travels in the two numbers and the method in the text: 800 by 600 becomes
            // value 800 and value2 600.
            Dispatch(dialogRow_->Code, size.width(), resizePop_->Method(), size.height());
        });
    }
    return resizePop_;
}

TResizeCanvasPop* TEffectsMenu::CanvasPop()
{
    if (!canvasPop_) {
        canvasPop_ = new TResizeCanvasPop(window_);
        connect(canvasPop_, &QDialog::accepted, this, [this] {
            const QSize size = canvasPop_->PixelSize();
            // Packed as for resizing, with the anchor in place of the method.
            Dispatch(dialogRow_->Code, size.width(), canvasPop_->Anchor(), size.height());
        });
    }
    return canvasPop_;
}

} // namespace pelk::app
