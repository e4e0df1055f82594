// The retro executables run: each program is loaded as its machine loads
// it and its 6502 code run until it loops or returns; then the video chip's
// registers and memory it left must show the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "formats/retro/executables.h"
#include "formats/save_as.h"
#include "tests/test_support.h"
#include "tests/tools/cpu6502.h"
#include "tools/retro_executables.h"

namespace pelk {
namespace {

using test::Bytes;

Bytes RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes b(size);
    for (uint8_t& v : b)
        v = uint8_t(random());
    return b;
}

Bytes Slice(const Bytes& b, size_t at, size_t count) { return Bytes(b.begin() + long(at), b.begin() + long(at + count)); }

// The C64 as the viewers see it: RAM, the VIC-II's registers, colour RAM
// (four bits a cell) and CIA 2's port A, whose two low bits select the
// video chip's 16K bank (inverted); the KERNAL leaves it at 0x97, bank 0.
class TC64 : public test::TBus {
public:
    TC64() { Ram[0xDD00] = 0x97; }

    uint8_t Read(uint16_t address) override { return Ram[address]; }
    void Write(uint16_t address, uint8_t value) override
    {
        if (address >= 0xD000 && address < 0xD400)
            Vic[0xD000 + (address & 0x3F)] = value;
        if (address >= 0xD800 && address < 0xDC00)
            value &= 0x0F;
        Ram[address] = value;
    }

    // Loads a PRG at its load address and returns that address.
    uint16_t Load(const Bytes& prg)
    {
        const uint16_t at = uint16_t(prg[0] | prg[1] << 8);
        EXPECT_LE(at + prg.size() - 2, 0xD000u) << "the program reaches the I/O area";
        std::copy(prg.begin() + 2, prg.end(), Ram.begin() + at);
        return at;
    }

    // RUN: the BASIC program's only line must be SYS followed by an address.
    uint16_t SysAddress(uint16_t basic) const
    {
        const uint16_t next = uint16_t(Ram[basic] | Ram[basic + 1] << 8);
        EXPECT_EQ(Ram[next], 0);
        EXPECT_EQ(Ram[next + 1], 0) << "one line only";
        EXPECT_EQ(Ram[basic + 4], 0x9E) << "SYS";
        int address = 0;
        uint16_t p = uint16_t(basic + 5);
        while (Ram[p] >= '0' && Ram[p] <= '9')
            address = address * 10 + Ram[p++] - '0';
        EXPECT_EQ(Ram[p], 0) << "the line ends after the address";
        return uint16_t(address);
    }

    int Register(int address) const
    {
        auto it = Vic.find(address);
        return it == Vic.end() ? -1 : it->second;
    }
    uint16_t Bank() const { return uint16_t((3 - (Ram[0xDD00] & 3)) * 0x4000); }
    uint16_t ScreenAt() const { return uint16_t(Bank() + (Register(0xD018) >> 4) * 0x400); }
    uint16_t BitmapAt() const { return uint16_t(Bank() + (Register(0xD018) & 0x08) * 0x400); }
    Bytes At(uint16_t address, size_t count) const
    {
        return Bytes(Ram.begin() + address, Ram.begin() + address + long(count));
    }

