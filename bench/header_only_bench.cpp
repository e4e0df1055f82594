// What a file whose pixel data is missing costs: for every reader that takes
// its size from a header, files of the header alone (and a sparse file far
// larger than any picture) are opened by `pelk info` and `pelk convert` as
// whole processes, and each process's peak resident memory and wall time
// are measured. Outside tools are kept out of reach (an empty search path),
// so that the figures are pelk's own. Every other extension of the read
// table is tried with short files of one byte value, whose size fields
// then claim the largest values they can.
// Usage: pelk_header_only_bench PELK [FOLDER]   (exit status 1 when a file
// costs more than 300 MB or 2 s)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "formats/codec_gif.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/registry.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int64_t kMaxKilobytes = 300 * 1000; // 300 MB
constexpr double kMaxSeconds = 2.0;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
void Put32BE(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (24 - 8 * i));
}

std::string Size(int w, int h) { return std::to_string(w) + " " + std::to_string(h); }

// Windows bitmap headers with a palette for the indexed depths, no pixels.
Bytes Bmp(int w, int h, int bits, uint32_t compression)
{
    const uint32_t colours = bits <= 8 ? 1u << bits : 0;
    Bytes b = Text("BM");
    const uint32_t offset = 14 + 40 + 4 * colours;
    Put32(b, offset), Put32(b, 0), Put32(b, offset);
    Put32(b, 40), Put32(b, uint32_t(w)), Put32(b, uint32_t(h)), Put16(b, 1), Put16(b, uint32_t(bits));
    Put32(b, compression), Put32(b, 0), Put32(b, 2835), Put32(b, 2835), Put32(b, colours), Put32(b, 0);
    b.resize(b.size() + 4 * colours, 0x80);
    return b;
}

// A JPEG of 16 x 16 made to claim w x h, cut after its scan header.
Bytes JpegHeader(int w, int h, bool progressive)
{
    pelk::TQBitmap flat;
    flat.SetSize(16, 16);
    flat.Fill(0xFF808080);
    std::vector<uint8_t> jpg;
    pelk::EncodeJPEG(flat, 90, progressive, jpg);
    for (size_t i = 0; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == (progressive ? 0xC2 : 0xC0)) {
            jpg[i + 5] = uint8_t(h >> 8), jpg[i + 6] = uint8_t(h), jpg[i + 7] = uint8_t(w >> 8), jpg[i + 8] = uint8_t(w);
            break;
        }
    for (size_t i = 0; i + 3 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) {
            jpg.resize(i + 2 + (size_t(jpg[i + 2]) << 8 | jpg[i + 3]));
            break;
        }
    return jpg;
}

