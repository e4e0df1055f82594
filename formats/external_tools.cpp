/*
 * Reads a picture by running an outside program on it and decoding the file that program leaves in
 * a scratch folder. Constant TLoader records describe the tool, its arguments, the output name and
 * the decoder, and RunLoader carries out any of them; the public loaders just bind a record to it.
 * RunToolStep picks a first loader from the extension and then walks a fixed list until one
 * succeeds or the step is cancelled. Failures of a loader come back as kUnreadable, so the walk
 * can go on to the next one.
 */
#include "formats/external_tools.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "core/file.h"
#include "core/picture_size.h"
#include "formats/codec_bmp.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/extension.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"

namespace pelk {

namespace fs = std::filesystem;

namespace {

// The rows of kToolNames stand in the order of the TTool enumerators, which FindTool uses as the
// index, so a new tool has to go in at the same place in both.
struct TToolName {
    const char* Package; // the name in the plugin package, without ".exe"
    const char* Linux;   // the usual program name of a Linux system
};

// Indexed by TTool.
const TToolName kToolNames[] = {
    {"recoil", "recoil2png"}, {"convert", "convert"}, {"dcraw", "dcraw"},   {"dwebp", "dwebp"},
    {"bpgdec", "bpgdec"},     {"flif", "flif"},       {"pdftoppm", "pdftoppm"}, {"lepton", "lepton"},
    {"ffmpeg", "ffmpeg"},     {"deark", "deark"},     {"bmf", "bmf"},       {"nc", "nconvert"},
};

using TOutputReader = bool (*)(const std::string& path, TQBitmap& image);

// Turns a decoder that works on bytes in memory into a TOutputReader. The span points into the
// file object's data, so decoding has to finish before file goes out of scope. Exceptions are left
// to RunLoader's catch.
template <bool (*Decode)(std::span<const uint8_t>, TQBitmap&)>
bool ReadWith(const std::string& path, TQBitmap& image)
{
    TQFile file(path, "r", MaxPictureFileSize());
    return Decode(std::span<const uint8_t>(file.Data(), size_t(file.Size())), image);
}

// In the argument lists and the output name, "{IN}" is a whole argument
// standing for the input file, and "{T}" the scratch base name inside any
// argument. Only these templates are expanded, never the names put in.
struct TLoader {
    TTool Tool;
    const TWordSet* Extensions; // null: every file
    std::vector<std::vector<std::string>> Tries; // the next one runs when a try writes nothing
    const char* Output; // a '*' makes it a search in the scratch folder
    TOutputReader Reader;
};

// The words carry no dot because they are compared with FormatWord: "shot.nef" is looked up as
// "NEF".
const char kRawList[] = "DNG CRW ERF KDC DCR ORF RW2 SRW ARW MOS IIQ NRW NEF RWL MEF MRW MDC PXN PTX CAP EIP SRF BAY "
                        "DCS DRF K25 ARI R3D RAW CR2 PEF RAF X3F SR2 3FR CR3 GPR FFF";

// Mixed case does no harm here: TWordSet stores "YCbCr" as "YCBCR", the form a looked-up word
// takes as well.
const char kConvertList[] =
    "A AAI ART AVS B BGR BGRA BGRO BMP C CAL CALS CIN CLIP CMYK CMYKA CUR CUT DCM DCX DDS DFONT DPX DXT1 DXT5 FAX "
    "FITS FLIF FRACTAL FTS G G3 G4 GIF GIF87 GRAY GRAYA GROUP4 HALD HDR HEIC HRZ ICB ICO ICON INLINE IPL J2C J2K JNG "
    "JNX JP2 JPC JPE JPEG JPG JPM JPS JPT K M MAC MAP MASK MIFF MNG MONO MPC MSL MTV MVG NULL O OTB OTF PAL PALM PAM "
    "PANGO PBM PCD PCDS PCT PCX PDB PES PFA PFB PFM PGM PGX PICON PICT PIX PJPEG PLASMA PNG PNG00 PNG24 PNG32 PNG48 "
    "PNG64 PNG8 PNM PPM PSB PSD PTIF PWP R RAS RGB RGBA RGBO RGF RLA RLE SCR SCT SFW SGI SIX SIXEL STEGANO SUN TGA "
    "TIFF TIFF64 TILE TIM TTC TTF TXT UYVY VDA VICAR VID VIFF VIPS VST WBMP WEBP WPG XBM XC XCF XPM XV Y YCbCr "
    "YCbCrA YUV";

// Words match as a whole, so the entry "3" stands for files ending in ".3" and says nothing about
// ".3fr". A repeated word would simply be stored once in the set.
const char kRecoilList[] =
    "ACBM DCT DCTV DEEP HAM6 HAM8 IFF INFO LBM ILBM DHR DR MP BEAM RGB8 RGBN SHAM CM5 FNT HGB PPH SCR SGX WIN HGR "
    "SPR DHGR SH3 SHR MAC PNT PNTG 256 AP2 4MI 4PL 4PM A4R ACS AGP ALL AP3 APV DGI DGP ESC ILC PZM APC PLM APL APP "
    "ART BG9 G09 BGP BKG CCI CHR CIN CPI CPR CUT DAP DIN DIT DLM DRG F80 FGE FN2 FWA G10 G11 G2F GED GHG GR1 GR2 GR3 "
    "GR7 GR8 GR9 HCI HR2 HCM HIP HPM HR ICE ICN IGE ILD IMN ING INP INT IP2 IPC IR2 IRG IST JGP KPR KSS LDM LEO LUM "
    "KFX MAP MAX MBG MCH MCP MCPP MCS MGP MIC MIS NLQ PGR PIC PLA PMD RAP RAW RGB RIP RM0 RM1 RM2 RM3 RM4 RYS SG3 SGE "
    "SHC SHP SIF SKP SPC SXS TIP TX0 TXE TXS VZI WND XLP PGC PGF BL1 BL2 BL3 BLD BRU CA1 CA2 CA3 CE1 CE2 CE3 CEL CMP "
    "CP3 CPT CRG DA4 DOO DU1 DUO DU2 EZA FUL GFB HPK HRM IC1 IC2 IC3 IMG KID LPK MPK MPP MUR NEO P3C PA3 PAC PBX PC1 "
    "PC2 PC3 PCI PCS PG0 PG1 PG2 PG3 PI1 PI2 PI3 SUH PL4 PPP PSC RGH CL0 SC0 CL1 SC1 CL2 SC2 SD0 SD1 SD2 SPS SPU SPX "
    "SRT SSB TN1 TN4 TN2 TN5 TN3 TN6 TNY XIMG PI4 PI5 PI6 B&W B_W DC1 DEL DG1 DPH ESM FTC FUN GOD HIR IB3 IBI IIM PI7 "
    "PI9 PIX TPI RAG RWH RWL TCP TG1 TIMG TRE TRP TRU XGA BB0 BB1 BB2 BB4 BB5 BBG P4I 4BT 64C A A64 WIG AAS AFL AMI "
    "BFLI BML FLI CDU CHE CWG DD DOL DRL DLP DRZ DRP ECI ECP FBI FCP FPT FD2 FFLI FP2 FPR G GCD MON GG GUN IFL HBM "
    "HPI GIH FGS HED HFC HIM HLF HPC IHE IPH IPT ISM JJ GIG KLA KOA LP3 MCI MIL MLE OCP P64 PET PI PMG PP RP RPM SAR "
    "SPD VIC VID BM VBM BRUS PICT IP MIG GRP SC3 GL5 GL6 GL7 GL8 MAG PCT SC4 SC5 GE5 SC6 SC7 GE7 SC8 GE8 SR5 SR6 SR7 "
    "SR8 SRI STP G9B GLA GLC GLS SCA SCC SRS YJK MKI Q4 CHS HRS EPA HS2 MSP TIM SCS4 SS4 HRG RLE CLP GRF P41 P11 P "
    "ZP1 3 ATR BMC4 BSC CH$ CH4 CH6 CH8 HLR MC MG1 MG2 MG4 MG8 MLT SXG ZXP";

// The loader records below keep pointers to these sets, so they have to live as long as the
// records do.
const TWordSet kRawWords(kRawList);
const TWordSet kConvertWords(kConvertList);
const TWordSet kRecoilWords(kRecoilList);

// Limits the tool to page one at 150 dpi. pdftoppm adds a dash and the page number to the base
// name, and the number's width depends on the document, hence the search instead of a fixed name.
const TLoader kPDF{TTool::Pdftoppm, nullptr, {{"-f", "1", "-l", "1", "-r", "150", "{IN}", "{T}"}}, "{T}-*", ReadPPM};
const TLoader kFLIF{TTool::Flif, nullptr, {{"{IN}", "-d", "{T}.ppm"}}, "{T}.ppm", ReadPPM};
const TLoader kWEBP{TTool::Dwebp, nullptr, {{"{IN}", "-ppm", "-o", "{T}.ppm"}}, "{T}.ppm", ReadPPM};
const TLoader kBPG{TTool::Bpgdec, nullptr, {{"-o", "{T}.ppm", "{IN}"}}, "{T}.ppm", ReadPPM};
const TLoader kRAW{TTool::Dcraw, &kRawWords, {{"-O", "{T}.ppm", "{IN}"}}, "{T}.ppm", ReadPPM};
// The base name is glued to the switch in one argument, which works because Expand replaces "{T}"
// anywhere in an argument, while "{IN}" has to stand alone.
const TLoader kBMF{TTool::Bmf, nullptr, {{"-O{T}", "{IN}"}}, "{T}.bmp", ReadWith<DecodeBMP>};
const TLoader kNC{TTool::Nc, nullptr, {{"-o", "{T}", "-out", "bmp", "{IN}"}}, "{T}.bmp", ReadWith<DecodeBMP>};
// The tool chooses the format it writes from the output name's extension, so the ".bmp" in the
// argument must agree with the decoder at the end of the row.
const TLoader kConvert{TTool::Convert, &kConvertWords, {{"{IN}", "{T}.bmp"}}, "{T}.bmp", ReadWith<DecodeBMP>};
const TLoader kLepton{TTool::Lepton, nullptr, {{"{IN}", "{T}.jpg"}}, "{T}.jpg", ReadWith<DecodeJPEG>};
// The frame at 55 seconds skips the black opening of most films; a shorter
// video writes nothing there and gets its first frame.
const TLoader kVideoFrame{TTool::Ffmpeg,
                          nullptr,
                          {{"-ss", "00:00:55.000", "-i", "{IN}", "-vframes", "1", "{T}.bmp"},
                           {"-i", "{IN}", "-vframes", "1", "{T}.bmp"}},
                          "{T}.bmp",
                          ReadWith<DecodeBMP>};
const TLoader kRecoil{TTool::Recoil, &kRecoilWords, {{"-o", "{T}.png", "{IN}"}}, "{T}.png", ReadWith<DecodePNG>};
// Deark numbers the files it extracts, so the output is searched for. The pattern admits PNG files
// alone; an item extracted in another format counts as no output.
const TLoader kDeark{TTool::Deark, nullptr, {{"-o", "{T}", "-get", "0", "{IN}"}}, "{T}*.png", ReadWith<DecodePNG>};

// Copies the pattern and puts base in place of each "{T}": "-O{T}" with base "/s/TmpImg" gives
// "-O/s/TmpImg". Inserted text is not scanned again, so a base that happens to contain "{T}" stays
// as it is.
std::string Expand(const std::string& pattern, const std::string& base)
{
    std::string out;
    for (size_t i = 0; i < pattern.size();)
        if (pattern.compare(i, 3, "{T}") == 0) {
            out += base;
            i += 3;
        } else {
            out += pattern[i++];
        }
    return out;
}

// The file type is tested as well as the execute permission because folders usually carry that
// permission too. The error code makes a missing path a plain false instead of an exception.
bool IsProgram(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The output file, or empty. A search takes the first match by name.
std::string FindOutput(const std::string& pattern)
{
    const size_t star = pattern.find('*');
    std::error_code ec;
    if (star == std::string::npos)
        return fs::is_regular_file(pattern, ec) ? pattern : std::string();
    const fs::path head(pattern.substr(0, star));
    // For "/s/TmpImg*.png" the prefix is "TmpImg" and the suffix ".png"; for "/s/TmpImg-*" the
    // suffix is empty and any ending matches.
    const std::string prefix = head.filename().string(), suffix = pattern.substr(star + 1);
    std::vector<std::string> found;
    // A folder that cannot be opened gives an end iterator, so the loop is skipped and the result
    // is empty.
    for (const fs::directory_entry& e : fs::directory_iterator(head.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        // The length test keeps prefix and suffix from sharing characters: with prefix "ab" and
        // suffix "bc", the name "abc" would otherwise pass both tests.
        if (e.is_regular_file(ec) && name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) &&
            name.ends_with(suffix))
            found.push_back(e.path().string());
    }
    // Directory order is unspecified, so sorting is what makes the choice repeatable. It compares
    // text, which puts "TmpImg-10" before "TmpImg-2".
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

// Goes from extension check to tool lookup, run, output search and decoding, and gives up with
// kUnreadable at the first of these that rules the loader out. The caller's image is assigned on
// success alone.
int RunLoader(const TLoader& loader, const std::string& fileName, TQBitmap& image, const TToolOptions& options)
{
    // Tested before anything touches the disk, so a loader with a list costs next to nothing for
    // foreign extensions.
    if (loader.Extensions && !loader.Extensions->Has(FormatWord(fileName)))
        return kUnreadable;
    const std::string tool = FindTool(loader.Tool, options);
    if (tool.empty())
        return kUnreadable;
    try {
        const TTempFolder scratch;
        const std::string base = scratch.Path() + "/TmpImg";
        // A full path, so that no input name can read as an option.
        const std::string input = fs::absolute(fileName).string();
        for (const std::vector<std::string>& args : loader.Tries) {
            std::vector<std::string> argv{tool};
            // The input path goes in unexpanded, so a picture whose own name contains "{T}" is
            // still found.
            for (const std::string& a : args)
                argv.push_back(a == "{IN}" ? input : Expand(a, base));
            const TRunResult run = RunAndWait(argv, options.TimeLimit, options.Cancel);
            // A timeout or a cancel ends the loader at once; a further try could use up the time
            // limit again or run on after the user has stopped it.
            if (run == TRunResult::TimedOut || run == TRunResult::Cancelled)
                return kUnreadable;
            const std::string output = FindOutput(Expand(loader.Output, base));
            // Both conditions are needed: a tool can finish without writing anything, as ffmpeg
            // does when asked for second 55 of a 20-second clip. The loop then moves on to the
            // next argument list.
            if (run == TRunResult::Finished && !output.empty()) {
                TQBitmap decoded;
                // Output that does not decode ends the loader, even when another argument list is
                // left.
                if (!loader.Reader(output, decoded))
                    return kUnreadable;
                image = std::move(decoded);
                return kReadOk;
            }
        }
    } catch (const std::exception&) {
        // No scratch folder, an output that cannot be loaded, or a picture
        // over the size cap.
    }
    return kUnreadable;
}

} // namespace

std::string TToolOptions::DefaultToolsFolder()
{
    // The link names the running executable, so the folder is found whatever the current directory
    // is. If the link cannot be read, a relative "PelkViewer" is returned, which does depend on
    // that directory.
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("PelkViewer") : (program.parent_path() / "PelkViewer").string();
}

std::string TToolOptions::EnvironmentPath()
{
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

std::string FindTool(TTool tool, const TToolOptions& options)
{
    const TToolName& names = kToolNames[int(tool)];
    // An empty folder has to be skipped, since joining it with a name would give a relative path
    // and search the current directory. Within the folder the package name wins: "recoil" is tried
    // before "recoil2png".
    if (!options.ToolsFolder.empty())
        for (const char* name : {names.Package, names.Linux}) {
            const fs::path candidate = fs::path(options.ToolsFolder) / name;
            if (IsProgram(candidate))
                return candidate.string();
        }
    // Only the Linux name here: "nc" on the search path is another program.
    std::istringstream folders(options.SearchPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty())
            continue; // an empty entry would mean the current folder
        const fs::path candidate = fs::path(folder) / names.Linux;
        if (IsProgram(candidate))
            return candidate.string();
    }
    return std::string();
}

bool ReadPPM(const std::string& fileName, TQBitmap& image)
{
    try {
        TQFile file(fileName, "r", MaxPictureFileSize());
        TQBitmap decoded;
        // The reader is asked for by the fixed word "PPM", so the extension the tool gave its
        // output plays no part in choosing it.
        if (ReadWithRow(*FindReader("PPM"), fileName, file, decoded) != kReadOk || decoded.Width < 1 || decoded.Height < 1)
            return false;
        TColor* p = decoded.Data();
        // Sets the top byte, the alpha, to 255 and keeps the colour: 0x00102030 becomes
        // 0xFF102030.
        for (int64_t i = 0, n = decoded.PixelCount(); i < n; ++i)
            p[i] |= 0xFF000000u;
        image = std::move(decoded);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// These loaders share the signature of TStepLoader, which lets kFirstByKey and kThen hold them as
// plain function pointers.
int GetPDF(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kPDF, f, image, o); }
int GetFLIF(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kFLIF, f, image, o); }
int GetWEBP(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kWEBP, f, image, o); }
int GetBPG(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kBPG, f, image, o); }
int GetRAW(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kRAW, f, image, o); }
int GetBMF(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kBMF, f, image, o); }
int GetNC(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kNC, f, image, o); }
int GetConvert(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kConvert, f, image, o); }
int GetLepton(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kLepton, f, image, o); }
int GetVideoFrame(const std::string& f, TQBitmap& image, const TToolOptions& o)
{
    return RunLoader(kVideoFrame, f, image, o);
}
int GetRecoil(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kRecoil, f, image, o); }
int GetDeark(const std::string& f, TQBitmap& image, const TToolOptions& o) { return RunLoader(kDeark, f, image, o); }