    std::vector<uint8_t> Ram = std::vector<uint8_t>(0x10000, 0);
    std::map<int, int> Vic; // the last value written to each register
};

struct C64Case {
    const char* Name;
    Bytes Picture;
    bool Multicolour;
    // Offsets in the picture file of its blocks (colour -1: none).
    size_t Bitmap, Screen;
    long Colour, Background;
    size_t ProgramSize;
};

TEST(RetroExecutables, C64ProgramsShowThePicture)
{
    const Bytes koala = RandomBytes(kKoalaFileSize, 1);
    const Bytes art = RandomBytes(kArtStudioFileSize, 2);
    const C64Case cases[] = {
        {"Koala", koala, true, 2, 8002, 9002, 10002, 16146},
        {"Art Studio", art, false, 2, 8002, -1, -1, 9087},
    };
    for (const C64Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes prg = c.Multicolour ? KoalaProgram(c.Picture) : ArtStudioProgram(c.Picture);
        ASSERT_EQ(prg.size(), c.ProgramSize);
        TC64 c64;
        const uint16_t basic = c64.Load(prg);
        EXPECT_EQ(basic, 0x0801);
        test::TCpu6502 cpu(c64);
        cpu.PC = c64.SysAddress(basic);
        EXPECT_EQ(cpu.PC, 2061);
        cpu.P = 0x20; // as BASIC runs it: interrupts on
        ASSERT_TRUE(cpu.RunUntilLoop(1000000));

        EXPECT_EQ(c64.Register(0xD011), 0x3B) << "bitmap mode, display on, 25 rows";
        EXPECT_EQ(c64.Register(0xD018), 0x18);
        EXPECT_EQ(c64.Bank(), 0) << "$DD00 left at bank 0";
        EXPECT_EQ(c64.ScreenAt(), 0x0400);
        EXPECT_EQ(c64.BitmapAt(), 0x2000);
        EXPECT_EQ(c64.Register(0xD020), 0) << "black border";
        if (c.Multicolour) {
            EXPECT_EQ(c64.Register(0xD016), 0xD8) << "multicolour, 40 columns";
            EXPECT_EQ(c64.Register(0xD021), c.Picture[size_t(c.Background)]);
            Bytes colours = Slice(c.Picture, size_t(c.Colour), 1000);
            for (uint8_t& v : colours)
                v &= 0x0F;
            EXPECT_EQ(c64.At(0xD800, 1000), colours);
        } else {
            EXPECT_EQ(c64.Register(0xD016), -1) << "hires: left as the KERNAL set it";
            EXPECT_TRUE(cpu.P & test::TCpu6502::I) << "interrupts off";
        }
        EXPECT_EQ(c64.At(c64.BitmapAt(), 8000), Slice(c.Picture, c.Bitmap, 8000));
        EXPECT_EQ(c64.At(c64.ScreenAt(), 1000), Slice(c.Picture, c.Screen, 1000));
    }
}

// The Atari 800 XL as the graphics 8 viewer meets it: RAM with the OS ROM
// over 0xC000..0xFFFF (but the I/O area) while PORTB's bit 0 is set, ANTIC,
// GTIA and POKEY registers, and a beam that moves a line in 16 instructions:
// the vertical count, the clock byte the OS counts frames in, the vertical
// blank NMI at line 248, and a key held from frame 4 on. The OS itself is
// not here.
class TAtari : public test::TBus {
public:
    uint8_t Read(uint16_t address) override
    {
        if (address == 0x14)
            return uint8_t(Line() / 262);
        if (address == 0xD40B)
            return uint8_t(Line() % 262 / 2);
        if (address == 0xD40F)
            return Nmist;
        if (address == 0xD20F) {
            const bool held = Line() / 262 >= 4;
            if (held && Shown.empty())
                Shown = Registers; // the picture is on the screen while the viewer waits
            return held ? 0xFB : 0xFF;
        }
        if (address == 0xD301)
            return PortB;
        if (RomOn(address))
            return 0xFF;
        return Ram[address];
    }
    void Write(uint16_t address, uint8_t value) override
    {
        if (address >= 0xD000 && address < 0xD800) {
            const int chip = address & 0xFF00;
            Registers[chip == 0xD000 ? 0xD000 + (address & 0x1F) : chip + (address & 0x0F)] = value;
            if (address == 0xD301)
                PortB = value;
            if (address == 0xD40F)
                Nmist = 0; // NMIRES
            return;
        }
        if (!RomOn(address))
            Ram[address] = value;
    }

    bool RomOn(uint16_t address) const
    {
        return (PortB & 1) && address >= 0xC000 && !(address >= 0xD000 && address < 0xD800);
    }

