#include "app/save_filter.h"

#include <QRegularExpression>

namespace pelk::app {

namespace {

// The common formats first, then the others by key; the patterns of the last
// group keep their upper case.
const TSaveFilter kSaveFilters[] = {
    {"BMP - Windows Bitmap", "*.bmp"},
    {"JPG - JPEG/JFIF", "*.jpg"},
    {"PNG - Portable Network Graphics", "*.png"},
    {"GIF - CompuServe GIF", "*.gif"},
    {"PNM - Portable Image", "*.pnm"},
    {"PGM - Portable Grayscale", "*.pgm"},
    {"PBM - Portable Bitmmap", "*.pbm"},
    {"HRZ - Slowscan", "*.hrz"},
    {"565 - OLPC 565", "*.565"},
    {"AAI - Dune Image", "*.aai"},
    {"AVS - Stardent AVS X", "*.avs"},
    {"B_W - ImageLab", "*.b_w"},
    {"BB4 - Mode 4", "*.bb4"},
    {"BRU - DEGAS Elite brush", "*.bru"},
    {"CDU - CDU-Paint", "*.cdu"},
    {"CSV - Comma Separated Grayscale", "*.csv"},
    {"CUT - Cut Creator", "*.cut"},
    {"CWG - Create with Garfield", "*.cwg"},
    {"DA4 - PaintShop", "*.da4"},
    {"DD - Doodle", "*.dd"},
    {"DIS - DKB Ray-Tracer", "*.dis"},
    {"DOL - Dolphin Ed", "*.dol"},
    {"DOO - Doodle", "*.doo"},
    {"DRG - Atari CAD", "*.drg"},
    {"DRZ - Drazpaint", "*.drz"},
    {"GBR - Gimp Brush", "*.gbr"},
    {"GHG - Gephard Hires", "*.ghg"},
    {"GIG - Gigapaint Multicolor", "*.gig"},
    {"GP - Atari GP", "*.gp"},
    {"HED - Hi-Eddi", "*.hed"},
    {"HGB - FutureOS Wallpaper", "*.hgb"},
    {"HTM - HTML Table", "*.htm"},
    {"IIM - InShape IIM", "*.iim"},
    {"IPH - Interpaint", "*.iph"},
    {"IPI - IPI", "*.ipi"},
    {"IPT - Interpaint Multicolor", "*.ipt"},
    {"ISH - Image System", "*.ish"},
    {"KFX - Atari KFX", "*.kfx"},
    {"KOA - Koala Painter", "*.koa"},
    {"MAX - XL-Paint MAX", "*.max"},
    {"MBG - Mad Designer", "*.mbg"},
    {"MTV - MTB Ray-Tracer", "*.mtv"},
    {"NGG - Nokia Group Graphics", "*.ngg"},
    {"NLM - Nokia Logo Manager", "*.nlm"},
    {"NOL - Nokia Operator Logo", "*.nol"},
    {"OCP - Advanced Art Studio", "*.ocp"},
    {"OTB - On-the-air Bitmap", "*.otb"},
    {"P41 - P41", "*.p41"},
    {"P64 - Picasso 64", "*.p64"},
    {"PAT - Gimp Pattern", "*.pat"},
    {"PCX - ZSoft Publisher Paintbrush", "*.pcx"},
    {"PG - Pagefox", "*.pg"},
    {"PI - Blazing Paddles", "*.pi"},
    {"PI3 - Degas/Degas Elite", "*.pi3"},
    {"PMG - Paint Magic", "*.pmg"},
    {"PSA - Print Shop", "*.psa"},
    {"PSB - Print Shop", "*.psb"},
    {"PSC - PaintShop (compressed)", "*.psc"},
    {"PSD - Adobe Photoshop", "*.psd"},
    {"RAD - Bio-Rad", "*.rad"},
    {"RPM - Run Paint", "*.rpm"},
    {"RWL - IMG Scan", "*.rwl"},
    {"SAR - Saracen Paint", "*.sar"},
    {"SKP - Sketch-PadDles", "*.skp"},
    {"TXT - ASCII Art", "*.txt"},
    {"VST - Vista", "*.vst"},
    {"WRL - VRML v2.0 Texture", "*.wrl"},
    {"XBM - X-Bitmap", "*.xbm"},
    {"XGA - Atari Falcon XGA", "*.xga"},
    {"233 - Fast 8", "*.233"},
    {"SIF - Scanned Image Format", "*.SIF"},
    {"2B  - Hi Bitmap", "*.2B"},
    {"3CH - 3 CHANNELS", "*.3CH"},
    {"640 - 640 Image", "*.640"},
    {"B32 - Blue/Green/Red/Alpha", "*.B32"},
    {"FPI - Fast.Paq", "*.FPI"},
    {"HX3 - HEXMAP", "*.HX3"},
    {"I64 - Image 64", "*.I64"},
    {"I99 - imag99", "*.I99"},
    {"M_G - M&G", "*.M_G"},
    {"TRP - EggPaint", "*.TRP"},
    {"FTC - Atari", "*.FTC"},
};

} // namespace

std::span<const TSaveFilter> SaveFilters() { return kSaveFilters; }

QStringList SaveDialogFilters()
{
    QStringList filters;
    for (const TSaveFilter& f : kSaveFilters)
        filters << QStringLiteral("%1 (%2)").arg(QLatin1String(f.Description), QLatin1String(f.Pattern));
    return filters;
}

QString FilterExtension(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^ )]+)\\)$"));
    return pattern.match(filter).captured(1);
}

} // namespace pelk::app