// The signature and a header chunk of w x h (8-bit RGBA), then the end.
Bytes PngHeader(uint32_t w, uint32_t h)
{
    pelk::TQBitmap one;
    one.SetSize(1, 1);
    std::vector<uint8_t> png;
    pelk::EncodePNG(one, 6, png);
    Put32BE(&png[16], w), Put32BE(&png[20], h);
    // No pixel chunk: the header chunk and its checksum are followed by the end chunk.
    Bytes out(png.begin(), png.begin() + 33);
    const uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    out.insert(out.end(), end, end + sizeof end);
    uint32_t crc = 0xFFFFFFFF; // the header chunk's checksum, over type and data
    for (size_t i = 12; i < 29; ++i) {
        crc ^= out[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    Put32BE(&out[29], ~crc);
    return out;
}

// Screen and frame of w x h, a code size, and no data.
Bytes GifHeader(int w, int h)
{
    Bytes b = Text("GIF89a");
    Put16(b, uint32_t(w)), Put16(b, uint32_t(h));
    b.push_back(0x80), b.push_back(0), b.push_back(0);
    b.insert(b.end(), {0, 0, 0, 0xFF, 0xFF, 0xFF});
    b.push_back(0x2C), Put16(b, 0), Put16(b, 0), Put16(b, uint32_t(w)), Put16(b, uint32_t(h)), b.push_back(0);
    b.insert(b.end(), {2, 0, 0x3B});
    return b;
}

// 8-bit RGB in one strip that lies past the end of the file.
Bytes TiffHeader(uint32_t w, uint32_t h)
{
    Bytes b = Text("II*");
    b.push_back(0);
    Put32(b, 8);
    const uint32_t entries[][3] = {{256, 4, w}, {257, 4, h},    {258, 3, 8}, {259, 3, 1},
                                   {262, 3, 2}, {273, 4, 4096}, {277, 3, 3}, {278, 4, h},
                                   {279, 4, 0xFFFFFFFF}};
    Put16(b, 9);
    for (const auto& e : entries) {
        Put16(b, e[0]), Put16(b, e[1]), Put32(b, 1);
        if (e[1] == 3)
            Put16(b, e[2]), Put16(b, 0);
        else
            Put32(b, e[2]);
    }
    Put32(b, 0);
    return b;
}

Bytes Tdb(int w, int h)
{
    Bytes b = Text("PelkViewerThumbnails");
    b.insert(b.end(), {0, 0, 0, 0});
    const Bytes jpg = JpegHeader(w, h, false);
    b.insert(b.end(), jpg.begin(), jpg.end());
    return b;
}

struct TCase {
    const char* reader;
    const char* extension;
    std::function<Bytes(int w, int h)> make;
    int maxSide = 1 << 30; // the largest side the header can state
};

const TCase kCases[] = {
    {"PBM P4", "pbm", [](int w, int h) { return Text("P4\n" + Size(w, h) + "\n"); }},
    {"PBM P1 text", "pbm", [](int w, int h) { return Text("P1\n" + Size(w, h) + "\n"); }},
    {"PGM P5", "pgm", [](int w, int h) { return Text("P5\n" + Size(w, h) + "\n255\n"); }},
    {"PGM P2 text", "pgm", [](int w, int h) { return Text("P2\n" + Size(w, h) + "\n255\n"); }},
    {"PPM P6", "ppm", [](int w, int h) { return Text("P6\n" + Size(w, h) + "\n255\n"); }},
    {"PPM P6 16-bit", "ppm", [](int w, int h) { return Text("P6\n" + Size(w, h) + "\n65535\n"); }},
    {"PPM P3 text", "ppm", [](int w, int h) { return Text("P3\n" + Size(w, h) + "\n255\n"); }},
    {"PAM RGB_ALPHA", "pam",
     [](int w, int h) {
         return Text("P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                     "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
     }},
    {"PFM colour", "pfm", [](int w, int h) { return Text("PF\n" + Size(w, h) + "\n-1.0\n"); }},
    {"XV thumbnail", "p7", [](int w, int h) { return Text("P7 332\n" + Size(w, h) + " 255\n"); }},
    {"BMP 24-bit", "bmp", [](int w, int h) { return Bmp(w, h, 24, 0); }},
    {"BMP 1-bit", "bmp", [](int w, int h) { return Bmp(w, h, 1, 0); }},
    {"BMP RLE8", "bmp", [](int w, int h) { return Bmp(w, h, 8, 1); }},
    {"BMP RLE4", "bmp", [](int w, int h) { return Bmp(w, h, 4, 2); }},
    {"GIF", "gif", GifHeader},
    {"JPEG baseline", "jpg", [](int w, int h) { return JpegHeader(w, h, false); }},
    {"JPEG progressive", "jpg", [](int w, int h) { return JpegHeader(w, h, true); }},
    {"JPEG found by content", "xyz", [](int w, int h) { return JpegHeader(w, h, true); }},
    {"PNG", "png", [](int w, int h) { return PngHeader(uint32_t(w), uint32_t(h)); }},
    {"PNG through the library fallback", "png8", [](int w, int h) { return PngHeader(uint32_t(w), uint32_t(h)); }},
    {"TIFF", "tif", [](int w, int h) { return TiffHeader(uint32_t(w), uint32_t(h)); }},
    {"thumbnail cache", "tdb", Tdb},
    {"Pagefox picture", "pg",
     [](int w, int h) {
         Bytes b(3 + 4 * size_t(h / 8) + 2, 0); // "P", rows and columns of cells, a table per row
         b[0] = 'P', b[1] = uint8_t(h / 8), b[2] = uint8_t(w / 8);
         return b;
     },
     255 * 8},
};

struct TCost {
    int64_t kilobytes = 0;
    double seconds = 0;
    int status = -1;
};

// Runs argv as a whole process with no outside tools in reach.
TCost Measure(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char path[] = "PATH=/nonexistent";
    char* env[] = {path, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    TCost cost;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env) == 0) {
        int status = 0;
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            cost.kilobytes = usage.ru_maxrss;
            cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

bool Write(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string Cell(const TCost& c)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MB, %.2f s%s", double(c.kilobytes) / 1000, c.seconds,
                  c.status == 0 ? "" : c.status == 1 ? " (refused)" : " (crashed)");
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: pelk_header_only_bench PELK [FOLDER]\n", stderr);
        return 2;
    }
    const std::string pelk = fs::absolute(argv[1]).string();
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "pelk_header_only";
    fs::create_directories(folder);
    const std::string out = (folder / "out.png").string();
    bool over = false;
    auto row = [&](const std::string& reader, const std::string& claim, const std::string& file) {
        const TCost info = Measure({pelk, "info", file});
        const TCost convert = Measure({pelk, "convert", file, out});
        for (const TCost& c : {info, convert})
            over |= c.kilobytes > kMaxKilobytes || c.seconds > kMaxSeconds || c.status > 1;
        std::printf("| %s | %s | %zu | %s | %s |\n", reader.c_str(), claim.c_str(), size_t(fs::file_size(file)),
                    Cell(info).c_str(), Cell(convert).c_str());
        std::fflush(stdout);
        fs::remove(out);
    };
    std::printf("| Reader | Header claims | Bytes | `pelk info` | `pelk convert` to PNG |\n|---|---|---:|---|---|\n");
    int n = 0;
    for (const TCase& c : kCases) {
        // The largest picture a header alone still opens, and a gigapixel
        // where the header can state it.
        for (int side : {4096, 16384}) {
            const int s = std::min(side, c.maxSide);
            if (side > 4096 && s <= 4096)
                continue;
            const std::string file = (folder / std::to_string(n++)).replace_extension(c.extension).string();
            if (!Write(file, c.make(s, s))) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 2;
            }
            row(c.reader, std::to_string(s) + " x " + std::to_string(s), file);
            fs::remove(file);
        }
    }
    // Every other extension of the read table: short files of one byte
    // value, whose size fields then claim the largest values they can hold.
    std::vector<std::string> seen;
    for (const pelk::TReadEntry& e : pelk::ReadTable()) {
        if (std::find(seen.begin(), seen.end(), e.Extension) != seen.end())
            continue;
        seen.push_back(e.Extension);
        for (const auto& [fill, size] : {std::pair{0xFF, 32}, {0x7F, 512}, {0xFF, 4096}}) {
            std::string name = e.Extension;
            for (char& ch : name)
                if (ch == '&' || ch == '/')
                    ch = '_';
            const std::string file = (folder / ("fill." + name)).string();
            Write(file, Bytes(size_t(size), uint8_t(fill)));
            char claim[48];
            std::snprintf(claim, sizeof claim, "%d bytes of 0x%02X", size, fill);
            row(e.Extension + " (any header)", claim, file);
            fs::remove(file);
        }
    }
    // Sparse files of 3 GiB: a picture header, then nothing stored.
    for (const auto& [name, head] : {std::pair{"sparse.png", PngHeader(16384, 16384)}, {"sparse.bmp", Bmp(16384, 16384, 32, 0)}}) {
        const std::string file = (folder / name).string();
        Write(file, head);
        fs::resize_file(file, uint64_t(3) << 30);
        row(std::string(name) + " (3 GiB, sparse)", "16384 x 16384", file);
        fs::remove(file);
    }
    std::printf("\n%s\n", over ? "Over the bound of 300 MB or 2 s." : "Every file within 300 MB and 2 s.");
    return over ? 1 : 0;
}