    // Runs the CPU until it loops; false after limit instructions.
    bool Run(test::TCpu6502& cpu, int64_t limit)
    {
        for (; limit > 0; --limit) {
            const uint16_t at = cpu.PC;
            cpu.Step();
            if (cpu.PC == at)
                return true;
            const int64_t line = Line();
            ++Steps;
            // With the OS ROM on, the OS would take the NMI; it is not here.
            if (Line() != line && Line() % 262 == 248 && (Registers[0xD40E] & 0x40) && !RomOn(0xFFFA)) {
                ++VerticalBlanks;
                Nmist = 0x40;
                cpu.Nmi();
            }
        }
        return false;
    }

    std::vector<uint8_t> Ram = std::vector<uint8_t>(0x10000, 0);
    std::map<int, int> Registers, Shown;
    uint8_t PortB = 0xFF, Nmist = 0;
    // Some 16 instructions take the 114 cycles of a line.
    int64_t Line() const { return 100 + Steps / 16; }

    int64_t Steps = 0;
    int VerticalBlanks = 0;
};

struct Segment {
    int Start, End;
    Bytes Data;
};

// The DOS load format: FF FF, then start, end (inclusive) and data, each
// segment optionally after another FF FF.
std::vector<Segment> Segments(const Bytes& xex)
{
    std::vector<Segment> segments;
    EXPECT_TRUE(xex.size() >= 2 && xex[0] == 0xFF && xex[1] == 0xFF);
    size_t p = 2;
    auto word = [&] {
        const int w = xex.at(p) | xex.at(p + 1) << 8;
        p += 2;
        return w;
    };
    while (p < xex.size()) {
        int start = word();
        if (start == 0xFFFF)
            start = word();
        const int end = word();
        EXPECT_GE(end, start);
        EXPECT_LE(p + size_t(end - start + 1), xex.size()) << "segment " << start << " runs past the end";
        segments.push_back({start, end, Slice(xex, p, size_t(end - start + 1))});
        p += size_t(end - start + 1);
    }
    return segments;
}

// What ANTIC shows of mode F lines walking the display list: 40 bytes a
// line from the memory scan counter, whose low 12 bits alone count.
Bytes ModeFScreen(const std::vector<uint8_t>& ram, int displayList, int& lines, int& blankLines)
{
    Bytes shown;
    lines = blankLines = 0;
    int pc = displayList, scan = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        const int instruction = ram[size_t(pc++)];
        const int mode = instruction & 0x0F;
        if (mode == 0) {
            blankLines += ((instruction >> 4) & 7) + 1;
            continue;
        }
        if (mode == 1) {
            EXPECT_EQ(instruction, 0x41) << "jump and wait for vertical blank";
            EXPECT_EQ(ram[size_t(pc)] | ram[size_t(pc + 1)] << 8, displayList);
            return shown;
        }
        EXPECT_EQ(mode, 0x0F) << "graphics 8 lines only";
        if (instruction & 0x40) {
            scan = ram[size_t(pc)] | ram[size_t(pc + 1)] << 8;
            pc += 2;
        }
        for (int i = 0; i < 40; ++i) {
            shown.push_back(ram[size_t(scan)]);
            scan = (scan & 0xF000) | ((scan + 1) & 0x0FFF);
        }
        ++lines;
    }
    ADD_FAILURE() << "the display list does not end";
    return shown;
}