namespace {

using TStepLoader = int (*)(const std::string&, TQBitmap&, const TToolOptions&);

// Drops the options to fit TStepLoader, so neither the time limit nor the cancel flag reaches this
// search.
int EmbeddedJPG(const std::string& fileName, TQBitmap& image, const TToolOptions&)
{
    return GetEmbeddedJPG(fileName, image);
}

// The loader tried first, by extension key; any other key starts with GetRecoil.
const std::pair<const char*, TStepLoader> kFirstByKey[] = {
    {".pdf", GetPDF}, {".webp", GetWEBP}, {".flif", GetFLIF}, {".bpg", GetBPG}, {".lep", GetLepton}, {".bmf", GetBMF},
};

// The converter runs only for extensions of its own list, and for those it
// comes before the video-frame step: ffmpeg's still-picture decoders read
// some of them wrongly (an XPM's X11 colour names come out black).
const TStepLoader kThen[] = {GetRAW, GetConvert, GetVideoFrame, GetNC, GetDeark, EmbeddedJPG};

} // namespace

int RunToolStep(const std::string& fileName, TQBitmap& image, const TToolOptions& options)
{
    const std::string key = ExtensionKey(fileName);
    TStepLoader first = GetRecoil;
    // The key is lower case and includes its dot, so entries of kFirstByKey must be written that
    // way to match. For "a.pdf" GetPDF replaces GetRecoil as the first loader; GetRecoil is then
    // not run at all.
    for (const auto& [k, loader] : kFirstByKey)
        if (key == k)
            first = loader;
    if (first(fileName, image, options) == kReadOk)
        return kReadOk;
    for (TStepLoader loader : kThen) {
        // A cancelled loader returns the same kUnreadable as a failed one, so the flag itself has
        // to be asked before starting the next.
        if (options.Cancel.Cancelled())
            break;
        if (loader != first && loader(fileName, image, options) == kReadOk)
            return kReadOk;
    }
    return kUnreadable;
}

TToolStep MakeToolStep(TToolOptions options)
{
    // The closure owns its options, so the step can outlive the caller's object. Default folders
    // and search path are read once, when the options are built, and not at each call.
    return [options = std::move(options)](const std::string& fileName, TQBitmap& image) {
        return RunToolStep(fileName, image, options);
    };
}

} // namespace pelk
