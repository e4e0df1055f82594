/*
 * Holds one constant table of extensions and hands it out as a read-only view, with no state and
 * no set-up before the first call.
 */
#include "formats/association_list.h"

namespace pelk {

namespace {

// Entries are upper case and without a dot, so a caller comparing file names has to allow for
// both. The repeated ones (BM, BW, CUT, IFF, MON, PNT) stand side by side; code that needs each
// extension once must drop them itself. The order is not plain byte order: B_W comes before B32
// although "_" sorts after "3", so a binary search by strcmp could miss entries. Position matters
// to whatever shows the list, so a new entry belongs at its place in the sequence, not at the end.
const char* const kAssociations[] = {
    "16", "233", "2B", "2BP", "32", "3CH", "411", "4MI", "4PL", "565", "640", "73I", "8", "82I", "83I", "85I",
    "86I", "8XI", "92I", "9XI", "A64", "AAI", "AGA", "ALL", "AMI", "APNG", "ART", "AVS", "B&W", "B_W", "B32",
    "BB4", "BKG", "BL1", "BL2", "BL3", "BLK", "BM", "BM", "BMP", "BOB", "BPX", "BRU", "BS", "BUM", "BW", "BW",
    "CDU", "CEL", "CH", "CHE", "CIP", "CM", "CPR", "CSV", "CT", "CUT", "CUT", "CWG", "DA4", "DAP", "DD",
    "DDS", "DEEP", "DEF", "DIS", "DLP", "DOL", "DOO", "DP2", "DP3", "DRG", "DRL", "DRZ", "DU1", "DU2", "DUO",
    "ECS", "ENG", "ESM", "FGS", "FIT", "FITS", "FMV", "FNT", "FPI", "FPT", "FTC", "FTS", "G10", "GB", "GBR",
    "GCD", "GE8", "GED", "GFB", "GG", "GHG", "GIF", "GIG", "GIH", "GL5", "GL6", "GOD", "GP", "GR7", "GR8",
    "GR9", "GRF", "GRFX", "H", "HBM", "HDR", "HED", "HGB", "HGR", "HI", "HI64", "HIR", "HPI", "HR", "HRES16",
    "HRZ", "HS2", "HTM", "HTML", "HX3", "I24", "I64", "I99", "IB3", "IBI", "ICB", "IFF", "IFF", "IFF24",
    "IIM", "ILBM", "ILBM24", "ILBM3", "IM1", "IM24", "IM32", "IM8", "INP", "INT", "INTA", "IPH", "IPI", "IPL",
    "IPT", "IRIS", "ISH", "ISM", "ITHMB", "IVB", "JFI", "JFIF", "JGP", "JJ", "JPE", "JPEG", "JPG", "KFX",
    "KID", "KLA", "KOA", "KPS", "KRO", "LBM", "LO", "LRES32", "LRES64", "LUM", "M_G", "MAC", "MACP", "MAX",
    "MBG", "MBM", "MCH", "MCI", "MGP", "MIC", "MIL", "MIS", "MON", "MON", "MONO", "MPNT", "MSP", "MTV", "MUR",
    "NEO", "NGF", "NGG", "NLM", "NOL", "NPM", "NSL", "NSR", "OCP", "OPT", "OTB", "OZB", "OZT", "P41", "P64",
    "P7", "PA3", "PAC", "PAINT", "PAM", "PAT", "PBM", "PC1", "PC2", "PC3", "PCC", "PCD", "PCL", "PCX", "PDB",
    "PFM", "PG", "PGC", "PGF", "PGM", "PGX", "PI", "PI1", "PI2", "PI3", "PI5", "PIC", "PIX", "PL5", "PLA",
    "PMG", "PNG", "PNG00", "PNG24", "PNG32", "PNG48", "PNG64", "PNG8", "PNM", "PNT", "PNT", "PNTG", "PPM",
    "PS1", "PSA", "PSB", "PSC", "PSD", "PSP", "PTX", "PZ1", "QRT", "RAD", "RAS", "RAST", "RAW", "RGB", "RGBA",
    "RKA", "RL4", "RL8", "RLE", "RP", "RPBM", "RPGM", "RPM", "RPPM", "RS", "RWH", "RWL", "SAR", "SC2", "SC3",
    "SC5", "SC6", "SC7", "SC8", "SCA", "SCC", "SCR", "SCS4", "SCT", "SD2", "SGI", "SGX", "SHC", "SHP", "SIF",
    "SIGNED", "SKA", "SKP", "SR", "SR5", "SR8", "SRS", "SS4", "SUH", "SUN", "SXG", "SXS", "SYS", "TARGA",
    "TG1", "TGA", "TIF", "TIFF", "TIM", "TPIC", "TRP", "TRS", "TRU", "UNFIN", "V2I", "VBM", "VDA", "VGA",
    "VIF", "VIFF", "VOLLABEL", "VST", "WAP", "WBM", "WBMP", "WIN", "WND", "WRL", "WZL", "X", "XBM", "XGA",
    "XIM", "XV", "XWD", "YUV",
};

} // namespace

// The view takes its length from the array, so added entries need no count changed. Table and
// strings are static, and the span stays valid for the whole run.
std::span<const char* const> AssociationList() { return kAssociations; }

} // namespace pelk