TEST(RetroExecutables, AtariExecutableShowsGraphics8UntilAKey)
{
    const Bytes picture = RandomBytes(kGraphics8FileSize, 3);
    const Bytes xex = Graphics8Executable(picture);
    ASSERT_EQ(xex.size(), 8347u);
    const std::vector<Segment> segments = Segments(xex);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].Start, 0x2010);
    EXPECT_EQ(segments[0].End, 0x3F4F);
    EXPECT_EQ(Slice(segments[0].Data, 0, picture.size()), picture);
    EXPECT_EQ(segments[1].Start, 0x4000);
    EXPECT_EQ(segments[1].End, 0x414A);
    EXPECT_EQ(segments[2].Start, 0x02E0);
    EXPECT_EQ(segments[2].End, 0x02E1);

    TAtari atari;
    for (const Segment& s : segments)
        std::copy(s.Data.begin(), s.Data.end(), atari.Ram.begin() + s.Start);
    const int run = atari.Ram[0x2E0] | atari.Ram[0x2E1] << 8;
    EXPECT_EQ(run, 0x40CA);
    // DOS calls the run address with JSR; it returns to a loop here.
    const uint16_t back = 0x0600;
    atari.Ram[back] = 0x4C, atari.Ram[back + 1] = 0x00, atari.Ram[back + 2] = 0x06; // JMP $0600
    atari.Ram[0x02FC] = 0x21;                                                       // a key pressed earlier
    test::TCpu6502 cpu(atari);
    cpu.P = 0x20;
    cpu.PushReturn(back);
    const uint8_t stack = cpu.S;
    cpu.PC = uint16_t(run);
    ASSERT_TRUE(atari.Run(cpu, 100000)) << std::hex << cpu.PC;
    EXPECT_EQ(cpu.PC, back) << "returned to the caller";

    // While it waited for the key.
    const std::map<int, int>& shown = atari.Shown;
    ASSERT_FALSE(shown.empty());
    EXPECT_GE(atari.VerticalBlanks, 2);
    const int displayList = shown.at(0xD402) | shown.at(0xD403) << 8;
    EXPECT_EQ(displayList, 0x4000);
    EXPECT_EQ(shown.at(0xD400), 0x22) << "normal playfield, display list DMA";
    EXPECT_EQ(shown.at(0xD01B), 0) << "GTIA in its plain mode";
    EXPECT_EQ(shown.at(0xD017), 0x0E) << "pixels at full luminance";
    EXPECT_EQ(shown.at(0xD018), 0) << "black background";
    EXPECT_EQ(shown.at(0xD01A), 0) << "black border";
    EXPECT_EQ(shown.at(0xD40E), 0xC0);
    EXPECT_EQ(shown.at(0xD301), 0xFE) << "OS ROM off";
    int lines = 0, blank = 0;
    EXPECT_EQ(ModeFScreen(atari.Ram, displayList, lines, blank), picture);
    EXPECT_EQ(lines, 192);
    EXPECT_EQ(blank, 24);

    // Afterwards the OS has its machine back.
    EXPECT_EQ(atari.PortB, 0xFF);
    EXPECT_EQ(atari.Registers[0xD40E], 0x40) << "vertical blank NMIs only";
    EXPECT_FALSE(cpu.P & test::TCpu6502::I) << "interrupts on";
    EXPECT_EQ(atari.Ram[0x02FC], 0xFF) << "the key is forgotten";
    EXPECT_EQ(cpu.S, uint8_t(stack + 2));
}

TEST(RetroExecutables, LayoutsOfTheFiles)
{
    const Bytes koala = RandomBytes(kKoalaFileSize, 4);
    const Bytes prg = KoalaProgram(koala);
    ASSERT_EQ(prg.size(), 16146u);
    EXPECT_EQ(Slice(prg, 0, 11), test::B("\x01\x08\x0B\x08\xD8\x07\x9E"
                                         "2061"));
    EXPECT_EQ(Slice(prg, 6143, koala.size()), koala);
    const Bytes art = RandomBytes(kArtStudioFileSize, 5);
    const Bytes hires = ArtStudioProgram(art);
    ASSERT_EQ(hires.size(), 9087u);
    EXPECT_EQ(Slice(hires, 0, 11), test::B("\x01\x08\x0B\x08\x00\x00\x9E"
                                           "2061"));
    EXPECT_EQ(Slice(hires, 86, 9001), Slice(art, 2, 9001));
    const Bytes xex = Graphics8Executable(RandomBytes(kGraphics8FileSize, 6));
    ASSERT_EQ(xex.size(), 8347u);
    EXPECT_EQ(Slice(xex, 6 + 7680, 1), test::B("\x0E"));
    EXPECT_EQ(Slice(xex, xex.size() - 6, 6), test::B("\xE0\x02\xE1\x02\xCA\x40"));
}

TEST(RetroExecutables, BuildersCheckTheExactSize)
{
    test::TempDir dir;
    const struct {
        const char* Input;
        size_t Size;
        const char* Output; // null: refused with the message
        const char* Message;
    } cases[] = {
        {"pic.koa", 10003, "pic.prg", nullptr},
        {"pic.koa", 10002, nullptr, "Input file is not a valid .KOA image"},
        {"PIC.KOA", 10004, nullptr, "Input file is not a valid .KOA image"},
        {"pic.art", 9003, "pic.prg", nullptr},
        {"pic.art", 9002, nullptr, "Input file is not a valid .ART image"},
        {"pic.art", 9009, nullptr, "Input file is not a valid .ART image"},
        {"pic.gr8", 7680, "pic.xex", nullptr},
        {"pic.gr8", 7682, nullptr, "Input file is not a valid .GR8 image"},
        {"big.gr8", 100000, nullptr, "Input file is not a valid .GR8 image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Input) + " of " + std::to_string(c.Size));
        const std::string input = dir.Write(c.Input, Bytes(c.Size, 0x55));
        const TExecutableBuilder* builder = BuilderForInput(input);
        ASSERT_NE(builder, nullptr);
        const std::string output = ExecutableName(*builder, input);
        std::filesystem::remove(output);
        const TToolResult r = BuildExecutable(*builder, input, output);
        if (c.Output) {
            EXPECT_TRUE(r.Ok()) << r.Message;
            EXPECT_EQ(output, dir.File(c.Output));
            EXPECT_EQ(test::ReadAll(output), builder->Build(test::ReadAll(input)));
        } else {
            EXPECT_EQ(r.Status, TToolResult::Failed);
            EXPECT_EQ(r.Message, c.Message);
            EXPECT_FALSE(std::filesystem::exists(output)) << "nothing written";
        }
    }
    EXPECT_EQ(BuilderForInput("pic.png"), nullptr);
    const TToolResult missing = BuildExecutable(ExecutableBuilders()[0], dir.File("none.koa"), dir.File("none.prg"));
    EXPECT_EQ(missing.Status, TToolResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.prg")));
}

TEST(RetroExecutables, KoalaProgramWriterKey)
{
    ASSERT_TRUE(CanSave("picture.koa.prg"));
    EXPECT_FALSE(CanSave("picture.prg"));
    const TQBitmap source = test::Ramp(97, 61);
    const Bytes koala = test::WriteAs("KOA", source);
    ASSERT_EQ(koala.size(), kKoalaFileSize);
    EXPECT_EQ(test::WriteAs("KOA.PRG", source), KoalaProgram(koala));
}

TEST(RetroExecutables, RealPicturesRun)
{
    const std::string samples = test::SamplesDir();
    if (samples.empty())
        GTEST_SKIP() << "no sample files";
    for (const char* name : {"c64/abydos.koa", "c64/NINJA3.KOA"}) {
        SCOPED_TRACE(name);
        const Bytes koala = test::ReadAll(samples + "/" + name);
        TC64 c64;
        test::TCpu6502 cpu(c64);
        cpu.PC = c64.SysAddress(c64.Load(KoalaProgram(koala)));
        ASSERT_TRUE(cpu.RunUntilLoop(1000000));
        EXPECT_EQ(c64.At(0x2000, 8000), Slice(koala, 2, 8000));
        EXPECT_EQ(c64.At(0x0400, 1000), Slice(koala, 8002, 1000));
    }
}

} // namespace
} // namespace pelk
